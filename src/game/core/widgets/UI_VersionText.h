#pragma once
#include "engine/Engine.h"
#include "engine/ui/Text.h"

// Shows "Ver. " and the app's version.
class UI_VersionText : public engine::Component {
public:
    engine::Ref<engine::Text> verText; // the one on this object when unset

protected:
    void Start() override;
};
