/*
 * Drives the two pop-ups that end a quest, the cleared one and the failed one, against a simulated
 * backend and checks the order of saving and showing. The fixture signs a player in, builds the
 * pop-up layer inside a registered scene and records the data of each save as the loading cover
 * comes on. A test opens a pop-up by id, looks at it while the save is pending, then lets the
 * world settle and compares the pop-up, the player in memory and the stored record. A refusal has
 * to be armed before the action that saves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/player/C_AssetData.h"
#include "game/player/RecordWorld.h"
#include "game/puzzle/modes/quest/UI_PopUp_GameOver.h"
#include "game/puzzle/modes/quest/UI_PopUp_QuestClear.h"

namespace {

using recordtest::At;
using recordtest::Json;
using recordtest::RecordWorld;

// The quest scene's end pop-ups over a pop-up layer with "ButtonNotice", a stand-in
// "GainReward" and the loading cover, on a signed-in new player.
class QuestEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        Translate::SetTranslator([](std::string_view key) {
            // This key gets a text with the placeholder twice, so the test sees both replaced: 500
            // coins must read "You got 500 coins (500)". Other keys come back with "T:" in front.
            return key == "미션실패코인획득텍스트" ? std::string("You got &x coins (&x)")
                                                   : "T:" + std::string(key);
        });
        // The player is created and settled before the scene loads, so the pop-ups are built for a
        // user who already exists.
        world.user().NewUser(nullptr);
        ASSERT_TRUE(world.Settle());
        engine::SceneManager::RegisterScene("TestQuestEnd", [this](engine::Scene) { Build(); });
        engine::SceneManager::LoadScene("TestQuestEnd");
        Step(0.02f, 2);
        // The load emptied the facade's hooks: watch the batches sent from here on.
        world.facade->loadingCoverOn.Subscribe(
            [this] { batches.push_back(world.facade->SaveTargetData()); });
        // Counted after the test's own subscription, so the baseline includes it. A larger count
        // later means a pop-up left its hook behind.
        coverHooks = world.facade->loadingCoverOn.size();
    }
    // The translator is static and would otherwise stay in place for the tests that run next.
    void TearDown() override { Translate::SetTranslator(nullptr); }

    void Build() {
        auto* canvasGo = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvasGo->AddComponent<engine::Canvas>();
        auto* popUps =
            engine::GameObject::CreateWith<engine::RectTransform>("PopUps", canvasGo->transform());
        static_cast<engine::RectTransform*>(popUps->transform())->Stretch();
        popUps->AddComponent<S_PopUpController>();
        clear = UI_PopUp_QuestClear::Create(popUps->transform());
        over = UI_PopUp_GameOver::Create(popUps->transform());
        // Counts the request instead of loading a scene, so the lobby button can be tested alone.
        over->goLobby = [this] { ++lobbyCalls; };
        auto* reward = engine::GameObject::Create("GainReward", popUps->transform());
        reward->AddComponent<UI_PopUp>()->popUpId = "GainReward";
        notice = UI_PopUp_ButtonNotice::Create(popUps->transform());
        S_LoadingPanelController::Create(canvasGo->transform());
    }

    void Step(float dt, int frames) {
        for (int i = 0; i < frames; ++i)
            world.driver().Step(dt);
    }
    // Returns with the save already answered, so a test that looks at the pending state calls
    // OpenPopUp itself. A failed ASSERT leaves just this helper, not the calling test.
    void Open(const char* id) {
        S_PopUpController::Instance()->OpenPopUp(id);
        ASSERT_TRUE(world.Settle());
    }
    void Today(std::vector<AchievementKind> kinds) {
        world.user().dailyAchievementData->dailyAchievementList = std::move(kinds);
    }
    C_AchievementData& ClearQuest() {
        return *world.data->achievementList.Find(AchievementKind::ClearQuest);
    }
    bool GainRewardOpen() const { return S_PopUpController::Instance()->IsNowOpen("GainReward"); }
    bool CoverHooksGone() const { return world.facade->loadingCoverOn.size() == coverHooks; }
    int Coins() { return world.user().assetData->nowCoin; }

    RecordWorld world{At(2025, 3, 5, 12, 0, 0)};
    UI_PopUp_QuestClear* clear = nullptr;
    UI_PopUp_GameOver* over = nullptr;
    UI_PopUp_ButtonNotice* notice = nullptr;
    std::vector<Json> batches;
    std::size_t coverHooks = 0;
    int lobbyCalls = 0;
};

TEST_F(QuestEndTest, ClearCountsTodaysQuestThenRevealsTheRewardButton) {
    struct Case {
        const char* name;
        bool inToday;
        bool fail;
        int storedValue; // the achievement's value afterwards
    };
    const Case cases[] = {
        {"not in today's set: no write, reveal at once", false, false, 2},
        {"in today's set: 2 becomes 3, then the reveal", true, false, 3},
        {"the count's save fails: the reveal comes all the same", true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one player, so each starts again from index 1, value 2. Without this the
        // 3 written by the second case would carry into the third.
        ClearQuest().SetNowProcess(1, 2);
        Today(c.inToday ? std::vector<AchievementKind>{AchievementKind::EditRoom,
                                                       AchievementKind::ClearQuest}
                        : std::vector<AchievementKind>{AchievementKind::EditRoom});
        batches.clear();
        if (c.fail)
            world.FailNextBatch();
        S_PopUpController::Instance()->OpenPopUp("QuestClear");
        EXPECT_TRUE(clear->isNowOpen);
        // Read before the world settles: with the quest in today's set a save is still pending,
        // otherwise there is nothing to wait for.
        EXPECT_EQ(clear->IsRevealed(), !c.inToday) << "the reveal waits for the save";
        ASSERT_TRUE(world.Settle());
        EXPECT_TRUE(clear->IsRevealed());
        // The batch is recorded when the cover comes on, before the answer is known, so the
        // refused save counts as one too.
        ASSERT_EQ(batches.size(), c.inToday ? 1u : 0u);
        if (c.inToday && !c.fail) {
            EXPECT_EQ(world.Keys(batches[0]), std::vector<std::string>{"achievement/a6"});
            const Json stored = world.Read(world.UserPath("achievement/a6"));
            EXPECT_EQ(stored["nowProcessValue"], Json(3));
            EXPECT_EQ(stored["nowProcessIndex"], Json(1));
        }
        // After a refusal the value in memory must still be 2, so the count is not kept when its
        // save was not.
        EXPECT_EQ(int(ClearQuest().NowProcessValue()), c.storedValue);

        // The reward button grows in; one press hands over to "GainReward" once.
        Step(0.1f, 12);
        EXPECT_FLOAT_EQ(clear->rewardButtonTrans->localScale().x, 1.0f);
        // The second call stands for a double press: the first has already closed this pop-up, and
        // the second must not disturb the open reward.
        clear->ClickReward();
        clear->ClickReward();
        EXPECT_TRUE(GainRewardOpen());
        EXPECT_FALSE(clear->isNowOpen);
        S_PopUpController::Instance()->ClosePopUp("GainReward");
        // Gives the closing pop-up half a second, so the next case opens on a quiet layer.
        Step(0.1f, 5);
    }
}

TEST_F(QuestEndTest, GameOverShowsOnceTheCoinsAreSaved) {
    // The grant is measured from the starting amount, so the test does not depend on what a new
    // player owns.
    const int coins = Coins();
    S_PopUpController::Instance()->OpenPopUp("GameOver");
    // Opening by id only starts the save here, and the pop-up shows itself once the save has
    // succeeded.
    EXPECT_FALSE(over->isNowOpen) << "hidden behind the cover while the coins are saved";
    EXPECT_TRUE(over->IsSaving());
    ASSERT_TRUE(world.Settle());
    EXPECT_TRUE(over->isNowOpen);
    EXPECT_EQ(over->gainCoinText->text, "You got 500 coins (500)");
    EXPECT_EQ(Coins(), coins + 500);
    EXPECT_EQ(world.Read(world.UserPath("coin")), Json(coins + 500));
    EXPECT_TRUE(CoverHooksGone());
    over->ClickGoLobby();
    EXPECT_EQ(lobbyCalls, 1);
}

// A failed coin save offers a retry that cannot be put away: its close and the back key
// leave it open, and its button stages the coins again.
TEST_F(QuestEndTest, GameOverRetriesAFailedSave) {
    const int coins = Coins();
    // Armed before opening, because opening is what sends the coins.
    world.FailNextBatch();
    Open("GameOver");
    Step(0.1f, 3);
    ASSERT_TRUE(notice->isNowOpen);
    EXPECT_FALSE(over->isNowOpen);
    // The refused grant must not stay in memory, or the retry would add a second 500 to it.
    EXPECT_EQ(Coins(), coins);
    EXPECT_TRUE(CoverHooksGone());
    EXPECT_EQ(engine::ui::FindButton("Canvas/PopUps/ButtonNotice/Panel/CloseButton"), nullptr)
        << "the retry offers a close";
    // The close is called directly even though no close button is found, to show that the notice
    // itself refuses it.
    notice->ClickClosePopUp();
    Step(0.1f, 5);
    EXPECT_TRUE(notice->isNowOpen) << "closed by its close";
    S_PopUpController::Instance()->ClosePopUpLastLayer(); // what the back key does
    Step(0.1f, 5);
    EXPECT_TRUE(notice->isNowOpen) << "closed by the back key";

    // A retry refused again brings the notice back.
    world.FailNextBatch();
    // This press sends the second attempt, so the refusal is armed just above it.
    notice->ClickButton();
    ASSERT_TRUE(world.Settle());
    Step(0.1f, 3);
    EXPECT_TRUE(notice->isNowOpen);
    EXPECT_FALSE(over->isNowOpen);

    notice->ClickButton();
    ASSERT_TRUE(world.Settle());
    EXPECT_TRUE(over->isNowOpen);
    // Three attempts were made and one succeeded, so the gain is 500 and not 1500.
    EXPECT_EQ(Coins(), coins + 500);
    EXPECT_EQ(world.Read(world.UserPath("coin")), Json(coins + 500));
    EXPECT_EQ(over->gainCoinText->text, "You got 500 coins (500)");
    // Opened again by id, nothing more is granted.
    S_PopUpController::Instance()->OpenPopUp("GameOver");
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(Coins(), coins + 500);
}

} // namespace
