/*
 * Checks the result pop-up of a finished one-off game: what it saves, what it shows and what its
 * buttons start. Each test loads a scene built in code, puts a game's totals into the flow, opens
 * the pop-up through the pop-up controller and lets the pending requests settle. Whenever the
 * loading cover goes on, the fixture records the save data of that moment, so a test can count and
 * compare batches, refused ones included. Animations move only when Step runs frames of a given
 * length, which is why many checks are tied to a number of steps. In-memory amounts and stored
 * records are read separately, so a change to one without the other shows up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/services/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/EventManager.h"
#include "game/core/M_EventManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/widgets/UI_AssetGainShow.h"
#include "game/marketing/SingularEventData.h"
#include "game/player/C_AssetData.h"
#include "game/player/RecordWorld.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"
#include "game/puzzle/modes/once/S_UIController_OnceGame.h"
#include "game/puzzle/modes/result/UI_PopUp_GameResult.h"
#include "services/attribution/AttributionService.h"

namespace {

using recordtest::At;
using recordtest::Json;
using recordtest::RecordWorld;
using VarnelLibrary::EventSystem::EventManager;

// What the ended game earned, as the flow holds it.
struct Game {
    // Tests fill this struct by position, so the order of the fields matters: {900, 10, 1, 40, 5,
    // 7, 0, 0, 9} means blue 5, red 7 and purple 9. The default score ties a best score of 1000
    // and beats one of 500.
    int score = 1000;
    int coin = 700;
    int key = 2;
    int popBlockCount = 55;
    int blue = 0, red = 0, yellow = 0, green = 0, purple = 0;
};

// The one-off scene's parts the pop-up meets: the flow (no board: only its totals are set),
// the interface, the pop-up layer with "GameResult", "ButtonNotice" and a stand-in
// "BuyHeart", the loading cover; on a signed-in new player with 5 hearts, 100000 coins and
// 0 keys. "OnceGame" and "Lobby" only count their loads.
class GameResultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The prefix marks text that went through the translator, so a raw key on the screen would
        // not pass for a translated one.
        Translate::SetTranslator([](std::string_view key) { return "T:" + std::string(key); });
        // The probe reads the member at the moment it is asked, so a test goes offline or back
        // online by setting one flag.
        engine::Application::service().SetReachabilityProbe([this] { return online; });
        // The player has to exist before a scene is loaded, because Load writes keys, daily kinds
        // and the unfinished game into this player's data.
        world.user().NewUser(nullptr);
        ASSERT_TRUE(world.Settle());
        world.data->singularEventData = SingularEventData::Create();
        engine::SceneManager::RegisterScene("OnceGame", [this](engine::Scene) { ++onceLoads; });
        engine::SceneManager::RegisterScene("Lobby", [this](engine::Scene) { ++lobbyLoads; });
        // Build runs again on every load of this scene, which lets one test go through several
        // cases with a new pop-up for each.
        engine::SceneManager::RegisterScene("TestResult", [this](engine::Scene) { Build(); });
    }
    // The probe holds a pointer to this fixture and the service outlives it, so the probe has to
    // be removed before the fixture is destroyed.
    void TearDown() override {
        engine::Application::service().SetReachabilityProbe(nullptr);
        Translate::SetTranslator(nullptr);
    }

    // Creates the objects and then links pop-up, flow and interface by hand. The fixture's
    // pointers are overwritten here, so a pointer a test copied before another Load must not be
    // used after it.
    void Build() {
        engine::GameObject::Create("Managers")->AddComponent<M_EventManager>();
        auto* canvasGo = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvasGo->AddComponent<engine::Canvas>();
        auto* popUps =
            engine::GameObject::CreateWith<engine::RectTransform>("PopUps", canvasGo->transform());
        static_cast<engine::RectTransform*>(popUps->transform())->Stretch();
        popUps->AddComponent<S_PopUpController>();
        popUp = UI_PopUp_GameResult::Create(popUps->transform());
        notice = UI_PopUp_ButtonNotice::Create(popUps->transform());
        auto* buyGo = engine::GameObject::Create("BuyHeart", popUps->transform());
        // A plain pop-up with the right id is enough, since the tests only ask the controller
        // whether "BuyHeart" is open.
        buyGo->AddComponent<UI_PopUp>()->popUpId = "BuyHeart";
        loading = S_LoadingPanelController::Create(canvasGo->transform());
        flow = engine::GameObject::Create("Flow")->AddComponent<S_FlowController_OnceGame>();
        ui = engine::GameObject::Create("Interface")->AddComponent<S_UIController_OnceGame>();
        flow->SetScreen(ui);
        popUp->flow = flow;
        popUp->ui = ui;
    }

    // A fresh scene with the game's totals, `keys` keys held and today's daily kinds.
    void Load(const Game& game, int keys = 0, bool tutorial = false,
              std::vector<AchievementKind> today = {
                  AchievementKind::PlayMainGame, AchievementKind::BlockPop,
                  AchievementKind::GreemBlockSameTimePop, AchievementKind::EditRoom}) {
        // The steps after the load give the new scene its first frames before anything is written
        // into it. A failed ASSERT in this helper leaves the helper but not the test that called
        // it, so later failures of the same test may be mere consequences.
        engine::SceneManager::LoadScene("TestResult");
        Step(0.02f, 2);
        ASSERT_NE(S_PopUpController::Instance(), nullptr);
        // The pop-up has to be closed at this point, otherwise a later check that it is open would
        // say nothing about Open.
        ASSERT_FALSE(popUp->gameObject()->activeSelf());
        ui->isTutorial = tutorial;
        // The flow takes the game's totals as it takes a resumed game's.
        OncePopColorBlockCount colours;
        // All five colours are entered, zeros too, so the flow has a count to look up for
        // whichever colour the daily kinds ask for.
        colours.TryAdd(BlockType::Blue, SecureInt(game.blue));
        colours.TryAdd(BlockType::Red, SecureInt(game.red));
        colours.TryAdd(BlockType::Yellow, SecureInt(game.yellow));
        colours.TryAdd(BlockType::Green, SecureInt(game.green));
        colours.TryAdd(BlockType::Purple, SecureInt(game.purple));
        flow->LoadStage(OnGoingOnceGame(0, game.score, {}, {}, game.popBlockCount,
                                        std::move(colours), game.coin, game.key));
        // This sets the amount and does not add to it: every Load starts from exactly the given
        // number of keys, while coins carry over from one case of a test to the next.
        world.user().assetData->SetAssetAmount(AssetType::Key, keys);
        world.user().dailyAchievementData->dailyAchievementList = std::move(today);
        // The unfinished game is stored as well, so a test can tell whether saving the result
        // removed it. The assertion below makes sure there is something to remove.
        world.user().onGoingOnceGameData->SaveOnGoingGame(
            OnGoingOnceGame(0, game.score, {}, {}, game.popBlockCount, {}, game.coin, game.key));
        ASSERT_TRUE(world.user().onGoingOnceGameData->IsHaveOnGoingGame());
        // The load emptied the facade's hooks: watch the batches sent from here on.
        batches.clear();
        world.facade->loadingCoverOn.Subscribe(
            [this] { batches.push_back(world.facade->SaveTargetData()); });
        // Counted after the fixture's own subscription, so that one is part of the baseline and
        // CoverHooksGone notices only hooks added later.
        coverHooks = world.facade->loadingCoverOn.size();
        coverOffHooks = world.facade->loadingCoverOff.size();
    }

    // Runs whole frames, so the time that passes is dt times frames: Step(0.1f, 30) is 3 seconds.
    // With a dt of 0 frames pass but no time does.
    void Step(float dt, int frames) {
        for (int i = 0; i < frames; ++i)
            world.driver().Step(dt);
    }
    // Opening starts the save by itself. After Settle the request has been answered, but no reveal
    // time has been stepped, so tests can look at the state in between.
    void Open() {
        S_PopUpController::Instance()->OpenPopUp("GameResult");
        ASSERT_TRUE(world.Settle());
    }
    // Opened, saved and revealed.
    void Shown(const Game& game, int keys = 0, bool tutorial = false) {
        // The three seconds of frames at the end outlast the reveal, so the buttons have their
        // full size when a test starts pressing them.
        Load(game, keys, tutorial);
        Open();
        ASSERT_TRUE(popUp->IsResultSaved());
        Step(0.1f, 30);
    }
    template <EVENT_TYPE E> void Post(const EventParam_t<E>& param) {
        EventManager::Instance()->PostNotification<E>(nullptr, param);
    }
    // Plays the part of a finished video: it posts the completion event and waits for the save
    // that may follow. The type tells the pop-up whether the video was watched for its own reward.
    void Reward(RewardAdsType type = RewardAdsType::AddictionalGameReward) {
        Post<EVENT_TYPE::COMPLETE_REWARD_ADS>(type);
        ASSERT_TRUE(world.Settle());
    }
    // The pop-up may hook the loading cover while a save runs. A hook left behind after success or
    // failure would fire again on the next save, so both counts must be back at the values noted
    // in Load.
    bool CoverHooksGone() const {
        return world.facade->loadingCoverOn.size() == coverHooks &&
               world.facade->loadingCoverOff.size() == coverOffHooks;
    }
    int Coins() { return world.user().assetData->nowCoin; }
    int Keys() { return world.user().assetData->nowKey; }
    int Hearts() { return world.user().assetData->nowHeart; }
    // Reads the stored record, not the player object, so it shows what a batch really wrote.
    Json Stored(const std::string& key) { return world.Read(world.UserPath(key)); }
    int Progress(AchievementKind kind) {
        return world.data->achievementList.Find(kind)->NowProcessValue();
    }
    void SetProgress(AchievementKind kind, int index, int value) {
        // Sets the step index as well as the value inside that step, so a test can check that
        // progress is added within the step without moving the index.
        world.data->achievementList.Find(kind)->SetNowProcess(index, value);
    }
    // Names of the attribution events logged so far.
    static std::vector<std::string> Events() {
        // Other kinds of log entries are left out, so a count of names is a count of events.
        std::vector<std::string> names;
        for (const auto& r : attribution::AttributionService::Current().ReadLog())
            if (r.kind == "event")
                names.push_back(r.name);
        return names;
    }
    static int CountEvent(const std::string& name) {
        const auto names = Events();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
    // Presses by calling onClick directly, after checking that the button is interactable and
    // active. It looks at no cover lying above the button; tests that care about covering use
    // engine::ui::TapButton instead. False means the press was not possible.
    bool Tap(const engine::Ref<engine::Transform>& button) {
        auto* b = button ? button->gameObject()->GetComponent<engine::Button>() : nullptr;
        if (!b || !b->IsInteractable() || !b->gameObject()->activeInHierarchy())
            return false;
        b->onClick.Invoke();
        return true;
    }

    RecordWorld world{At(2025, 3, 5, 12, 0, 0)};
    bool online = true;
    int onceLoads = 0;
    int lobbyLoads = 0;
    // One entry for each time the loading cover went on since the last clear, whether or not the
    // batch was accepted.
    std::vector<Json> batches;
    std::size_t coverHooks = 0;
    std::size_t coverOffHooks = 0;
    // Objects of the current scene, set by Build. The fixture does not own them.
    UI_PopUp_GameResult* popUp = nullptr;
    UI_PopUp_ButtonNotice* notice = nullptr;
    S_LoadingPanelController* loading = nullptr;
    S_FlowController_OnceGame* flow = nullptr;
    S_UIController_OnceGame* ui = nullptr;
};

// ---- the result batch ---------------------------------------------------------------------

TEST_F(GameResultTest, ResultGoesAsOneBatchOfWhatTheGameChanged) {
    // Each case gives the totals, the daily kinds of the day and the exact set of keys the batch
    // may contain, so an extra write fails the test just as a missing one does.
    struct Case {
        const char* name;
        Game game;
        std::vector<AchievementKind> today;
        std::vector<std::string> keys; // of the one batch, sorted
        bool newRecord;
    };
    using K = AchievementKind;
    const std::vector<K> usual{K::PlayMainGame, K::BlockPop, K::GreemBlockSameTimePop, K::EditRoom};
    const Case cases[] = {
        {"score equal to the best",
         {1000, 700, 2, 55, 30, 0, 0, 12, 0},
         usual,
         {"achievement/a4", "achievement/a5", "achievement/a7", "coin", "key"},
         false},
        {"one point more is a new record",
         {1001, 700, 2, 55, 30, 0, 0, 12, 0},
         usual,
         {"achievement/a4", "achievement/a5", "achievement/a7", "bestScore", "coin", "key"},
         true},
        {"no daily kind of the game today, no coins",
         {900, 0, 0, 40, 3, 3, 3, 3, 3},
         {K::ClearQuest, K::EditRoom},
         {"coin", "key"},
         false},
        {"the first colour kind found counts its own colour only",
         {900, 10, 1, 40, 5, 7, 0, 0, 9},
         {K::RedBlockSameTimePop, K::PurpleBlockSameTimePop, K::ClearQuest},
         {"achievement/a0", "coin", "key"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for every case because the second one raises the best score to 1001. The
        // limits are 1000, which is no record, and 1001, which is.
        world.user().SetTopScore(1000);
        // Every kind starts at step 1 with value 3, including those not among today's kinds, so a
        // wrongly counted kind would differ from 3.
        for (K kind : {K::PlayMainGame, K::BlockPop, K::GreemBlockSameTimePop,
                       K::RedBlockSameTimePop, K::PurpleBlockSameTimePop})
            SetProgress(kind, 1, 3);
        // Read before the game's coins are added. The amount grows from case to case, so the
        // expected sum has to start from the current one.
        const int coins = Coins();
        Load(c.game, 4, false, c.today);
        Open();

        ASSERT_EQ(batches.size(), 1u);
        // Coin and key are expected even in the case that earned none of either, so the batch
        // carries the totals whether or not they changed.
        EXPECT_EQ(world.Keys(batches[0]), c.keys);
        EXPECT_TRUE(popUp->IsResultSaved());
        EXPECT_TRUE(popUp->isNowOpen);
        EXPECT_EQ(popUp->IsBestScore(), c.newRecord);
        // A tied score leaves the old best in place, shown as "1,000"; one point more shows
        // "1,001".
        EXPECT_EQ(popUp->bestScoreText->text, c.newRecord ? "1,001" : "1,000");
        EXPECT_EQ(world.user().topScore, c.newRecord ? 1001 : 1000);
        EXPECT_EQ(Coins(), coins + c.game.coin);
        EXPECT_EQ(Keys(), 4 + c.game.key);
        // The batch holds the new total and not the gain: with 700 coins earned, the stored value
        // is the old amount plus 700.
        EXPECT_EQ(Stored("coin"), Json(coins + c.game.coin));
        EXPECT_EQ(Stored("key"), Json(4 + c.game.key));
        EXPECT_FALSE(world.user().onGoingOnceGameData->IsHaveOnGoingGame());
        EXPECT_TRUE(CoverHooksGone());

        auto has = [&](K kind) {
            return std::find(c.today.begin(), c.today.end(), kind) != c.today.end();
        };
        // One finished game counts as one play, so 3 becomes 4 if the kind is among today's and
        // stays 3 otherwise.
        EXPECT_EQ(Progress(K::PlayMainGame), has(K::PlayMainGame) ? 4 : 3);
        // Block pops count by the number of blocks: 3 + 55 = 58 in the first two cases.
        EXPECT_EQ(Progress(K::BlockPop), has(K::BlockPop) ? 3 + c.game.popBlockCount : 3);
        EXPECT_EQ(Progress(K::GreemBlockSameTimePop),
                  has(K::GreemBlockSameTimePop) ? 3 + c.game.green : 3);
        EXPECT_EQ(Progress(K::RedBlockSameTimePop),
                  has(K::RedBlockSameTimePop) ? 3 + c.game.red : 3);
        // The last case has both red and purple among today's kinds, with 7 and 9 blocks. Red goes
        // from 3 to 10 while purple stays at 3, so the 9 purple blocks are not counted anywhere.
        EXPECT_EQ(Progress(K::PurpleBlockSameTimePop), 3) << "only one colour kind counts";
        if (has(K::BlockPop)) {
            const Json stored = Stored("achievement/a5");
            EXPECT_EQ(stored["nowProcessIndex"], Json(1)) << "the step stays";
            EXPECT_EQ(stored["nowProcessValue"], Json(3 + c.game.popBlockCount));
        }
    }
}

TEST_F(GameResultTest, TextsAndRevealFollowTheRecordBranch) {
    // Both branches run in one test, so the best score is set back to 1000 before each of them.
    for (bool record : {false, true}) {
        SCOPED_TRACE(record ? "new record" : "no record");
        world.user().SetTopScore(1000);
        Game game;
        game.score = record ? 12345 : 1000;
        Load(game);
        // Taken between Load and Open, because opening already saves the game's coins while the
        // counter must still show the amount from before.
        const std::string coins = std::to_string(Coins());
        Open();
        EXPECT_EQ(popUp->scoreText->text, record ? "12,345" : "1,000");
        EXPECT_EQ(popUp->scoreText_NotNewRecord->text, popUp->scoreText->text);
        EXPECT_EQ(popUp->coinText->text, "700");
        EXPECT_EQ(popUp->keyText->text, "2");
        EXPECT_EQ(popUp->heartAmountText->text, "5");
        EXPECT_EQ(popUp->coinAmountText->text, coins) << "the player's coins before the game's";
        EXPECT_EQ(popUp->adsRewardCoinMultiplyValueText->text, "3");
        // Settling the save must not start the reveal unseen: with no animation time stepped, the
        // button still has no width.
        EXPECT_EQ(popUp->lobbyButton->localScale().x, 0) << "collapsed until revealed";

        Step(0.1f, 30);
        // The two score texts hold the same string, and the branch decides which of them is
        // visible, so exactly one may be active.
        EXPECT_EQ(popUp->newRecordPanel->gameObject()->activeSelf(), record);
        EXPECT_EQ(popUp->scoreTextTrnas->gameObject()->activeSelf(), record);
        EXPECT_EQ(popUp->scoreTextTrnas_notNewRecord->gameObject()->activeSelf(), !record);
        for (auto* t : {popUp->topHeaderTrans.get(), popUp->bestScoreTextTrans.get(),
                        popUp->rewardListTrans.get(), popUp->retryButton.get(),
                        popUp->adsButton.get(), popUp->lobbyButton.get(), popUp->heartObject.get()})
            EXPECT_FLOAT_EQ(t->localScale().y, 1) << t->gameObject()->name();
        EXPECT_TRUE(popUp->rewardListLayoutGroup->enabled());
        EXPECT_FALSE(popUp->tutorialPanel->activeSelf());
        // The glow turns clockwise at 10 degrees a second.
        const float z = popUp->newRecordBackEffectTrans->localEulerAngles().z;
        // Ten steps of 0.1 s make one second, which means 10 degrees. Adding 360 before the
        // remainder handles a turn through zero: from 5 to 355 degrees gives 5 - 355 + 360 = 10.
        Step(0.1f, 10);
        const float turned =
            std::fmod(z - popUp->newRecordBackEffectTrans->localEulerAngles().z + 360.0f, 360.0f);
        EXPECT_NEAR(turned, 10.0f, 0.01f);
    }
}

TEST_F(GameResultTest, FailedBatchLeavesEverythingAndTryAgainSendsTheSameBatch) {
    // A best of 500 makes the default score of 1000 a record, so the batch also has a best score
    // that a refusal must leave unchanged.
    world.user().SetTopScore(500);
    SetProgress(AchievementKind::PlayMainGame, 0, 2);
    Game game;
    Load(game, 3);
    const int coins = Coins();
    const int plays = CountEvent("Play_Count");

    // Twice refused: each time nothing changes and the notice comes back.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // The refusal covers one batch, so it is ordered again for the second attempt.
        world.FailNextBatch();
        if (attempt == 0)
            Open();
        else {
            // The notice's button is the retry: it sends the saved result again without a new
            // opening of the pop-up.
            notice->ClickButton();
            ASSERT_TRUE(world.Settle());
        }
        // A refused batch is still recorded, because recording happens when the cover goes on and
        // not when the answer comes.
        EXPECT_EQ(batches.size(), static_cast<std::size_t>(attempt + 1));
        EXPECT_FALSE(popUp->IsResultSaved());
        EXPECT_FALSE(popUp->IsSavingResult());
        EXPECT_FALSE(popUp->isNowOpen);
        EXPECT_FALSE(popUp->gameObject()->activeSelf());
        // Memory, storage and the unfinished game are all checked, since a refusal must not leave
        // the player with a reward that was never stored.
        EXPECT_EQ(Coins(), coins);
        EXPECT_EQ(Keys(), 3);
        EXPECT_EQ(world.user().topScore, 500);
        EXPECT_EQ(Progress(AchievementKind::PlayMainGame), 2);
        EXPECT_EQ(Stored("coin"), Json(coins));
        EXPECT_TRUE(world.user().onGoingOnceGameData->IsHaveOnGoingGame());
        // The play event belongs to the saved result. Logged on every attempt, one game would
        // count as three plays here.
        EXPECT_EQ(CountEvent("Play_Count"), plays);
        EXPECT_TRUE(CoverHooksGone());
        // The notice needs a few frames after the refusal before it counts as open.
        Step(0.1f, 3);
        EXPECT_TRUE(notice->isNowOpen);
        EXPECT_EQ(notice->contentText->text, "T:결과저장실패텍스트");
        EXPECT_EQ(notice->buttonText->text, "T:재시도");
    }
    // A second opening while the result waits for its retry sends nothing.
    S_PopUpController::Instance()->OpenPopUp("GameResult");
    ASSERT_TRUE(world.Settle());
    // Two batches so far, one from each refused attempt; the extra opening adds none, so the
    // pending result cannot be sent twice side by side.
    EXPECT_EQ(batches.size(), 2u);

    notice->ClickButton();
    ASSERT_TRUE(world.Settle());
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(world.Keys(batches[2]),
              (std::vector<std::string>{"achievement/a4", "achievement/a5", "achievement/a7",
                                        "bestScore", "coin", "key"}));
    // Equal values show that the totals are not built up again on each attempt. Added three times,
    // the coins would have grown by 2100 instead of 700.
    for (const char* key : {"coin", "key", "achievement/a7"})
        EXPECT_EQ(batches[2][world.UserPath(key)], batches[0][world.UserPath(key)]) << key;
    EXPECT_TRUE(popUp->IsResultSaved());
    EXPECT_TRUE(popUp->isNowOpen);
    EXPECT_EQ(Coins(), coins + 700) << "added once";
    // 3 keys held and 2 from the game.
    EXPECT_EQ(Keys(), 5);
    EXPECT_EQ(Stored("coin"), Json(coins + 700));
    EXPECT_EQ(Stored("bestScore"), Json(1000));
    EXPECT_EQ(Progress(AchievementKind::PlayMainGame), 3);
    EXPECT_FALSE(world.user().onGoingOnceGameData->IsHaveOnGoingGame());
    EXPECT_EQ(CountEvent("Play_Count"), plays + 1);
    EXPECT_TRUE(CoverHooksGone());
}

// The retry of a failed batch cannot be put away: the player would be left on the ended
// board with nothing to press. Neither its close button nor the back key ends it.
TEST_F(GameResultTest, TheRetryOfAFailedBatchEndsOnlyByRetrying) {
    const char* const ways[] = {"close button", "back key"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        Load(Game{});
        world.FailNextBatch();
        Open();
        Step(0.1f, 3);
        ASSERT_TRUE(notice->isNowOpen);
        // Comparing pointers is enough, because way is copied from this very array.
        if (way == ways[0]) {
            EXPECT_EQ(engine::ui::FindButton("Canvas/PopUps/ButtonNotice/Panel/CloseButton"),
                      nullptr)
                << "the retry offers a close";
            // The button is not offered, so the close is called directly to show that the notice
            // refuses it by itself too.
            notice->ClickClosePopUp();
        } else {
            engine::Input::KeyPress(engine::KeyCode::Escape);
            // The key is held for one frame, so the press is there while that frame reads its
            // input, and then released so that it does not stay down for later frames.
            Step(0.02f, 1);
            engine::Input::KeyRelease(engine::KeyCode::Escape);
        }
        Step(0.1f, 5);
        EXPECT_TRUE(notice->isNowOpen);
        EXPECT_TRUE(notice->gameObject()->activeSelf());
        // The attempt to close must not count as a retry either: the refused batch is still the
        // only one.
        EXPECT_EQ(batches.size(), 1u);
        EXPECT_TRUE(world.user().onGoingOnceGameData->IsHaveOnGoingGame());

        notice->ClickButton();
        ASSERT_TRUE(world.Settle());
        EXPECT_EQ(batches.size(), 2u);
        EXPECT_TRUE(popUp->IsResultSaved());
        EXPECT_FALSE(notice->isNowOpen);
    }
}

// ---- rewarded video -----------------------------------------------------------------------

TEST_F(GameResultTest, VideoRewardCountsTheGameCoinsThreeTimesAndAddsAKey) {
    Shown(Game{});
    const int coins = Coins();
    const int keys = Keys();
    // Drops the batch of the result itself, so that the counts below concern the video alone.
    batches.clear();
    Reward();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(world.Keys(batches[0]), (std::vector<std::string>{"coin", "key"}));
    // The game's 700 coins were already saved on opening. Three times 700 is 2100, so the video
    // adds the missing 1400.
    EXPECT_EQ(Coins(), coins + 1400);
    EXPECT_EQ(Keys(), keys + 1);
    EXPECT_EQ(Stored("coin"), Json(coins + 1400));
    EXPECT_TRUE(popUp->IsAdsRewardGranted());
    EXPECT_FALSE(popUp->adsButton->gameObject()->GetComponent<engine::Button>()->interactable());
    EXPECT_TRUE(CoverHooksGone());

    // 0.1 s of growing, then 1 s of counting: 700 up to 2100, and 2 up to 3 keys.
    std::vector<int> shown;
    for (int i = 0; i < 12; ++i) {
        Step(0.1f, 1);
        shown.push_back(std::stoi(popUp->coinText->text));
    }
    // Sampled after every step, because the count-up must not fall back at any point. shown[5] is
    // the value after 0.6 s, in the middle of the counting.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GT(shown[5], 700);
    EXPECT_LT(shown[5], 2100);
    EXPECT_EQ(shown.back(), 2100);
    EXPECT_EQ(popUp->keyText->text, "3");
    EXPECT_FLOAT_EQ(popUp->coinText->transform()->localScale().x, 1.1f);
    EXPECT_FLOAT_EQ(popUp->keyText->transform()->localScale().x, 1.1f);
    EXPECT_EQ(popUp->gainCoinAmount, 700) << "the game's own amount stays";

    // Granted once per card.
    Reward();
    // The second completion event sends no batch at all, so a repeated event cannot pay the reward
    // again.
    EXPECT_EQ(batches.size(), 1u);
    EXPECT_EQ(Coins(), coins + 1400);
}

TEST_F(GameResultTest, VideoRewardOfAnotherScreenOfflineOrUnsavedGrantsNothing) {
    Game noCoins;
    noCoins.coin = 0;
    Shown(noCoins);
    const int coins = Coins();
    const int keys = Keys();
    batches.clear();

    online = false;
    // Without a network the reward asks for the no-internet notice and sends nothing.
    Reward();
    EXPECT_TRUE(loading->IsNoInternetWanted());
    online = true;
    // A finished video of another type is ignored even though the network is back.
    Reward(RewardAdsType::Empty);
    EXPECT_TRUE(batches.empty());
    EXPECT_EQ(Coins(), coins);

    world.FailNextBatch();
    Reward();
    EXPECT_EQ(batches.size(), 1u);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(Keys(), keys);
    // The refused save must leave the reward open: the button stays usable and the next completion
    // event can still grant it, as the end of this test shows.
    EXPECT_FALSE(popUp->IsAdsRewardGranted());
    EXPECT_TRUE(popUp->adsButton->gameObject()->GetComponent<engine::Button>()->interactable());
    EXPECT_TRUE(CoverHooksGone());
    Step(0.1f, 15);
    EXPECT_EQ(popUp->keyText->text, "2") << "no count-up for a failed save";

    // A game without coins: the video adds no coins and one key.
    Reward();
    EXPECT_EQ(batches.size(), 2u);
    // Three times 0 is still 0, so the key is the whole reward and the coin text stays at "0".
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(Keys(), keys + 1);
    Step(0.1f, 15);
    EXPECT_EQ(popUp->coinText->text, "0");
    EXPECT_EQ(popUp->keyText->text, "3");
}

// ---- retry --------------------------------------------------------------------------------

TEST_F(GameResultTest, RetryWithoutNetworkOrHeartOrSavedHeartChangesNothing) {
    struct Case {
        const char* name;
        bool online;
        int hearts;
        bool failSave;
        bool buyHeart;
        std::size_t batches;
    };
    // The last column tells how far a press gets: offline and with no heart it stops before a
    // batch is sent, and with a refused save one batch goes out but the heart stays.
    const Case cases[] = {
        {"offline", false, 3, false, false, 0},
        {"no heart", true, 0, false, true, 0},
        {"heart save refused", true, 3, true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Five hearts while the pop-up opens, so its text reads "5". The case's own amount is set
        // afterwards without an update event, which is why the text still reads "5" at the end.
        world.user().assetData->SetAssetAmount(AssetType::Heart, 5);
        Shown(Game{});
        world.user().assetData->SetAssetAmount(AssetType::Heart, c.hearts);
        online = c.online;
        batches.clear();
        if (c.failSave)
            world.FailNextBatch();
        EXPECT_TRUE(Tap(popUp->retryButton));
        ASSERT_TRUE(world.Settle());
        // Back online before the next case, which has to save its result when it opens.
        online = true;
        EXPECT_EQ(batches.size(), c.batches);
        EXPECT_EQ(Hearts(), c.hearts);
        EXPECT_EQ(S_PopUpController::Instance()->IsNowOpen("BuyHeart"), c.buyHeart);
        EXPECT_FALSE(popUp->IsPayingHeart());
        EXPECT_TRUE(CoverHooksGone());
        // Two seconds is longer than a paid retry takes to load the game, so a load started by
        // mistake would have been counted by now.
        Step(0.1f, 20);
        EXPECT_EQ(onceLoads, 0);
        EXPECT_FALSE(popUp->coverImage->activeSelf());
        EXPECT_EQ(popUp->heartAmountText->text, "5");
    }
}

TEST_F(GameResultTest, HeartsBoughtMeanwhileShowAtOnce) {
    Shown(Game{});
    world.user().assetData->SetAssetAmount(AssetType::Heart, 9);
    // An update for coins must not refresh the hearts: the amount is already 9, yet the text stays
    // at "5" until the heart event arrives.
    Post<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(AssetType::Coin);
    EXPECT_EQ(popUp->heartAmountText->text, "5");
    Post<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(AssetType::Heart);
    EXPECT_EQ(popUp->heartAmountText->text, "9");
    EXPECT_EQ(popUp->heartAmountInOpenPopUp, 9);
}

TEST_F(GameResultTest, PaidRetrySpendsOneHeartAndReloadsTheGame) {
    Shown(Game{});
    // With a single heart a double payment would be easy to see, since nothing is left for a
    // second one.
    world.user().assetData->SetAssetAmount(AssetType::Heart, 1);
    Post<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(AssetType::Heart);
    const float heartY = popUp->useHeartIcon->localPosition().y;
    batches.clear();
    EXPECT_TRUE(Tap(popUp->retryButton));
    // The button still takes the press, but a payment is already under way, so one batch goes out
    // and one heart is spent.
    EXPECT_TRUE(Tap(popUp->retryButton)) << "a second press while paying";
    ASSERT_TRUE(world.Settle());
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(Hearts(), 0);
    EXPECT_EQ(Stored("heart"), Json(0));
    EXPECT_TRUE(CoverHooksGone());
    EXPECT_EQ(popUp->heartAmountText->text, "0");
    EXPECT_TRUE(popUp->coverImage->activeSelf());

    Step(0.1f, 9); // the heart flies up and fades
    // After 0.9 s the icon has risen by more than 50 and begun to fade, and the game is not loaded
    // yet; 0.3 s later it is.
    EXPECT_GT(popUp->useHeartIcon->localPosition().y, heartY + 50);
    EXPECT_LT(popUp->useHeartIcon->gameObject()->GetComponent<engine::Image>()->color.a, 1);
    EXPECT_EQ(onceLoads, 0);
    Step(0.1f, 3);
    EXPECT_EQ(onceLoads, 1) << "no fade in this scene: the load follows at once";
    EXPECT_EQ(Hearts(), 0);
}

// ---- the way to the lobby -----------------------------------------------------------------

TEST_F(GameResultTest, KeyGaugeShowsKeysAgainstTheQuestPrice) {
    struct Case {
        int keys;
        bool shown;
        float width; // of the full width
        const char* text;
    };
    // The full gauge stands for 10 keys. 4 keys give 0.4 of the width, and 15 keep the full width
    // while the text still says "15/10". With none the gauge is hidden.
    const Case cases[] = {{0, false, 0, "0/10"}, {4, true, 0.4f, "4/10"}, {15, true, 1, "15/10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Load(Game{}, c.keys);
        // Opening has already saved the game's 2 keys, but the gauge shows the keys from before:
        // with 4 held it reads "4/10" and not "6/10".
        Open();
        ASSERT_GT(popUp->firstKeyGaugeWidth, 0);
        EXPECT_EQ(popUp->keyAmountGauge->gameObject()->activeSelf(), c.shown);
        EXPECT_FLOAT_EQ(popUp->keyAmountGauge->rectTransform()->sizeDelta().x,
                        popUp->firstKeyGaugeWidth * c.width);
        EXPECT_EQ(popUp->keyAmountText->text, c.text);
    }
}

TEST_F(GameResultTest, LobbyFliesTheIconsCountsUpAndLoadsTheLobby) {
    Shown(Game{}, 6);
    Reward();
    Step(0.1f, 15);
    // 100000 coins at the start, 700 from the game and 1400 from the video; the keys are 6 + 2 + 1
    // = 9.
    ASSERT_EQ(Coins(), 100000 + 2100);
    ASSERT_EQ(Keys(), 9);
    for (engine::Graphic* g :
         popUp->gainShowPanel->gameObject()->GetComponentsInChildren<engine::Graphic>(true))
        ASSERT_EQ(g->color.a, 0) << "counters hidden until the way out";

    // Goes by the button's path in the scene, so the cover matters: once it is up, the same kind
    // of tap on the retry button fails.
    EXPECT_TRUE(engine::ui::TapButton("Canvas/PopUps/GameResult/Panel/LobbyButton"));
    EXPECT_TRUE(popUp->coverImage->activeSelf());
    EXPECT_FALSE(engine::ui::TapButton("Canvas/PopUps/GameResult/Panel/RetryButton"))
        << "covered on the way out";
    Step(0.1f, 5);
    for (engine::Graphic* g :
         popUp->gainShowPanel->gameObject()->GetComponentsInChildren<engine::Graphic>(true))
        EXPECT_FLOAT_EQ(g->color.a, 1) << g->gameObject()->name();
    // Half a second in, the icons are still flying and the counter shows the coins from before the
    // game. It starts counting when they have arrived.
    EXPECT_EQ(popUp->assetGainShowPool->countActive(), 15);
    EXPECT_EQ(popUp->coinAmountText->text, "100000");

    Step(0.1f, 14); // 0.8 s of flight, then 0.5 s of counting
    EXPECT_EQ(popUp->coinAmountText->text, "102100");
    EXPECT_EQ(popUp->keyAmountText->text, "9/10");
    EXPECT_FLOAT_EQ(popUp->keyAmountGauge->rectTransform()->sizeDelta().x,
                    popUp->firstKeyGaugeWidth * 0.9f);
    // The counting is done but the lobby must not load yet, so the player gets to see the final
    // numbers.
    EXPECT_EQ(lobbyLoads, 0);
    Step(0.1f, 6);
    // Two frames without time let a requested load happen without moving the animations on.
    Step(0.0f, 2);
    EXPECT_EQ(lobbyLoads, 1);
    EXPECT_EQ(CountEvent("Tutorial_Home"), 0);
}

TEST_F(GameResultTest, TutorialGameShowsItsLobbyWayAndSendsNoPlayEvent) {
    const int plays = CountEvent("Play_Count");
    Load(Game{}, 0, true);
    Open();
    ASSERT_TRUE(popUp->IsResultSaved());
    EXPECT_TRUE(popUp->tutorialGoLobbyPanel->activeSelf());
    // The result of a tutorial game is saved like any other, but the play event is left out.
    EXPECT_EQ(CountEvent("Play_Count"), plays);

    // The tutorial panel comes later than the reveal: it is still hidden after 1.2 s and shown by
    // 2 s, with its cover at 0.4 opacity.
    Step(0.1f, 12); // the reveal's end
    EXPECT_FALSE(popUp->tutorialPanel->activeSelf());
    Step(0.1f, 8);
    EXPECT_TRUE(popUp->tutorialPanel->activeSelf());
    EXPECT_FLOAT_EQ(popUp->tutorialCoverImage->color.a, 0.4f);

    auto* button = popUp->tutorialGoLobbyPanel->transform()->Find("TutorialLobbyButton");
    ASSERT_NE(button, nullptr);
    // The button is called directly, so this checks what the press does and not whether the
    // tutorial cover lets a tap through.
    button->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(popUp->tutorialGoLobbyPanel->activeSelf());
    // The event belongs to this button; the ordinary way to the lobby sends none.
    EXPECT_EQ(CountEvent("Tutorial_Home"), 1);
    Step(0.1f, 25);
    Step(0.0f, 2);
    EXPECT_EQ(lobbyLoads, 1);
}

} // namespace
