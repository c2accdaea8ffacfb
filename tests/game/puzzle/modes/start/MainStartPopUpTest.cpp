/*
 * Runs the lobby's start pop-up against a simulated player record and checks what a press on start
 * spends, saves and loads. ClickMainGameStart() sends the heart save as a batch and Settle() waits
 * for its answer. Success lowers the hearts in memory, blocks the asset bar and loads "OnceGame" 2
 * s later, while failure leaves the pop-up open and the hearts as they were. The text tests give
 * the player furniture, reopen the pop-up and compare what it shows. Frame time moves through
 * Step() and the server clock through SetNow(), so a test that needs both has to advance both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/Application.h"
#include "engine/ui/Canvas.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/M_EventManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/lobby/assets/UI_AssetPanel.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_Inventory.h"
#include "game/player/RecordWorld.h"
#include "game/puzzle/modes/start/UI_PopUp_MainStart.h"

namespace {

using recordtest::At;
using recordtest::Json;
using recordtest::RecordWorld;

// A lobby with the start pop-up, a stand-in "BuyHeart", the loading cover and an asset
// bar, on a signed-in new player; "OnceGame" only records that it was loaded.
class MainStartTest : public ::testing::Test {
protected:
    // The order matters: the player is signed in before the lobby is built, and both scenes are
    // registered before LoadScene asks for one by name.
    void SetUp() override {
        // The "T:" prefix makes it visible which texts went through the translator.
        Translate::SetTranslator([](std::string_view key) { return "T:" + std::string(key); });
        // Reads the online field at the time of the call, so a test can cut the connection after
        // the lobby is built.
        engine::Application::service().SetReachabilityProbe([this] { return online; });
        world.user().NewUser(nullptr);
        ASSERT_TRUE(world.Settle());
        engine::SceneManager::RegisterScene("OnceGame", [this](engine::Scene) { ++onceLoads; });
        engine::SceneManager::RegisterScene("TestLobby", [this](engine::Scene) {
            auto* managers = engine::GameObject::Create("Managers");
            managers->AddComponent<M_EventManager>();
            auto* canvasGo = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
            canvasGo->AddComponent<engine::Canvas>();
            bar = UI_AssetPanel::Create(canvasGo->transform());
            auto* popUps = engine::GameObject::CreateWith<engine::RectTransform>(
                "PopUps", canvasGo->transform());
            popUps->AddComponent<S_PopUpController>();
            popUp = UI_PopUp_MainStart::Create(popUps->transform());
            popUp->assetPanel.Set(bar); // as the lobby's builder links it
            // A press without hearts opens this pop-up by its id. A bare UI_PopUp is enough to see
            // whether that happened.
            auto* buyGo = engine::GameObject::Create("BuyHeart", popUps->transform());
            auto* buy = buyGo->AddComponent<UI_PopUp>();
            buy->popUpId = "BuyHeart";
            loading = S_LoadingPanelController::Create(canvasGo->transform());
        });
        engine::SceneManager::LoadScene("TestLobby");
        // Gives the scene load and the start-up code of the new objects their frames before the
        // controller is used.
        Step(0.02f, 2);
        ASSERT_NE(S_PopUpController::Instance(), nullptr);
        S_PopUpController::Instance()->OpenPopUp("MainStart");
        Step(0.1f, 30); // the opening sequence has finished
        ASSERT_TRUE(popUp->isNowOpen);
        // The lobby's load emptied the facade's hooks; count the batches sent from here on.
        world.facade->loadingCoverOn.Subscribe([this] { ++sends; });
        // Taken after the counter above has subscribed, so the baseline includes it. A payment has
        // to bring both lists back to these sizes.
        coverHooks = world.facade->loadingCoverOn.size();
        coverOffHooks = world.facade->loadingCoverOff.size();
    }
    // The probe captures this fixture, so it must be removed before the fixture is destroyed; the
    // translator is global and would carry over into later tests.
    void TearDown() override {
        engine::Application::service().SetReachabilityProbe(nullptr);
        Translate::SetTranslator(nullptr);
    }

    // dt is the length of one frame in seconds. With 0 the frames run but timers stand still, so a
    // pending load can complete without time passing.
    void Step(float dt, int frames) {
        for (int i = 0; i < frames; ++i)
            world.driver().Step(dt);
    }
    // The hearts held in memory, as opposed to the saved value that world.Read() returns.
    int Hearts() { return world.user().assetData->nowHeart; }
    bool BuyHeartOpen() { return S_PopUpController::Instance()->IsNowOpen("BuyHeart"); }
    // Presses start and waits for the heart save to be answered.
    void PressAndSettle() {
        popUp->ClickMainGameStart();
        ASSERT_TRUE(world.Settle());
    }

    RecordWorld world{At(2025, 3, 5, 12, 0, 0)};
    bool online = true;
    int onceLoads = 0;
    // Goes up when the loading cover is switched on, which accompanies a batch being sent.
    int sends = 0;
    std::size_t coverHooks = 0;
    std::size_t coverOffHooks = 0;
    UI_PopUp_MainStart* popUp = nullptr;
    UI_AssetPanel* bar = nullptr;
    S_LoadingPanelController* loading = nullptr;
};

TEST_F(MainStartTest, OfflineOrWithoutHeartNothingIsSpent) {
    struct Case {
        const char* name;
        bool online;
        int hearts;
        bool buyHeartOpens;
    };
    // Being offline takes precedence over having no hearts: the second row gets the no-internet
    // notice and not "BuyHeart".
    const Case cases[] = {
        {"offline with hearts", false, 3, false},
        {"offline without hearts", false, 0, false},
        {"online without hearts", true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts with this pop-up closed, whatever an earlier row did.
        S_PopUpController::Instance()->ClosePopUp("BuyHeart");
        Step(0.1f, 5);
        online = c.online;
        // Changes the amount in memory and not in the record. The record therefore still holds the
        // 5 hearts of a new player, and any other value read below would mean that something was
        // saved.
        world.user().assetData->SetAssetAmount(AssetType::Heart, c.hearts);
        sends = 0;
        popUp->ClickMainGameStart();
        ASSERT_TRUE(world.Settle());
        EXPECT_EQ(sends, 0);
        EXPECT_EQ(world.Read(world.UserPath("heart")), Json(5));
        EXPECT_EQ(Hearts(), c.hearts);
        EXPECT_EQ(BuyHeartOpen(), c.buyHeartOpens);
        if (!c.online) {
            EXPECT_TRUE(loading->IsNoInternetWanted());
        }
        // A refused press leaves no lock behind: the pop-up is neither started nor paying and the
        // bar still accepts touches.
        EXPECT_FALSE(popUp->isStarted);
        EXPECT_FALSE(popUp->IsPaying());
        EXPECT_TRUE(bar->isTouchPossible);
        EXPECT_TRUE(popUp->isNowOpen);
    }
}

TEST_F(MainStartTest, PaidStartSpendsOneHeartAndLoadsTheGameTwoSecondsLater) {
    // A new player begins with 5 hearts, so one paid start must leave 4 both in memory and in the
    // record.
    ASSERT_EQ(Hearts(), 5);
    PressAndSettle();
    EXPECT_EQ(sends, 1);
    ASSERT_TRUE(popUp->isStarted);
    EXPECT_EQ(Hearts(), 4);
    EXPECT_EQ(world.Read(world.UserPath("heart")), Json(4));
    EXPECT_FALSE(bar->isTouchPossible);
    // Hooks added for the payment must go once it is answered; otherwise they would pile up and
    // run again with the next batch.
    EXPECT_EQ(world.facade->loadingCoverOn.size(), coverHooks) << "cover hooks left behind";
    EXPECT_EQ(world.facade->loadingCoverOff.size(), coverOffHooks);

    // Neither the close button, the back key nor a second press stop a paid start.
    popUp->ClosePopUp();
    S_PopUpController::Instance()->ClosePopUpLastLayer();
    Step(0.1f, 3);
    EXPECT_TRUE(popUp->isNowOpen);
    EXPECT_TRUE(popUp->gameObject()->activeSelf());
    // If this press had sent another batch, Settle() would have let it finish and the hearts would
    // be down to 3.
    popUp->ClickMainGameStart();
    EXPECT_TRUE(world.Settle());
    EXPECT_EQ(Hearts(), 4);
    EXPECT_TRUE(popUp->isNowOpen);

    Step(0.1f, 16); // 1.9 s after the answer, with the 0.3 s above
    EXPECT_EQ(onceLoads, 0);
    // 2.1 s after the answer, just past the delay.
    Step(0.1f, 2);
    Step(0, 3); // the asynchronous load completes
    EXPECT_EQ(onceLoads, 1);
}

// A heart period that ends while the paid start waits for its scene change adds its heart
// to the hearts held then: the heart just paid is not given back.
TEST_F(MainStartTest, AHeartPeriodEndingBeforeTheSceneChangeKeepsThePaidHeart) {
    C_AssetData& assets = *world.user().assetData;
    // The payment takes 4 hearts to 3 and the end of the period brings them back to 4. If the gain
    // were added to an amount remembered from before the payment, the result would be 5.
    assets.SetAssetAmount(AssetType::Heart, 4);
    world.SetNow(At(2025, 3, 5, 12, 0, 0));
    // The period ends one second after the clock's current time, hence the "00:01" below.
    assets.SetCreateHeartData(At(2025, 3, 5, 12, 0, 1).ToString(), true);
    bar->CheckHeart(); // the countdown starts from 4 hearts
    ASSERT_EQ(bar->createHeartTimeText->text, "00:01");
    PressAndSettle();
    ASSERT_TRUE(popUp->isStarted);
    ASSERT_EQ(Hearts(), 3);

    // The period ends 1 s after the answer; the scene changes at 2 s. The server clock
    // moves by hand.
    for (int i = 1; i <= 6; ++i) {
        // Six steps of 0.25 s reach 1.5 s: past the end of the period at the fourth step and still
        // short of the scene change. The clock is set before the frame runs so that the countdown
        // sees the new time in that same frame.
        world.SetNow(At(2025, 3, 5, 12, 0, 0).AddSeconds(0.25 * i));
        Step(0.25f, 1);
    }
    // The gained heart has to be saved as well. The payment left 3 in the record, so the 4 read
    // below shows that this second save went through.
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(onceLoads, 0);
    EXPECT_EQ(Hearts(), 4);
    EXPECT_EQ(world.Read(world.UserPath("heart")), Json(4));
    EXPECT_EQ(bar->nowHeartText->text, "4");
    // The next countdown has begun, at 15 minutes.
    EXPECT_EQ(bar->createHeartTimeText->text, "15:00");
}

TEST_F(MainStartTest, FailedHeartSaveKeepsThePopUpUsableAndCanBeRetried) {
    // Affects just the next batch, so the retry further down succeeds without anything being
    // reset.
    world.FailNextBatch();
    PressAndSettle();
    EXPECT_FALSE(popUp->isStarted);
    EXPECT_FALSE(popUp->IsPaying());
    EXPECT_EQ(Hearts(), 5);
    EXPECT_EQ(world.Read(world.UserPath("heart")), Json(5));
    EXPECT_TRUE(popUp->isNowOpen);
    EXPECT_TRUE(bar->isTouchPossible);
    // A failed payment has to remove its hooks just like a successful one, or the retry would run
    // them twice.
    EXPECT_EQ(world.facade->loadingCoverOn.size(), coverHooks);
    EXPECT_EQ(world.facade->loadingCoverOff.size(), coverOffHooks);
    // 2.5 s is longer than the delay of a paid start, so a load scheduled in spite of the failure
    // would have happened by now.
    Step(0.1f, 25);
    EXPECT_EQ(onceLoads, 0);

    PressAndSettle();
    EXPECT_TRUE(popUp->isStarted);
    EXPECT_EQ(Hearts(), 4);
    Step(0.1f, 22);
    Step(0, 3);
    EXPECT_EQ(onceLoads, 1);
}

// ---- texts --------------------------------------------------------------------------

struct Owned {
    // Key of both the item table and the inventory. It must be unique within a list, because a
    // repeat would overwrite the count of the earlier entry.
    int id;
    SkillType skill;
    // Bonus of a single piece. The pop-up shows effect times count, summed over the pieces with
    // the same skill.
    int effect;
    int count;
};

// Extends the lobby fixture with furniture and a way to read the pop-up's texts. Own() goes first
// and Texts() after it, because the texts follow the inventory as it was when the pop-up opened.
class MainStartTextTest : public MainStartTest {
protected:
    // Replaces the item table with the given pieces and owns them, then reopens.
    void Own(const std::vector<Owned>& pieces, int topScore) {
        // Both tables are emptied first, so that pieces from an earlier row do not add to the sums
        // of the next one.
        world.data->itemStaticInfo.Clear();
        world.user().inventory->haveItemCount.clear();
        for (const Owned& p : pieces) {
            C_ItemStaticInfo info;
            info.skillType = p.skill;
            info.skillEffect = p.effect;
            world.data->itemStaticInfo.TryAdd(p.id, info);
            world.user().inventory->haveItemCount[SecureInt(p.id)] = SecureInt(p.count);
        }
        world.user().SetTopScore(topScore);
        // SetUp() leaves the pop-up open, so it has to be closed before it can open again with the
        // new inventory. The 3 s afterwards cover the opening sequence.
        S_PopUpController::Instance()->ClosePopUp("MainStart");
        Step(0.1f, 5);
        S_PopUpController::Instance()->OpenPopUp("MainStart");
        Step(0.1f, 30);
    }
    // red, blue, yellow, green, purple, all, remain; then the five item counts.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        // The expected lists use this same order, with the item counts starting at index 7. A text
        // that is not linked turns into "<missing>", so the comparison fails readably instead of
        // dereferencing null.
        for (auto* t :
             {popUp->redBlockBonusText.get(), popUp->blueBlockBonusText.get(),
              popUp->yellowBlockBonusText.get(), popUp->greenBlockBonusText.get(),
              popUp->purpleBlockBonusText.get(), popUp->allBlockBonusText.get(),
              popUp->remainBlockBonusText.get(), popUp->destroy1BlockItemCountText.get(),
              popUp->changeColorItemCountText.get(), popUp->shuffleItemCountText.get(),
              popUp->destroyAll1ColorItemCountText.get(), popUp->refillItemCountText.get()})
            out.push_back(t ? t->text : "<missing>");
        return out;
    }
};

TEST_F(MainStartTextTest, SkillTextsShowTheSumsOfOwnedFurniture) {
    struct Case {
        const char* name;
        std::vector<Owned> pieces;
        std::vector<std::string> expected;
    };
    // The label comes from the translator, hence the prefix set in SetUp(); the number is appended
    // to it.
    const std::string remain = "T:남은블럭추가점수 +";
    // Each text is effect times count. In the last row the remaining-block bonus is 4 * 2 = 8,
    // yellow is 2 * 2 = 4 and refill is 1 * 3 = 3. The bonus for all colours has its own text and
    // is not added to the single colours.
    const Case cases[] = {
        {"nothing owned",
         {},
         {"+0", "+0", "+0", "+0", "+0", "+0", remain + "0", "0", "0", "0", "0", "0"}},
        {"two red pieces of 5",
         {{1, SkillType::AddScore_RedBlock, 5, 2}},
         {"+10", "+0", "+0", "+0", "+0", "+0", remain + "0", "0", "0", "0", "0", "0"}},
        {"all-colour bonus stays apart from the colours",
         {{1, SkillType::AddScore_AllBlock, 3, 1}, {2, SkillType::AddScore_BlueBlock, 2, 1}},
         {"+0", "+2", "+0", "+0", "+0", "+3", remain + "0", "0", "0", "0", "0", "0"}},
        {"moves count nothing here",
         {{1, SkillType::AddMove, 7, 3}},
         {"+0", "+0", "+0", "+0", "+0", "+0", remain + "0", "0", "0", "0", "0", "0"}},
        {"remaining blocks and items",
         {{1, SkillType::AddScore_RemainBlock, 4, 2},
          {2, SkillType::AddItem_Refill, 1, 3},
          {3, SkillType::AddItem_Destroy1Block, 2, 1},
          {4, SkillType::AddScore_PurpleBlock, 1, 1},
          {5, SkillType::AddScore_GreenBlock, 6, 1},
          {6, SkillType::AddScore_YellowBlock, 2, 2},
          {7, SkillType::AddItem_BlockShuffle, 1, 1}},
         {"+0", "+0", "+4", "+6", "+1", "+0", remain + "8", "2", "0", "1", "0", "3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Own(c.pieces, 0);
        EXPECT_EQ(Texts(), c.expected);
    }
}

TEST_F(MainStartTextTest, ItemCountsAddThePermanentExtras) {
    // The extras are added to what the furniture gives. Type 2 is the shuffle item and ends at 0 +
    // 3 = 3; type 4 is the refill item and ends at 2 * 1 + 1 = 3.
    world.user().addItemCount->SetAddictionalInGameItemData(
        Json{{"a", {{"itemType", 2}, {"count", 3}}}, {"b", {{"itemType", 4}, {"count", 1}}}});
    Own({{1, SkillType::AddItem_Refill, 2, 1}}, 0);
    const std::vector<std::string> texts = Texts();
    // Destroy1Block, ChangeColor, BlockShuffle, DestroyAll1Color, Refill
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 7, texts.end()),
              (std::vector<std::string>{"0", "0", "3", "0", "3"}));
}

TEST_F(MainStartTextTest, BestScoreAndStartBonus) {
    struct Case {
        int best;
        const char* bonus;
        const char* shown;
    };
    // The bonus is a tenth of the best score, rounded down: 9 gives 0 and 12345 gives 1,234. Both
    // numbers are shown with commas between the thousands.
    const Case cases[] = {{0, "0", "0"},
                          {9, "0", "9"},
                          {12345, "1,234", "12,345"},
                          {16777215, "1,677,721", "16,777,215"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.best);
        // No furniture, so the best score is the only thing that differs between the rows.
        Own({}, c.best);
        EXPECT_EQ(popUp->highScoreBonusValueText->text, c.bonus);
        EXPECT_EQ(popUp->highScoreValueText->text, c.shown);
    }
}

TEST_F(MainStartTextTest, ReopeningStartsCollapsedOnTheStartPage) {
    // Puts the pop-up on the skill page, where the back button replaces the skill button. This
    // state must not survive closing and reopening.
    popUp->ControlActiveSkillPanel(true);
    Step(0.1f, 5);
    EXPECT_FALSE(popUp->skillButton->activeSelf());
    EXPECT_TRUE(popUp->backButton->activeSelf());
    S_PopUpController::Instance()->ClosePopUp("MainStart");
    Step(0.1f, 5);
    ASSERT_FALSE(popUp->gameObject()->activeSelf());
    // Closing collapses the animated pieces to 0, so the next opening can grow them again from
    // nothing.
    EXPECT_EQ(popUp->startButtonTrans->localScale().x, 0);
    EXPECT_EQ(popUp->topHeaderTrans->localScale().x, 0);
    EXPECT_EQ(popUp->highScoreValueTextTrans->localScale().y, 0);
    S_PopUpController::Instance()->OpenPopUp("MainStart");
    // No frame runs between OpenPopUp and these two checks: the page is reset at once and not by
    // the opening animation.
    EXPECT_TRUE(popUp->skillButton->activeSelf());
    EXPECT_FALSE(popUp->backButton->activeSelf());
    Step(0.1f, 30);
    EXPECT_FLOAT_EQ(popUp->startButtonTrans->localScale().x, 1);
    EXPECT_FLOAT_EQ(popUp->highScoreValueTextTrans->localScale().y, 1);
    // The start page is back at the centre marker and no longer where the skill page had pushed
    // it.
    EXPECT_FLOAT_EQ(popUp->startContent->localPosition().x,
                    popUp->contentCenterPos->localPosition().x);
}

} // namespace
