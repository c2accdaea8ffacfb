/*
 * Shows the player's hearts, coins, gems and keys in a bar at the top of the lobby, with a
 * countdown to the next heart. The first values are read from the player's data one frame after
 * Start; later ones are read again whenever UPDATE_ASSET_AMOUNT names a currency. Coins and gems
 * run up or down to the new amount in a coroutine on the panel, while hearts and keys change at
 * once. The heart countdown runs on a separate coroutine host, and CheckHeart is the one place
 * that starts it, always after stopping the one before. Create builds the slots and wakes the
 * panel when its references are in place.
 */
#include "game/lobby/assets/UI_AssetPanel.h"

#include "game/core/widgets/KeyGauge.h"

#include <algorithm>
#include <cstdio>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/backend/clock/M_TimeManager.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/S_PopUpController.h"
#include "game/core/VarList.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/UiBuild.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/HeartRegeneration.h"
#include "game/player/M_DataManager.h"

using VarnelLibrary::EventSystem::EventManager;

namespace {

int NotBelowZero(int amount) {
    return amount < 1 ? 0 : amount;
}

// Gives null both for a null component and for an object whose transform is not a RectTransform,
// so callers have one test to make.
engine::RectTransform* RectOf(engine::Component* c) {
    return c ? dynamic_cast<engine::RectTransform*>(c->gameObject()->transform()) : nullptr;
}

} // namespace

// Gives "mm:ss"; zero and negative spans give "00:00". 125.9 seconds are cut to 125 and shown as
// "02:05". Whole hours are dropped: 3725 seconds are 62 minutes and 5 seconds, and 62 % 60 leaves
// "02:05" as well.
std::string UI_AssetPanel::FormatCountdown(double seconds) {
    // The minute and second parts of the span, each cut toward zero.
    const long long whole = seconds > 0 ? static_cast<long long>(seconds) : 0;
    // Neither part can be negative or exceed 59, so the text is always five characters and a
    // terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", (whole / 60) % 60, whole % 60);
    return buffer;
}

void UI_AssetPanel::Awake() {
    // The fade reads this copy, so graphics added to noneFadeGraphics after Awake are not spared
    // by it.
    noneFadeList_ = noneFadeGraphics;
    useKeyCount = VarList::useKeyCount;
    if (engine::RectTransform* rect = RectOf(keyGauge.get()))
        firstKeyGaugeWidth = rect->rect().width;
}

void UI_AssetPanel::OnEnable() {
    // The flag keeps the listener from being added twice. It is set only after the listener is
    // added, so with no bus at hand the next enable tries again.
    if (listening_)
        return;
    EventManager* bus = EventManager::Instance();
    ERR_RETURN_IF(!bus, "No event bus; the bar does not follow currency changes");
    bus->AddListener<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(this, &UI_AssetPanel::OnEvent);
    listening_ = true;
}

void UI_AssetPanel::OnDisable() {
    if (!listening_)
        return;
    // Cleared even when the bus is already gone, so that a later enable registers afresh.
    listening_ = false;
    if (EventManager* bus = EventManager::Instance())
        bus->RemoveListener<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(this, &UI_AssetPanel::OnEvent);
}

void UI_AssetPanel::Start() {
    StartCoroutine(StartCor());
}

// Only the return from a pause matters: time has passed that the countdown on screen knows nothing
// of.
void UI_AssetPanel::OnApplicationPause(bool paused) {
    if (!paused)
        StartCoroutine(ResumeCor());
}

void UI_AssetPanel::OnEvent(EVENT_TYPE, engine::Object*, const AssetType& type) {
    UpdateAssetAmount(type);
}

engine::Routine UI_AssetPanel::StartCor() {
    co_await engine::NextFrame{};
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (!assets)
        co_return;
    // Held and shown start out equal, so the first display appears at once instead of counting up
    // from zero.
    nowHaveCoin = nowShowCoin = assets->nowCoin;
    nowHaveGem = nowShowGem = assets->nowGem;
    if (auto* text = nowCoinText.get())
        text->text = std::to_string(nowShowCoin);
    if (auto* text = nowGemText.get())
        text->text = std::to_string(nowShowGem);
    const int keys = assets->nowKey;
    if (auto* text = nowKeyText.get())
        text->text = key_gauge::Text(keys, useKeyCount);
    if (engine::Image* gauge = keyGauge.get()) {
        const float fraction = key_gauge::Ratio(static_cast<float>(keys), useKeyCount);
        if (engine::RectTransform* rect = RectOf(gauge))
            rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                            firstKeyGaugeWidth * std::max(fraction, 0.0f));
        gauge->gameObject()->SetActive(fraction > 0);
    }
    CheckHeart();
}

