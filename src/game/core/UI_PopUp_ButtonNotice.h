#pragma once
#include <functional>
#include <string>

#include "engine/ui/Text.h"
#include "game/core/UI_PopUp.h"

// The data of "ButtonNotice": the message, the confirm button's text and what the
// confirm button does (may be empty).
struct ButtonNoticeData {
    std::string contentString;
    std::string buttonString;
    std::function<void()> callback;
    // False for an offer the player has to take, such as a retry that nothing else would
    // follow: the notice then shows no close button and stays open when closed by the back
    // key or by id, so only its confirm button puts it away.
    bool isClosable = true;

    ButtonNoticeData(std::string contentString, std::string buttonString,
                     std::function<void()> callback)
        : contentString(std::move(contentString)), buttonString(std::move(buttonString)),
          callback(std::move(callback)) {}

    // The offer to send a refused save again ("결과저장실패텍스트", "재시도"), without close:
    // put away, it would leave the player where nothing else moves on.
    static ButtonNoticeData SaveRetry(std::function<void()> retry);

    static ButtonNoticeData WithoutClose(std::string contentString, std::string buttonString,
                                         std::function<void()> callback) {
        ButtonNoticeData data(std::move(contentString), std::move(buttonString),
                              std::move(callback));
        data.isClosable = false;
        return data;
    }
};

// "ButtonNotice": a confirmation with a confirm button that runs an action and a close
// button that does not (left out for a notice without close). Each opening accepts one
// click.
class UI_PopUp_ButtonNotice : public UI_PopUp {
public:
    engine::Ref<engine::Text> contentText;
    engine::Ref<engine::Text> buttonText;
    engine::Ref<engine::GameObject> closeButton;
    std::function<void()> callback;
    bool isClicked = false;
    bool isClosable = true; // of the current opening

    // Takes a ButtonNoticeData; opened without one it shows empty texts and its confirm
    // button runs nothing.
    void OpenPopUp(const std::any& sendData = {}) override;
    // Ignored for a notice without close until its confirm button has been pressed.
    void ClosePopUp() override;
    void ClickButton();
    void ClickClosePopUp();

    // Builds the notice (panel "Panel", confirm button "Button_Yellow", close button
    // "Glyph_Close") below `parent`, which must lie under the scene's S_PopUpController
    // and a canvas.
    static UI_PopUp_ButtonNotice* Create(engine::Transform* parent,
                                         const std::string& popUpId = "ButtonNotice");

protected:
    void Awake() override;
};
