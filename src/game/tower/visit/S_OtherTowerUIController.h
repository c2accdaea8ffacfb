#pragma once
// The "OtherTower" scene's interface: the visited player's name, the back button and a black
// cover that is opaque while the scene comes up and before it is left. On start it waits
// 0.5 s and fades the cover out, so the tower appears from behind it.
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/L_Singletone.h"

class S_OtherTowerUIController : public L_Singletone<S_OtherTowerUIController> {
public:
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kShowDelay = 0.5f;

    engine::Ref<engine::Text> userNameText;
    engine::Ref<engine::Image> fadeImage;
    // The back button's target (S_OtherTowerController::BackToLobby), set by the visit.
    std::function<void()> backToLobby;

    void SetUserNameText(const std::string& userName);
    // Fades the cover to opaque or clear in 0.5 s (a clear cover is then hidden) and calls back.
    void ControlActiveFadeImage(bool isActive, std::function<void()> callback = nullptr);
    void ClickBackToLobby();

protected:
    void Start() override;

private:
    engine::Routine ShowRoutine();
};