engine::Routine UI_AssetPanel::ResumeCor() {
    co_await engine::NextFrame{};
    // The old countdown still aims at a moment worked out before the pause. It is dropped first,
    // and CheckHeart works out the hearts and the remaining time anew.
    StopHeartTimer();
    CheckHeart();
}

// The event brings only the type; amounts come from the player's data, which must be written
// before the event is posted.
void UI_AssetPanel::UpdateAssetAmount(AssetType _type) {
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (!assets)
        return;
    switch (_type) {
    case AssetType::Coin:
        nowHaveCoin = NotBelowZero(assets->nowCoin);
        // Two counts on one number would overwrite each other, so the running one is stopped. The
        // new one starts from what is on screen: if a count from 100 to 200 has reached 150 when
        // the amount becomes 300, it goes on from 150.
        if (coinCor.IsRunning())
            StopCoroutine(coinCor);
        coinCor = StartCoroutine(CountUp(AssetType::Coin));
        break;
    case AssetType::Gem:
        nowHaveGem = NotBelowZero(assets->nowGem);
        if (gemCor.IsRunning())
            StopCoroutine(gemCor);
        gemCor = StartCoroutine(CountUp(AssetType::Gem));
        break;
    case AssetType::Heart:
        ShowHeartCount();
        // At the cap no heart is due, so the countdown ends. Below the cap a running countdown is
        // left alone, since a heart spent or gained does not move the moment the next one is due.
        if (assets->nowHeart >= VarList::maxHeartCount()) {
            StopHeartTimer();
            SetCountdownText(kFullText);
        } else if (!heartTimerCor) {
            // Hearts taken back below the cap (a refill undone by a failed save) would
            // otherwise keep "FULL" and never regenerate until the lobby loads again.
            CheckHeart();
        }
        break;
    case AssetType::Key: {
        const int keys = NotBelowZero(assets->nowKey);
        if (auto* text = nowKeyText.get())
            text->text = key_gauge::Text(keys, useKeyCount);
        if (engine::Image* gauge = keyGauge.get())
            gauge->SetFillAmount(key_gauge::Ratio(static_cast<float>(keys), useKeyCount));
        break;
    }
    }
}

// Moves the shown number to the held one in about half a second, upwards or downwards. Shown is a
// reference to the panel's field, so a count stopped halfway leaves its last value there for the
// next to start from.
engine::Routine UI_AssetPanel::CountUp(AssetType type) {
    const bool isCoin = type == AssetType::Coin;
    int& shown = isCoin ? nowShowCoin : nowShowGem;
    const int& held = isCoin ? nowHaveCoin : nowHaveGem;
    engine::Ref<engine::Text> text = isCoin ? nowCoinText : nowGemText;
    const float start = static_cast<float>(shown);
    float elapsed = 0;
    for (;;) {
        // True on the first pass when nothing changed, otherwise on the pass after the number
        // arrives. The handle is cleared here so that it does not outlive the count.
        if (shown == held) {
            if (auto* t = text.get())
                t->text = std::to_string(held);
            (isCoin ? coinCor : gemCor) = engine::Coroutine();
            co_return;
        }
        elapsed += engine::Time::deltaTime();
        // Twice the elapsed time, held at 1: a quarter of a second in, t is 0.5 and a count from
        // 100 to 200 shows 150.
        const float t = std::clamp(2.0f * elapsed, 0.0f, 1.0f);
        shown = static_cast<int>(start + (static_cast<float>(held) - start) * t);
        if (auto* label = text.get())
            label->text = std::to_string(shown);
        co_await engine::NextFrame{};
    }
}

