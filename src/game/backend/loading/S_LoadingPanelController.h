#pragma once
#include <functional>

#include "engine/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/L_Singletone.h"

// The screen cover that blocks input, shared by two uses: the no-internet overlay (while the
// device has no network) and the loading cover (while a save or purchase is in flight). The
// panel stays up while either of them is wanted, and goes only when neither is.
class S_LoadingPanelController : public L_Singletone<S_LoadingPanelController> {
public:
    // Translation keys of the two texts.
    static constexpr const char* kLoadingTextKey = "로딩중텍스트";
    static constexpr const char* kNoInternetTextKey = "인터넷연결없음텍스트";

    // Scene data: the input-blocking panel, its dark backdrop and the two texts.
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::Image> loadingPanelBackImage;
    engine::Ref<engine::Text> loadingText;
    engine::Ref<engine::Text> noInternetText;
    // Optional: a group (the busy indicator) that fades along with the backdrop.
    engine::Ref<engine::CanvasGroup> indicatorGroup;

    // Builds the panel's view (a dimmed full-screen panel with a turning busy icon and the two
    // translated texts) on its own overlay canvas, or under `parent` when one is given, and
    // returns its controller.
    static S_LoadingPanelController* Create(engine::Transform* parent = nullptr);

    // True at once when the network is reachable. Otherwise shows the overlay, starts the
    // watcher that hides it when the network is back (one at a time) and answers false.
    bool CheckInternet();
    // Overlay on when not reachable, off when reachable; answers reachability. No watcher.
    bool CheckInternetOnce();

    // The loading cover, with 0.2-second fades or at once.
    void ActiveLoadingPanel();
    void ActiveLoadingPanelImmediate();
    void InactiveLoadingPanel();
    // The no-internet overlay.
    void ControlActiveNoInternetPanel(bool isActive);
    // The older cover switch: like the cover, but leaves the texts as they are.
    void ControlActiveLoadingPanel(bool isActive);

    // The watcher routine of CheckInternet.
    engine::Routine CheckInternetCor();

    bool IsCoverWanted() const { return coverWanted_; }
    bool IsNoInternetWanted() const { return overlayWanted_; }
    bool IsWatching() const { return watcher_.IsRunning(); }

    static constexpr float kFadeSeconds = 0.2f;
    static constexpr float kBackdropAlpha = 0.8f;

protected:
    void Awake() override;

private:
    static bool IsReachable();
    void ShowCover(float seconds, bool switchTexts);
    void HideCover(bool hideTextsAtEnd);
    void ShowOverlay(float seconds);
    void HideOverlay();
    // Backdrop (and indicator) to `alpha` over `seconds`; the latest call wins.
    void FadeBackdrop(float alpha, float seconds);
    // Kills any fade on `text` and fades it; `onEnd` runs when the fade completes.
    static void FadeText(engine::Text* text, float alpha, float seconds,
                         std::function<void()> onEnd = nullptr);
    // At the end of a fade-out: hides what nobody wants any more.
    void HideUnwanted(bool hideTexts);
    std::function<void()> HideUnwantedLater(bool hideTexts);

    bool coverWanted_ = false;
    bool overlayWanted_ = false;
    engine::Coroutine watcher_;
};
