#pragma once
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/UI_PopUp.h"

// "SetName": the player picks the name shown on the leaderboards. The confirm button is
// enabled only while the input follows the name rule.
class UI_PopUp_SetName : public UI_PopUp {
public:
    // Saves the name (with the tutorial-complete flag) and runs `done` only once the save
    // has succeeded. The player record installs it; unset, confirming does nothing.
    using NameSaver = std::function<void(const std::string& name, std::function<void()> done)>;
    static void SetNameSaver(NameSaver saver);

    engine::Ref<engine::Button> okButton;
    engine::Ref<engine::InputField> nameInputField;

    // Bound to the input's value changes.
    void SetName(const std::string& name);
    // The text's length in bytes of UTF-8 (also logged).
    static int GetByte(const std::string& target);
    void ClickCompletSetName();
    void SuccessSetName();
    void FailedSetName();

    void OpenPopUp(const std::any& sendData = {}) override;

    // Builds the pop-up below `parent` (under the scene's S_PopUpController and a canvas).
    static UI_PopUp_SetName* Create(engine::Transform* parent);
};