// Settles the hearts due since the last check, then shows either the full text or a new countdown
// for the rest of the running period. Without player data it leaves everything as it is.
void UI_AssetPanel::CheckHeart() {
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (!assets)
        return;
    ShowHeartCount();
    // This can change the hearts in the data, so the number drawn just before is drawn again if it
    // did.
    const HeartRegeneration::Settled settled = HeartRegeneration::CheckHeart(*assets);
    if (settled.isChanged)
        ShowHeartCount();
    if (settled.isFull) {
        // A countdown left from before the cap was reached would add hearts above it.
        StopHeartTimer();
        SetCountdownText(kFullText);
        return;
    }
    // The handle is about to be overwritten. A countdown still running would go on without one,
    // and two of them would each add hearts.
    StopHeartTimer();
    heartTimerCor =
        CoroutineHandler::Start_Coroutine(HeartTimer(settled.hearts, settled.remainSeconds));
}

// Redraws the remaining time once a second and completes a period when it runs out. It ends when
// the hearts are full, the panel is gone or there is no player data.
engine::Routine UI_AssetPanel::HeartTimer(int nowEnergy, float remainToAimTime) {
    // The host is not the panel, so this coroutine can outlive it. The reference is looked up
    // again on each pass, because the panel may be destroyed during the wait.
    engine::Ref<UI_AssetPanel> self = this;
    // The goal is kept as a point in time, not as a number counted down, so waits that last a
    // little over a second do not add up to an error.
    DateTime aim = M_TimeManager::CurrentNowTime().AddSeconds(remainToAimTime);
    for (;;) {
        UI_AssetPanel* panel = self.get();
        C_AssetData* assets = M_DataManager::CurrentAssets();
        if (!panel || !assets)
            co_return;
        const double span = TotalSeconds(aim - M_TimeManager::CurrentNowTime());
        if (span > 0) {
            panel->SetCountdownText(FormatCountdown(span));
        } else {
            // A period adds one to the hearts held now, not to the count the countdown began
            // with: a heart granted meanwhile is kept, and one paid meanwhile (a game's start)
            // stays paid.
            nowEnergy = static_cast<int>(assets->nowHeart);
            const HeartRegeneration::Settled done =
                HeartRegeneration::CompletePeriod(*assets, nowEnergy);
            nowEnergy = done.hearts;
            panel->ShowHeartCount();
            if (done.isFull) {
                // Ends here; the host removes itself (stopping it from inside would not).
                panel->SetCountdownText(kFullText);
                co_return;
            }
            // The next period is counted from now, not from the old goal, and one pass completes
            // one period at most, however late it comes.
            aim = M_TimeManager::CurrentNowTime().AddSeconds(VarList::createHeartSeconds);
            panel->SetCountdownText(FormatCountdown(VarList::createHeartSeconds));
        }
        co_await engine::WaitForSeconds{1.0f};
    }
}

// Reads the data each time rather than taking a number, so that callers cannot show an outdated
// count.
void UI_AssetPanel::ShowHeartCount() {
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (!assets)
        return;
    if (auto* text = nowHeartText.get())
        text->text = std::to_string(NotBelowZero(assets->nowHeart));
}

void UI_AssetPanel::SetCountdownText(const std::string& value) {
    if (auto* text = createHeartTimeText.get())
        text->text = value;
}

// Can be called with no countdown running. Clearing the handle matters as much as stopping the
// host: UpdateAssetAmount takes an empty handle to mean that a countdown may have to be started.
void UI_AssetPanel::StopHeartTimer() {
    if (CoroutineHandler* host = heartTimerCor.get())
        host->Stop();
    heartTimerCor = nullptr;
}

// Changes only the alpha. The objects stay active and the event listener stays registered, so
// amounts keep updating while the bar is faded out.
void UI_AssetPanel::ControlActiveTopAssetImage(bool isActive, float duration) {
    const float alpha = isActive ? 1.0f : 0.0f;
    for (engine::Graphic* graphic : gameObject()->GetComponentsInChildren<engine::Graphic>()) {
        const bool kept = std::any_of(noneFadeList_.begin(), noneFadeList_.end(),
                                      [graphic](const auto& g) { return g.get() == graphic; });
        if (kept)
            continue;
        // A fade still running from an earlier call would go on changing the alpha, even after it
        // was set directly below.
        engine::Tween::Kill(graphic);
        if (duration <= 0)
            graphic->SetAlpha(alpha);
        else
            engine::Tween::Fade(graphic, alpha, duration).SetTarget(graphic);
    }
}

