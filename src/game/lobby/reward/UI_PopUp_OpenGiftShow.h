#pragma once
#include <any>
#include <functional>

#include "engine/Engine.h"
#include "game/core/UI_PopUp.h"
#include "game/lobby/reward/OpenGiftShowData.h"

// "OpenGiftShow": the gift that shakes open for 3 s over a dark backdrop before the
// reward pages; then it runs the callback of its OpenGiftShowData and hides at once.
class UI_PopUp_OpenGiftShow : public UI_PopUp {
public:
    static constexpr const char* kPopUpId = "OpenGiftShow";
    static constexpr float kShowSeconds = 3.0f;
    static constexpr float kBackdropAlpha = 0.9f;

    engine::Ref<engine::Transform> giftImageTrans, glowTrans;

    // Takes an OpenGiftShowData; opened without one it shows and ends with no callback.
    void OpenPopUp(const std::any& sendData = {}) override;
    void ClosePopUp() override;

    engine::Routine Show(std::function<void()> callback);

    // Builds the pop-up below `parent`, which must lie under the scene's
    // S_PopUpController and a canvas.
    static UI_PopUp_OpenGiftShow* Create(engine::Transform* parent);

protected:
    void Awake() override;
};
