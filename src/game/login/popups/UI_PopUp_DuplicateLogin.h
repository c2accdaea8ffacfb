#pragma once
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/UI_PopUp.h"

// "DuplicateLogin": the same account has signed in on another device. It blocks the game
// (no close button; the back key leaves it alone) and its button quits.
class UI_PopUp_DuplicateLogin : public UI_PopUp {
public:
    void ClickOk();
    static UI_PopUp_DuplicateLogin* Create(engine::Transform* parent);
};