// Answers whether a tap counts and, if so, also plays the click sound, so it should be called once
// per tap and not as a mere query. Taps are refused while one of the three notices is open; with
// no pop-up controller that test is passed over.
bool UI_AssetPanel::CanTouch() const {
    if (!isTouchPossible)
        return false;
    if (const S_PopUpController* popUps = S_PopUpController::Instance()) {
        for (const char* id : {"SimpleNotice", "ButtonNotice", "DuplicateLogin"})
            if (popUps->IsNowOpen(id))
                return false;
    }
    if (M_SoundManager* sound = M_SoundManager::Instance())
        sound->PlaySFX(SFX::ButtonClick, 1, false);
    return true;
}

void UI_AssetPanel::ClickBuyHeart() {
    if (!CanTouch())
        return;
    if (S_PopUpController* popUps = S_PopUpController::Instance())
        popUps->OpenPopUp("BuyHeart");
}

// Shared by the coin and gem buttons. The click has already sounded by the time a missing goStore
// is reported.
void UI_AssetPanel::ClickBuyAsset() {
    if (!CanTouch())
        return;
    ERR_RETURN_IF(!goStore, "no way to the store set (goStore)");
    goStore();
}

namespace {

const engine::Color kWhite(1, 1, 1, 1);

using ui_build::AddImage;
using ui_build::Place;

// Makes a centred white label that takes no hits. Its "0" is a placeholder until the panel writes
// the real value.
engine::Text* AddLabel(engine::Transform* parent, const std::string& name, engine::Vector2 anchor,
                       engine::Vector2 size, engine::Vector2 pos, int fontSize) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    Place(go, anchor, size, pos);
    auto* text = go->AddComponent<engine::Text>();
    text->text = "0";
    text->fontSize = fontSize;
    text->color = kWhite;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    // Large amounts shrink to fit their plate rather than wrap out of sight.
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 18;
    text->resizeTextMaxSize = fontSize;
    return text;
}

// One slot: a dark plate with the currency's icon at its left.
engine::GameObject* AddSlot(engine::Transform* bar, const std::string& name,
                            const std::string& icon, float x) {
    engine::GameObject* slot = engine::GameObject::Create(name, bar);
    Place(slot, {0.5f, 0.5f}, {240, 90}, {x, 0});
    AddImage(slot, "Panel_Dark", kWhite, true)->color = engine::Color(1, 1, 1, 0.85f);
    engine::GameObject* iconGo = engine::GameObject::Create("Icon", slot->transform());
    // Icon and "+" stay inside the plate, so neighbouring slots never overlap.
    Place(iconGo, {0, 0.5f}, {70, 70}, {40, 0});
    AddImage(iconGo, icon)->raycastTarget = false;
    return slot;
}

// A small "+" button at the slot's right end.
engine::Button* AddPlusButton(engine::GameObject* slot, const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name, slot->transform());
    // Measured from the slot's right edge, the button covers 6 to 58. With the icon ending 75 from
    // the left edge, a plate of 240 keeps about 107 in the middle for the numbers.
    Place(go, {1, 0.5f}, {52, 52}, {-32, 0});
    auto* image = AddImage(go, "Button_Green", kWhite, true);
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;
    engine::GameObject* glyph = engine::GameObject::Create("Glyph", go->transform());
    Place(glyph, {0.5f, 0.5f}, {40, 40}, {0, 0});
    AddImage(glyph, "Glyph_Plus")->raycastTarget = false;
    return button;
}

} // namespace

