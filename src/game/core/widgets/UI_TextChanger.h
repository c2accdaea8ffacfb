#pragma once
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Text.h"

// Swaps a text between its active and inactive strings; hidden, it shows the inactive one.
class UI_TextChanger : public engine::Component {
public:
    engine::Ref<engine::Text> targetText;
    std::string activeString;
    std::string inactiveString;

    void ChangeText(bool isActive);

protected:
    void OnDisable() override;
};
