#pragma once
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Image.h"

// Swaps an image between its active and inactive pictures; hidden, it shows the inactive one.
class UI_ImageChanger : public engine::Component {
public:
    engine::Ref<engine::Image> targetImage;
    std::string activeSprite;
    std::string inactiveSprite;

    void ChangeImage(bool isActive);

protected:
    void OnDisable() override;
};
