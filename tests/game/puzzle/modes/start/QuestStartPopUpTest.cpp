/*
 * Drives the quest start pop-up frame by frame through a key countdown and checks what it shows,
 * what it asks of the lobby and what it stores. SetUp only registers the scenes; OpenWith sets the
 * key amount, loads the lobby and opens the pop-up, so the fixture's pointers are null until then.
 * The tests then press start, step a counted number of frames around the scene change, and settle
 * the world before comparing the keys in memory with the stored value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "game/core/M_EventManager.h"
#include "game/core/ProbePopUp.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/player/C_AssetData.h"
#include "game/player/RecordWorld.h"
#include "game/lobby/assets/UI_AssetPanel.h"
#include "game/puzzle/modes/start/UI_PopUp_QuestStart.h"

namespace {

using recordtest::At;
using recordtest::Json;
using recordtest::RecordWorld;

// Records the asset-bar fades the pop-up asks of the lobby.
class FadeProbe : public engine::Component, public ILobbyScreen {
public:
    // Borrowed from the fixture, so the record outlives the lobby when a scene change replaces it;
    // it must be set before the first fade is asked for.
    std::vector<std::pair<bool, float>>* fades = nullptr;
    void ControlActiveTopAssetImage(bool isActive, float duration) override {
        fades->push_back({isActive, duration});
    }
};

// A lobby with the quest start pop-up, a stand-in "SimpleNotice" and an asset bar, on a
// signed-in new player; "QuestGame" only records its loads. Frames are 0.01 s.
class QuestStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The "T:" prefix makes a translated text differ from its bare key, so a test can tell
        // that the lookup took place.
        Translate::SetTranslator([](std::string_view key) { return "T:" + std::string(key); });
        world.user().NewUser(nullptr);
        ASSERT_TRUE(world.Settle());
        engine::SceneManager::RegisterScene("QuestGame", [this](engine::Scene) { ++questLoads; });
        engine::SceneManager::RegisterScene("TestLobby", [this](engine::Scene) {
            engine::GameObject::Create("Managers")->AddComponent<M_EventManager>();
            auto* canvasGo = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
            canvasGo->AddComponent<engine::Canvas>();
            bar = UI_AssetPanel::Create(canvasGo->transform());
            auto* popUps = engine::GameObject::CreateWith<engine::RectTransform>(
                "PopUps", canvasGo->transform());
            popUps->AddComponent<S_PopUpController>();
            popUp = UI_PopUp_QuestStart::Create(popUps->transform());
            popUp->assetPanel.Set(bar); // as the lobby's builder links them
            auto* lobby = canvasGo->AddComponent<FadeProbe>();
            lobby->fades = &fades;
            popUp->lobby.Set(lobby);
            auto* noticeGo = engine::GameObject::Create("SimpleNotice", popUps->transform());
            notice = noticeGo->AddComponent<ProbePopUp>();
            notice->popUpId = "SimpleNotice";
        });
    }
    void TearDown() override { Translate::SetTranslator(nullptr); }

    // The lobby with `keys` keys and the pop-up opened and revealed.
    void OpenWith(int keys) {
        // Set before the lobby loads, so the pop-up is built and opened with this amount already
        // in place.
        world.user().assetData->SetAssetAmount(AssetType::Key, keys);
        engine::SceneManager::LoadScene("TestLobby");
        Steps(2);
        S_PopUpController::Instance()->OpenPopUp("QuestStart");
        Steps(150);
        ASSERT_TRUE(popUp->isNowOpen);
    }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i)
            world.driver().Step(0.01f);
    }
    int Keys() { return world.user().assetData->nowKey; }

    RecordWorld world{At(2025, 3, 5, 12, 0, 0)};
    int questLoads = 0;
    std::vector<std::pair<bool, float>> fades;
    // Reassigned on each lobby load; a copy kept from an earlier load would refer to the previous
    // lobby's objects.
    UI_AssetPanel* bar = nullptr;
    UI_PopUp_QuestStart* popUp = nullptr;
    ProbePopUp* notice = nullptr;
};

TEST_F(QuestStartTest, CountDownThenTheKeysAreSpentAndTheQuestLoads) {
    struct Case {
        int keys;
        std::vector<int> shown;
        // A flight belongs to each shown count divisible by three: from 11 keys that is 9, 6 and
        // 3, while 10, 8, 7 and the rest have none.
        std::vector<std::pair<int, bool>> flights; // shown count, complete
        bool gaugeEmpties;
    };
    const Case cases[] = {
        {10, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {{9, false}, {6, false}, {3, false}, {0, true}}, true},
        {11, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {{9, false}, {6, false}, {3, true}}, false},
        {25,
         {24, 23, 22, 21, 20, 19, 18, 17, 16, 15},
         {{24, false}, {21, false}, {18, false}, {15, true}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The cases share one fixture, so the counter and the fades of the previous round are
        // cleared before the lobby is loaded again.
        questLoads = 0;
        fades.clear();
        OpenWith(c.keys);
        EXPECT_EQ(popUp->nowKeyText->text, std::to_string(c.keys) + "/10");
        EXPECT_EQ(popUp->startButtonImage->sprite, popUp->activeStartButtonSprite);
        popUp->ClickQuestGameStart();
        EXPECT_TRUE(popUp->isStarted);
        EXPECT_FALSE(bar->isTouchPossible);
        Steps(214); // just before the scene change, 2.2 s after the press
        std::vector<std::pair<int, bool>> flights;
        for (const auto& f : popUp->Flights())
            flights.emplace_back(f.shown, f.complete);
        EXPECT_EQ(popUp->ShownCounts(), c.shown);
        EXPECT_EQ(flights, c.flights);
        EXPECT_EQ(popUp->nowKeyText->text, std::to_string(c.shown.back()) + "/10");
        const float width = popUp->keyGauge->rectTransform()->sizeDelta().x;
        // The gauge is full at ten keys and capped there: 25 keys end at 15, a ratio of 1, while
        // 11 keys end at 1, a ratio of 0.1.
        const float ratio = std::min(static_cast<float>(c.shown.back()) / 10.0f, 1.0f);
        EXPECT_NEAR(width, popUp->firstKeyGaugeWidth * ratio, 0.5f);
        if (c.gaugeEmpties)
            EXPECT_LT(popUp->keyGauge->color.a, 0.5f) << "the empty gauge fades away";
        EXPECT_EQ(fades, (std::vector<std::pair<bool, float>>{{false, 0.1f}}));
        EXPECT_EQ(questLoads, 0);
        // The countdown changes only the display: with 25 keys the text already reads 15/10 while
        // the player still holds 25.
        EXPECT_EQ(Keys(), c.keys) << "nothing written before the change";
        // Brings the total to 224 frames, or 2.24 s, just past the change at 2.2 s.
        Steps(10);
        EXPECT_EQ(questLoads, 1);
        ASSERT_TRUE(world.Settle());
        EXPECT_EQ(Keys(), c.keys - 10);
        EXPECT_EQ(world.Read(world.UserPath("key")), Json(c.keys - 10));
    }
}

// Nine is the largest amount that is still too small, so this pins the limit at ten.
TEST_F(QuestStartTest, TooFewKeysShowANoticeAndNothingStarts) {
    OpenWith(9);
    EXPECT_EQ(popUp->startButtonImage->sprite, popUp->inactiveStartButtonSprite);
    EXPECT_EQ(popUp->nowKeyText->text, "9/10");
    popUp->ClickQuestGameStart();
    EXPECT_EQ(notice->opens, 1);
    EXPECT_EQ(std::any_cast<std::string>(notice->lastData), "T:열쇠부족텍스트");
    EXPECT_FALSE(popUp->isStarted);
    EXPECT_TRUE(bar->isTouchPossible);
    // Three seconds is longer than a whole countdown, so a start that was wrongly under way would
    // have loaded the quest by now.
    Steps(300);
    EXPECT_EQ(questLoads, 0);
    EXPECT_TRUE(popUp->isNowOpen);
}

TEST_F(QuestStartTest, BackKeyDuringTheCountDownLeavesThePopUpOpen) {
    OpenWith(12);
    popUp->ClickQuestGameStart();
    Steps(50);
    // The back key reports true even though the pop-up refuses to close during the countdown.
    EXPECT_TRUE(S_PopUpController::Instance()->ClosePopUpLastLayer());
    popUp->ClosePopUp();
    Steps(5);
    EXPECT_TRUE(popUp->isNowOpen);
    popUp->ClickQuestGameStart(); // a second press changes nothing
    // This ends 2.55 s after the first press but only 2.0 s after the second, so a countdown
    // restarted by the second press would not have loaded the quest yet.
    Steps(200);
    EXPECT_EQ(questLoads, 1);
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(Keys(), 2);
}

// The quest is played all the same when the key write fails; memory follows the backend,
// so the player keeps the keys.
TEST_F(QuestStartTest, AFailedKeySaveKeepsTheKeys) {
    OpenWith(10);
    const Json stored = world.Read(world.UserPath("key"));
    popUp->ClickQuestGameStart();
    Steps(200);
    // Armed 2.0 s after the press, shortly before the change at 2.2 s, so that the failure falls
    // on the key write; the next 30 frames carry the test past it.
    world.FailNextBatch();
    Steps(30);
    EXPECT_EQ(questLoads, 1);
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(Keys(), 10);
    EXPECT_EQ(world.Read(world.UserPath("key")), stored);
    EXPECT_GE(RecordWorld::CountLog("keys were not saved"), 1);
}

} // namespace
