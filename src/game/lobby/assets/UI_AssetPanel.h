#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AssetType.h"
#include "game/core/CoroutineHandler.h"
#include "game/core/EVENT_TYPE.h"
#include "game/core/LobbyLinks.h"

class C_AssetData;

// The lobby's top asset bar: coins and gems counting up to what is held, hearts with the
// countdown to the next one (or "FULL"), and keys against the quest price with a gauge.
// It also settles the hearts that regenerated while nobody watched, at its start and when
// the app resumes, and runs the countdown on a host object of its own so that hiding the
// bar does not stop regeneration.
class UI_AssetPanel : public engine::Component, public IAssetBar {
public:
    static constexpr const char* kFullText = "FULL";

    bool isTouchPossible = true;
    bool IsTouchPossible() const { return isTouchPossible; }
    void SetIsTouchPossible(bool value) override { isTouchPossible = value; }

    // Opens the store on its currency packs; the scene builder sets it (in the lobby, the
    // lobby's ClickBuyAsset).
    std::function<void()> goStore;

    // Scene references.
    engine::Ref<engine::Text> nowCoinText, nowGemText, nowHeartText, nowKeyText;
    engine::Ref<engine::Text> createHeartTimeText;
    engine::Ref<engine::Image> keyGauge;
    // Graphics under the bar that its fade leaves alone (set before the bar wakes).
    std::vector<engine::Ref<engine::Graphic>> noneFadeGraphics;

    float firstKeyGaugeWidth = 0;
    int nowHaveCoin = 0, nowHaveGem = 0;
    int nowShowCoin = 0, nowShowGem = 0;
    int useKeyCount = 10;
    engine::Coroutine coinCor, gemCor;
    engine::Ref<CoroutineHandler> heartTimerCor;

    // Redraws one currency from the player record.
    void UpdateAssetAmount(AssetType _type);
    // Settles overdue hearts and restarts the countdown.
    void CheckHeart() override;
    // Fades every active graphic under the bar, except the non-fading ones, to alpha 1
    // (true) or 0 over `duration` seconds (at once for 0).
    void ControlActiveTopAssetImage(bool isActive, float duration);
    void ClickBuyHeart();
    void ClickBuyAsset();

    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const AssetType& type);

    // A countdown as minutes and seconds, two digits each ("mm:ss").
    static std::string FormatCountdown(double seconds);

    // Builds the bar below `parent` (a canvas or a rect under one): slots "Heart", "Coin",
    // "Gem" and "Key", the first three with their buttons ("HeartButton", "CoinButton",
    // "GemButton"), the heart slot with its "Timer" text and the key slot with its "Gauge".
    static UI_AssetPanel* Create(engine::Transform* parent);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Routine StartCor();
    engine::Routine ResumeCor();
    engine::Routine CountUp(AssetType type);
    engine::Routine HeartTimer(int nowEnergy, float remainToAimTime);

    bool CanTouch() const;
    void ShowHeartCount();
    void SetCountdownText(const std::string& text);
    void StopHeartTimer();

    std::vector<engine::Ref<engine::Graphic>> noneFadeList_;
    bool listening_ = false;
};
