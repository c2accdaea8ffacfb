/*
 * Runs the lobby's asset bar against a player record on a loopback backend and checks its heart
 * countdown, counting amounts, key gauge and buttons. A test sets amounts or a due time in the
 * record, calls Start() to build the bar, then posts the asset event or moves time on and reads
 * the bar's texts and the stored record. Hearts depend on two clocks, the server's and the game's,
 * which Advance() moves together. Coins, gems and keys are redrawn on the posted event, so a
 * changed record alone shows nothing until Post() or a gain burst sends it.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/services/ApplicationService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"
#include "game/core/CoroutineHandler.h"
#include "game/core/M_EventManager.h"
#include "game/core/ProbePopUp.h"
#include "game/core/S_PopUpController.h"
#include "game/core/UI_PopUp.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/lobby/assets/S_AssetGainShowController.h"
#include "game/lobby/assets/UI_AssetPanel.h"
#include "game/player/RecordWorld.h"
#include "game/store/shop/StoreFocusType.h"

namespace {

using recordtest::At;
using recordtest::RecordWorld;

constexpr const char* kBar = "Canvas/AssetPanel/";

// A lobby with the player record on a loopback backend, the bus, the scene's pop-ups (as
// probes) and the asset bar, whose start is run when Start() is called.
class Lobby {
public:
    // The new record is saved and settled before anything else, so a test starts from stored
    // values such as 5 hearts. Probes get their ids and the controller is added while the pop-up
    // root is off, so all are in place once it is switched on.
    explicit Lobby(DateTime now = At(2025, 3, 5, 12, 0, 0)) : world(now), now_(now) {
        world.driver().service<engine::ApplicationService>().SetScreenSize(1080, 1920);
        user().NewUser(nullptr);
        EXPECT_TRUE(world.Settle());
        engine::GameObject::Create("Bus")->AddComponent<M_EventManager>();
        engine::GameObject* soundGo = engine::GameObject::Create("Sound");
        soundGo->SetActive(false);
        sound = soundGo->AddComponent<M_SoundManager>();
        sound->AddLibraryClips();
        soundGo->SetActive(true);
        engine::GameObject* canvasGo =
            engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvasGo->AddComponent<engine::Canvas>()->FitToScreen();
        canvas = canvasGo->transform();
        engine::GameObject* popUps = engine::GameObject::Create("PopUps", canvas);
        popUps->SetActive(false);
        popUps->AddComponent<engine::RectTransform>()->Stretch();
        for (const char* id :
             {"BuyHeart", "Store", "SimpleNotice", "ButtonNotice", "DuplicateLogin"}) {
            engine::GameObject* go = engine::GameObject::Create(id, popUps->transform());
            go->AddComponent<engine::RectTransform>();
            auto* probe = go->AddComponent<ProbePopUp>();
            probe->popUpId = id;
            probes.push_back(probe);
        }
        popUps->AddComponent<S_PopUpController>();
        popUps->SetActive(true);
    }

    C_DBUser& user() { return world.user(); }
    C_AssetData& asset() { return *world.user().assetData; }
    ProbePopUp* Probe(const std::string& id) {
        for (const auto& p : probes)
            if (p->popUpId == id)
                return p.get();
        return nullptr;
    }

    // Builds the bar and runs its start (one frame, then the settle).
    UI_AssetPanel* Start() {
        bar = UI_AssetPanel::Create(canvas);
        // The bar leaves the way to the store to this callback; the data passed along is what the
        // button test reads back from the probe.
        bar->goStore = [] {
            S_PopUpController::Instance()->OpenPopUp("Store", std::any(StoreFocusType::Asset));
        };
        // Frames of zero length let the start run without using up game time, so a countdown read
        // right after still shows its full value, such as 05:00 for 300 s.
        world.driver().Step(0);
        world.driver().Step(0);
        EXPECT_TRUE(world.Settle());
        return bar.get();
    }

    // The server clock moves on by `seconds`; one frame of that much game time.
    void Advance(double seconds) {
        // The server clock is moved before the frame runs, so a countdown tick in that frame
        // already sees the new time.
        now_ = now_.AddSeconds(seconds);
        world.SetNow(now_);
        world.driver().Step(seconds);
        EXPECT_TRUE(world.Settle());
    }
    DateTime now() const { return now_; }

    std::string Text(const engine::Ref<engine::Text>& text) const { return text->text; }
    // A running countdown has a host object of its own, so this number tells whether none, one or
    // a doubled countdown is running.
    static int HostCount() {
        return static_cast<int>(engine::FindObjectsOfType<CoroutineHandler>(true).size());
    }
    void Post(AssetType type) {
        VarnelLibrary::EventSystem::EventManager::Instance()
            ->PostNotification<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(nullptr, type);
    }

    RecordWorld world;
    engine::Transform* canvas = nullptr;
    M_SoundManager* sound = nullptr;
    std::vector<engine::Ref<ProbePopUp>> probes;
    engine::Ref<UI_AssetPanel> bar;

private:
    DateTime now_;
};

TEST(AssetPanelTest, StartSettlesOverdueHeartsAndStartsTheCountdown) {
    struct Case {
        const char* name;
        int hearts;
        double dueIn; // seconds from now; negative: overdue
        int expectHearts;
        const char* expectText;
        bool expectRegenerating;
        double nextDueIn; // where the stored due time lands (when regenerating)
    };
    // A period is 900 s. Due 100 s ago gives one heart, and the next is due in 900 - 100 = 800 s,
    // or 13:20. Due 2000 s ago covers the due times at -2000, -1100 and -200, three hearts that
    // fill 2 up to 5 and end the countdown. At the cap an old due time counts for nothing.
    const Case cases[] = {
        {"one heart of a period overdue", 2, -100, 3, "13:20", true, 800},
        {"more than fills up", 2, -2000, 5, "FULL", false, 0},
        // The settle leaves the next heart due at once; the countdown's first tick adds it.
        {"exactly one period overdue", 2, -900, 4, "15:00", true, 900},
        {"not due yet", 2, 300, 2, "05:00", true, 300},
        {"at the cap", 5, -5000, 5, "FULL", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lobby lobby;
        // Set in memory alone, not saved. In the case that is not due yet, a stored 5 therefore
        // means that the start wrote no hearts.
        lobby.asset().nowHeart = c.hearts;
        const bool wasRegenerating = c.hearts < 5;
        lobby.asset().SetCreateHeartData(lobby.now().AddSeconds(c.dueIn).ToString(),
                                         wasRegenerating);
        lobby.world.batches.clear();
        UI_AssetPanel* bar = lobby.Start();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(lobby.Text(bar->nowHeartText), std::to_string(c.expectHearts));
        EXPECT_EQ(lobby.Text(bar->createHeartTimeText), c.expectText);
        // Hearts unchanged are not written: the new player's record keeps its 5.
        EXPECT_EQ(lobby.world.ReadUser()["heart"], c.hearts == c.expectHearts ? 5 : c.expectHearts);
        EXPECT_EQ(lobby.asset().creatingHeartNow.Value(), c.expectRegenerating);
        if (c.expectRegenerating) {
            EXPECT_EQ(lobby.asset().createHeartCompleteTime.lastUpdateTime,
                      lobby.now().AddSeconds(c.nextDueIn).ToString());
        }
        if (c.hearts >= 5 || c.dueIn > 0) {
            EXPECT_TRUE(lobby.world.batches.empty()) << "nothing to settle, nothing written";
        }
        EXPECT_EQ(Lobby::HostCount(), c.expectRegenerating ? 1 : 0);
    }
}

TEST(AssetPanelTest, CountdownTicksAddsHeartsAndEndsAtTheCap) {
    Lobby lobby;
    lobby.asset().nowHeart = 3;
    // Stored times keep whole seconds.
    lobby.asset().SetCreateHeartData(lobby.now().AddSeconds(3).ToString(), true);
    UI_AssetPanel* bar = lobby.Start();
    EXPECT_EQ(lobby.Text(bar->createHeartTimeText), "00:03");
    lobby.Advance(1);
    EXPECT_EQ(lobby.Text(bar->createHeartTimeText), "00:02");
    lobby.Advance(1);
    EXPECT_EQ(lobby.Text(bar->createHeartTimeText), "00:01");
    EXPECT_EQ(lobby.asset().nowHeart.Value(), 3);
    lobby.Advance(1); // the due time itself
    EXPECT_EQ(lobby.asset().nowHeart.Value(), 4);
    EXPECT_EQ(lobby.Text(bar->nowHeartText), "4");
    EXPECT_EQ(lobby.Text(bar->createHeartTimeText), "15:00");
    EXPECT_EQ(lobby.world.ReadUser()["createHeartCompleteTime"],
              lobby.now().AddSeconds(900).ToString());

    // Hiding the bar does not stop regeneration: the countdown has a host of its own.
    bar->gameObject()->SetActive(false);
    // Together 900 s: the first frame stops one second short, the second reaches the due time and
    // adds the fifth heart.
    lobby.Advance(899);
    lobby.Advance(1);
    EXPECT_EQ(lobby.asset().nowHeart.Value(), 5);
    EXPECT_EQ(lobby.Text(bar->createHeartTimeText), "FULL");
    const auto stored = lobby.world.ReadUser();
    EXPECT_EQ(stored["heart"], 5);
    EXPECT_EQ(stored["creatingHeartNow"], false);
    // The host is looked for only after one more frame, which lets the ended countdown's object
    // go.
    lobby.world.driver().Step(0);
    EXPECT_EQ(Lobby::HostCount(), 0) << "the ended countdown leaves no host behind";
}

// Starts with no hearts and grants one in the middle of a period. When the period ends there must
// be 2; a countdown that added to the 0 it started with would write 1 and lose the grant.
TEST(AssetPanelTest, APeriodAddsToTheHeartsHeldNotToTheCountAtItsStart) {
    Lobby lobby;
    lobby.asset().nowHeart = 0;
    lobby.asset().SetCreateHeartData(lobby.now().AddSeconds(10).ToString(), true);
    UI_AssetPanel* bar = lobby.Start();
    // A heart granted elsewhere (a rewarded video) while the countdown runs.
    lobby.asset().UpdateAssetAmount(AssetType::Heart, 1, true, nullptr, true);
    ASSERT_TRUE(lobby.world.Settle());
    lobby.Post(AssetType::Heart);
    EXPECT_EQ(lobby.Text(bar->nowHeartText), "1");
    lobby.Advance(11);
    EXPECT_EQ(lobby.asset().nowHeart.Value(), 2) << "the granted heart is kept";
    EXPECT_EQ(lobby.world.ReadUser()["heart"], 2);
}

TEST(AssetPanelTest, ResumeSettlesTheTimeAwayAndReplacesTheCountdown) {
    Lobby lobby;
    lobby.asset().nowHeart = 2;
    lobby.asset().SetCreateHeartData(lobby.now().AddSeconds(500).ToString(), true);
    UI_AssetPanel* bar = lobby.Start();
    EXPECT_EQ(lobby.Text(bar->createHeartTimeText), "08:20");
    lobby.world.driver().SetApplicationPaused(true);
    // Only the server clock moves while the game is paused, so Advance(), which also runs a frame,
    // is not used. Hearts fall due at 500 and 1400 s, taking 2 to 4; the next is due at 2300 s,
    // which leaves 300 s, or 05:00.
    lobby.world.SetNow(lobby.now().AddSeconds(2000)); // 1500 s past the due time
    lobby.world.driver().SetApplicationPaused(false);
    lobby.world.driver().Step(0);
    lobby.world.driver().Step(0);
    ASSERT_TRUE(lobby.world.Settle());
    EXPECT_EQ(lobby.asset().nowHeart.Value(), 4);
    EXPECT_EQ(lobby.Text(bar->createHeartTimeText), "05:00");
    EXPECT_EQ(Lobby::HostCount(), 1) << "one countdown, not two";
}

// A new player is at the cap of 5 with no countdown. The active VIP flag makes room for more
// hearts, and as no old due time applies, CheckHeart has to begin with a whole period of 900 s.
TEST(AssetPanelTest, AVipCapWithFullHeartsStartsAFullPeriod) {
    Lobby lobby;
    UI_AssetPanel* bar = lobby.Start();
    EXPECT_EQ(lobby.Text(bar->createHeartTimeText), "FULL");
    lobby.user().SetIsActiveVip(true);
    bar->CheckHeart();
    ASSERT_TRUE(lobby.world.Settle());
    EXPECT_EQ(lobby.Text(bar->createHeartTimeText), "15:00");
    EXPECT_TRUE(lobby.asset().creatingHeartNow.Value());
    lobby.user().SetIsActiveVip(false);
}

// The shown number climbs to the new amount in half a second: from 1000 to 2000 it gains 200 in
// each 0.1 s.
TEST(AssetPanelTest, CoinsCountUpAndRestartFromTheShownAmount) {
    Lobby lobby;
    lobby.asset().SetAssetAmount(AssetType::Coin, 1000);
    lobby.asset().SetAssetAmount(AssetType::Gem, 30);
    UI_AssetPanel* bar = lobby.Start();
    EXPECT_EQ(lobby.Text(bar->nowCoinText), "1000");
    EXPECT_EQ(lobby.Text(bar->nowGemText), "30");

    lobby.asset().SetAssetAmount(AssetType::Coin, 2000);
    lobby.Post(AssetType::Coin);
    EXPECT_EQ(lobby.Text(bar->nowGemText), "30") << "only the posted currency redraws";
    lobby.world.driver().Step(0.1);
    EXPECT_EQ(lobby.Text(bar->nowCoinText), "1200");
    lobby.world.driver().Step(0.1);
    EXPECT_EQ(lobby.Text(bar->nowCoinText), "1400");

    // A second gain during the count restarts it from what is shown.
    lobby.asset().SetAssetAmount(AssetType::Coin, 3000);
    lobby.Post(AssetType::Coin);
    // The restart takes 1400, the number shown, as its base and 3000 as its goal. A fifth of the
    // 1600 between them, 320, is shown at once, without another frame; four frames of 0.1 s bring
    // the rest.
    EXPECT_EQ(lobby.Text(bar->nowCoinText), "1720");
    for (int i = 0; i < 4; ++i)
        lobby.world.driver().Step(0.1);
    EXPECT_EQ(lobby.Text(bar->nowCoinText), "3000");
    lobby.world.driver().Step(0.1);
    EXPECT_FALSE(bar->coinCor.IsRunning());

    // Spent below nothing: shown as 0.
    lobby.asset().SetAssetAmount(AssetType::Gem, -5);
    lobby.Post(AssetType::Gem);
    for (int i = 0; i < 6; ++i)
        lobby.world.driver().Step(0.1);
    EXPECT_EQ(lobby.Text(bar->nowGemText), "0");

    // An inactive bar does not listen.
    bar->gameObject()->SetActive(false);
    lobby.asset().SetAssetAmount(AssetType::Coin, 10);
    lobby.Post(AssetType::Coin);
    // nowHaveCoin is compared because it takes the new amount as soon as the event is heard, while
    // the text lags behind by the count.
    EXPECT_EQ(bar->nowHaveCoin, 3000);
    bar->gameObject()->SetActive(true);
    lobby.Post(AssetType::Coin);
    EXPECT_EQ(bar->nowHaveCoin, 10);
}

// The record gets the coins first, but the bar learns of them only from the event at the end of
// the burst. After the frame in which the icons appear, 41 more pass with 100 still shown; the
// 42nd lands them, and 40 further frames are more than the half second the count takes.
TEST(AssetPanelTest, GainedCoinsCountUpOnlyOnceTheFlyingIconsLand) {
    Lobby lobby;
    engine::GameObject::Create("Resources")->AddComponent<S_ResourceTable>();
    lobby.asset().SetAssetAmount(AssetType::Coin, 100);
    UI_AssetPanel* bar = lobby.Start();
    auto* show = S_AssetGainShowController::Create(lobby.canvas, *bar);
    lobby.world.driver().Step(0);
    EXPECT_EQ(show->coinAimTrans.get(), bar->transform()->Find("Coin/Icon"));

    // The grant is confirmed, then the burst plays.
    lobby.asset().SetAssetAmount(AssetType::Coin, 600);
    show->CreateAssetGainShow(AssetType::Coin, {540, 900, 0}, 5);
    lobby.world.driver().Step(1.0 / 60);
    EXPECT_EQ(show->assetGainShowPool->countActive(), 5);
    for (int i = 0; i < 41; ++i)
        lobby.world.driver().Step(1.0 / 60);
    EXPECT_EQ(lobby.Text(bar->nowCoinText), "100") << "not before the icons land";
    lobby.world.driver().Step(1.0 / 60);
    EXPECT_EQ(show->assetGainShowPool->countActive(), 0);
    for (int i = 0; i < 40; ++i)
        lobby.world.driver().Step(1.0 / 60);
    EXPECT_EQ(lobby.Text(bar->nowCoinText), "600");
}

TEST(AssetPanelTest, KeysShowAgainstTheQuestPrice) {
    Lobby lobby;
    lobby.asset().SetAssetAmount(AssetType::Key, 0);
    UI_AssetPanel* bar = lobby.Start();
    EXPECT_EQ(lobby.Text(bar->nowKeyText), "0/10");
    EXPECT_FALSE(bar->keyGauge->gameObject()->activeSelf()) << "no keys: the gauge is hidden";
    struct Case {
        int keys;
        const char* text;
        float fill;
    };
    // The gauge is kept between empty and full while the text shows the real number of keys above
    // 10; below zero both show 0.
    const Case cases[] = {
        {3, "3/10", 0.3f}, {12, "12/10", 1.0f}, {-2, "0/10", 0.0f}, {10, "10/10", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        lobby.asset().SetAssetAmount(AssetType::Key, c.keys);
        lobby.Post(AssetType::Key);
        EXPECT_EQ(lobby.Text(bar->nowKeyText), c.text);
        EXPECT_FLOAT_EQ(bar->keyGauge->fillAmount(), c.fill);
    }
    EXPECT_FALSE(bar->keyGauge->gameObject()->activeSelf()) << "stays hidden until a new start";

    // A new start with keys shows the gauge at its share of the full width.
    engine::DestroyImmediate(bar->gameObject());
    lobby.asset().SetAssetAmount(AssetType::Key, 4);
    UI_AssetPanel* second = lobby.Start();
    auto* gauge = static_cast<engine::RectTransform*>(second->keyGauge->gameObject()->transform());
    EXPECT_TRUE(second->keyGauge->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(gauge->rect().width, second->firstKeyGaugeWidth * 0.4f);
    // Without this, a width of 0 would satisfy the share check above, as 0 equals 0.4 of 0.
    EXPECT_GT(second->firstKeyGaugeWidth, 0);
}

TEST(AssetPanelTest, HeartCapReachedElsewhereStopsTheCountdown) {
    Lobby lobby;
    lobby.asset().nowHeart = 1;
    lobby.asset().SetCreateHeartData(lobby.now().AddSeconds(600).ToString(), true);
    UI_AssetPanel* bar = lobby.Start();
    ASSERT_EQ(Lobby::HostCount(), 1);
    // With false as the third argument the amount replaces the count: 1 heart becomes 5, not 6.
    lobby.asset().UpdateAssetAmount(AssetType::Heart, 5, false, nullptr, true);
    ASSERT_TRUE(lobby.world.Settle());
    lobby.Post(AssetType::Heart);
    EXPECT_EQ(lobby.Text(bar->nowHeartText), "5");
    EXPECT_EQ(lobby.Text(bar->createHeartTimeText), "FULL");
    // Passes the old due time at 600 s, when a countdown left running would have added a heart.
    lobby.Advance(700);
    EXPECT_EQ(lobby.asset().nowHeart.Value(), 5) << "no heart above the cap";
    EXPECT_EQ(Lobby::HostCount(), 0);
}

TEST(AssetPanelTest, HeartsTakenBelowTheCapStartTheCountdownAgain) {
    Lobby lobby;
    UI_AssetPanel* bar = lobby.Start();
    ASSERT_EQ(lobby.Text(bar->createHeartTimeText), "FULL");
    ASSERT_EQ(Lobby::HostCount(), 0);
    // The due time is stored before the hearts drop and the event is posted, so the bar, on
    // hearing it, finds a regeneration to count down.
    lobby.asset().SetCreateHeartData(lobby.now().AddSeconds(600).ToString(), true);
    lobby.asset().UpdateAssetAmount(AssetType::Heart, 3, false, nullptr, true);
    ASSERT_TRUE(lobby.world.Settle());
    lobby.Post(AssetType::Heart);
    EXPECT_EQ(lobby.Text(bar->nowHeartText), "3");
    EXPECT_NE(lobby.Text(bar->createHeartTimeText), "FULL");
    EXPECT_EQ(Lobby::HostCount(), 1);
    // One second past the 600 s due, then one more; this is far from the end of a second period,
    // so exactly one heart is added to the 3.
    lobby.Advance(601);
    lobby.Advance(1);
    EXPECT_EQ(lobby.asset().nowHeart.Value(), 4) << "the hearts regenerate again";
}

// Each case clicks both buttons and expects both pop-ups or neither. In the free case the heart
// pop-up opened by the first click must not keep the second from opening the store; it is the
// notices that block.
TEST(AssetPanelTest, ButtonsReactOnlyWhileTouchIsPossibleAndNoNoticeIsOpen) {
    struct Case {
        const char* name;
        bool touchPossible;
        const char* openNotice; // nullptr: none
        bool expectOpen;
    };
    const Case cases[] = {
        {"free", true, nullptr, true},
        {"after a paid start", false, nullptr, false},
        {"over a notice", true, "SimpleNotice", false},
        {"over a confirmation", true, "ButtonNotice", false},
        {"over the duplicate login", true, "DuplicateLogin", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lobby lobby;
        UI_AssetPanel* bar = lobby.Start();
        bar->isTouchPossible = c.touchPossible;
        if (c.openNotice)
            S_PopUpController::Instance()->OpenPopUp(c.openNotice);
        lobby.world.driver().Step(0.5); // the notice's opening ends
        // Tapped by name: a notice's backdrop would cover the bar for a real tap.
        bar->ClickBuyHeart();
        bar->ClickBuyAsset();
        const int expected = c.expectOpen ? 1 : 0;
        EXPECT_EQ(lobby.Probe("BuyHeart")->opens, expected);
        // Fatal, because the cast of lastData below needs an opening that passed the store's
        // focus.
        ASSERT_EQ(lobby.Probe("Store")->opens, expected);
        EXPECT_EQ(lobby.sound->IsPlayingSFX(SFX::ButtonClick), c.expectOpen);
        if (c.expectOpen) {
            EXPECT_EQ(std::any_cast<StoreFocusType>(lobby.Probe("Store")->lastData),
                      StoreFocusType::Asset);
        }
    }
}

TEST(AssetPanelTest, BarButtonsAreWiredAndTheFadeSparesListedGraphics) {
    Lobby lobby;
    UI_AssetPanel* bar = lobby.Start();
    EXPECT_TRUE(engine::ui::TapButton(std::string(kBar) + "Heart/HeartButton"));
    EXPECT_TRUE(engine::ui::TapButton(std::string(kBar) + "Gem/GemButton"));
    EXPECT_EQ(lobby.Probe("BuyHeart")->opens, 1);
    EXPECT_EQ(lobby.Probe("Store")->opens, 1);

    // The fade reaches every graphic under the bar except the listed ones.
    engine::DestroyImmediate(bar->gameObject());
    engine::GameObject* go =
        engine::GameObject::CreateWith<engine::RectTransform>("Bar", lobby.canvas);
    // The exempt graphic is listed while the object is off, so the panel has its list when it
    // becomes active.
    go->SetActive(false);
    auto* keep = engine::GameObject::CreateWith<engine::RectTransform>("Keep", go->transform())
                     ->AddComponent<engine::Image>();
    auto* fade = engine::GameObject::CreateWith<engine::RectTransform>("Fade", go->transform())
                     ->AddComponent<engine::Image>();
    auto* panel = go->AddComponent<UI_AssetPanel>();
    panel->noneFadeGraphics.push_back(keep);
    go->SetActive(true);
    panel->ControlActiveTopAssetImage(false, 0.1f);
    // Ten frames are about 0.17 s, longer than the 0.1 s fade.
    for (int i = 0; i < 10; ++i)
        lobby.world.driver().Step(1.0 / 60);
    EXPECT_FLOAT_EQ(fade->color.a, 0);
    EXPECT_FLOAT_EQ(keep->color.a, 1);
    // A duration of 0 has to apply at once, as no frame runs before the check.
    panel->ControlActiveTopAssetImage(true, 0);
    EXPECT_FLOAT_EQ(fade->color.a, 1);
}

// Fractions are cut off, not rounded, so 899.9 gives 14:59 rather than 15:00, and a time already
// past shows as 00:00.
TEST(AssetPanelTest, CountdownFormatsMinutesAndSeconds) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {899.9, "14:59"}, {60, "01:00"}, {59.99, "00:59"}, {0.4, "00:00"}, {-3, "00:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(UI_AssetPanel::FormatCountdown(c.seconds), c.text) << c.seconds;
}

} // namespace