UI_AssetPanel* UI_AssetPanel::Create(engine::Transform* parent) {
    engine::GameObject* bar = engine::GameObject::Create("AssetPanel", parent);
    bar->SetActive(false); // wakes once its references are set
    auto* barRect = bar->AddComponent<engine::RectTransform>();
    // Stretches across the parent's top edge. With a height of 150 and the centre 75 below that
    // edge, the bar's upper side lies exactly on it.
    barRect->SetAnchors({0, 1}, {1, 1});
    barRect->SetSizeDelta({0, 150});
    barRect->SetAnchoredPosition({0, -75});

    // The four slots stand 270 apart and are 240 wide, which leaves gaps of 30 and a row reaching
    // from -525 to 525.
    engine::GameObject* heart = AddSlot(bar->transform(), "Heart", "Icon_Heart", -405);
    // The heart slot holds two lines, the count at 14 above the middle and the countdown at 24
    // below it, hence the lower boxes than those for coins and gems.
    engine::Text* heartText =
        AddLabel(heart->transform(), "Amount", {0.5f, 0.5f}, {100, 50}, {8, 14}, 38);
    engine::Text* timerText =
        AddLabel(heart->transform(), "Timer", {0.5f, 0.5f}, {110, 34}, {8, -24}, 26);
    timerText->text = kFullText;
    engine::Button* heartButton = AddPlusButton(heart, "HeartButton");

    engine::GameObject* coin = AddSlot(bar->transform(), "Coin", "Icon_Coin", -135);
    engine::Text* coinText =
        AddLabel(coin->transform(), "Amount", {0.5f, 0.5f}, {108, 60}, {10, 0}, 34);
    engine::Button* coinButton = AddPlusButton(coin, "CoinButton");

    engine::GameObject* gem = AddSlot(bar->transform(), "Gem", "Icon_Gem", 135);
    engine::Text* gemText =
        AddLabel(gem->transform(), "Amount", {0.5f, 0.5f}, {108, 60}, {10, 0}, 34);
    engine::Button* gemButton = AddPlusButton(gem, "GemButton");

    // The key count sits above a slim meter, on the slot's dark plate: over the meter's
    // fill it would be lost wherever the fill reached.
    engine::GameObject* key = AddSlot(bar->transform(), "Key", "Icon_Key", 405);
    engine::Text* keyText =
        AddLabel(key->transform(), "Amount", {0.5f, 0.5f}, {140, 44}, {36, 12}, 32);
    engine::GameObject* gaugeBack = engine::GameObject::Create("GaugeBack", key->transform());
    Place(gaugeBack, {0.5f, 0.5f}, {140, 18}, {36, -24});
    engine::Image* backImage = AddImage(gaugeBack, "Gauge_Back", kWhite, true);
    backImage->raycastTarget = false;
    engine::GameObject* gaugeGo = engine::GameObject::Create("Gauge", gaugeBack->transform());
    auto* gaugeRect = gaugeGo->AddComponent<engine::RectTransform>();
    // Anchor and pivot both sit at the left end of the meter's back, so the fill starts where the
    // back starts.
    gaugeRect->SetAnchors({0, 0.5f}, {0, 0.5f});
    gaugeRect->SetPivot({0, 0.5f});
    gaugeRect->SetSizeDelta({140, 18});
    gaugeRect->SetAnchoredPosition({0, 0});
    engine::Image* gauge = AddImage(gaugeGo, "Gauge_Fill_Gold");
    gauge->type = engine::Image::Type::Filled;
    gauge->fillMethod = engine::Image::FillMethod::Horizontal;
    gauge->raycastTarget = false;

    auto* panel = bar->AddComponent<UI_AssetPanel>();
    // The plates are translucent; the fade sets every graphic's alpha to 1 or 0, so they are
    // left out of it and keep theirs.
    for (engine::GameObject* slot : {heart, coin, gem, key})
        panel->noneFadeGraphics.emplace_back(slot->GetComponent<engine::Image>());
    panel->nowHeartText = heartText;
    panel->createHeartTimeText = timerText;
    panel->nowCoinText = coinText;
    panel->nowGemText = gemText;
    panel->nowKeyText = keyText;
    panel->keyGauge = gauge;
    ui_build::OnClick(heartButton, panel, &UI_AssetPanel::ClickBuyHeart);
    for (engine::Button* button : {coinButton, gemButton})
        ui_build::OnClick(button, panel, &UI_AssetPanel::ClickBuyAsset);
    // Awake runs now and not earlier: it copies noneFadeGraphics and measures the key gauge, so
    // both had to be assigned before this line.
    bar->SetActive(true);
    return panel;
}
