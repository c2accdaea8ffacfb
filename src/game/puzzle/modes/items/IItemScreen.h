#pragma once
#include <string>

#include "engine/Math.h"
#include "game/core/board/BlockType.h"

// What the item buttons and the colour picker ask of a puzzle interface: the
// item's description while its button is armed, and the picker's closing.
class IItemScreen {
public:
    virtual ~IItemScreen() = default;

    virtual void ControlActiveItemDescriptionPanel(bool isActive, const std::string& content) = 0;
    virtual void ControlActiveChangeColorPanel(bool isActive, engine::Vector3 screenPos,
                                               BlockType focusColor) = 0;
};
