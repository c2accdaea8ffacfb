/*
 * Checks the panel that edits a running game's item counts and block bonuses, using the real
 * loaded scene. `OnceScene` loads it, waits until the board takes touches and sets known bonuses,
 * so the expected numbers follow from one fixed start. On opening, the panel splits a colour's
 * total into its own part and the all-colour part; `ClickSetting` adds them together again and
 * hands the sums to the flow controller. Item counts do not wait for that step, because a click
 * changes the game's count at once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/services/Application.h"
#include "engine/services/Services.h"
#include "game/player/M_DataManager.h"
#include "game/puzzle/modes/items/UI_ItemButton.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"
#include "game/puzzle/modes/once/Tmp_ItemSetting.h"
#include "game/scenes/OnceGameScene.h"
#include "support/TempDir.h"
#include "support/bot/OnceGameBot.h"

namespace {

using Bonus = Tmp_ItemSetting::Bonus;

// The real "OnceGame" scene, past the tutorial, its board laid out. Its furniture bonuses are
// then set to Red 30 and 10 for the other colours, with an all-colour part of 10.
struct OnceScene {
    // The data folder, screen size, network probe and random seed are set before the scene loads,
    // so that its objects start up with them. The flow controller and panel come with the scene
    // and can only be looked up afterwards.
    OnceScene() {
        engine::Services::UsePersistentDataFolder(dir.path());
        engine::Application::service().SetScreenSize(1080, 1920);
        engine::Application::service().SetReachabilityProbe([] { return true; });
        engine::Random::InitState(5);
        Debug::SetEchoToStderr(false);
        testsupport::InstallOnceGameManagers()->SetTutorialProgress(TutorialProgress::Complete);
        RegisterOnceGameScene();
        engine::SceneManager::LoadScene(GameScenes::kOnceGame);
        testsupport::OnceGameBot bot(driver);
        ready = bot.WaitForTouch();
        flow = S_FlowController_OnceGame::Instance();
        // The `true` lets the search find inactive objects; the panel starts hidden and would be
        // missed without it.
        panel = engine::FindObjectOfType<Tmp_ItemSetting>(true);
        if (!flow)
            return;
        OrderedTable<BlockType, int> colours;
        for (BlockType c : {BlockType::Red, BlockType::Blue, BlockType::Yellow, BlockType::Green,
                            BlockType::Purple})
            colours.TryAdd(c, c == BlockType::Red ? 30 : 10);
        // Each total already contains the all-colour part: Red's 30 is 20 of its own plus 10, and
        // Blue's 10 is 0 plus 10.
        flow->SetSkillBonuses(colours, 10, 0);
    }
    ~OnceScene() { Debug::SetEchoToStderr(true); }

    // One frame sees the key down and another sees it released, so a second call counts as a new
    // press and toggles the panel back.
    void PressF2() {
        engine::Input::KeyPress(engine::KeyCode::F2);
        driver.Run(1, 0.01);
        engine::Input::KeyRelease(engine::KeyCode::F2);
        driver.Run(1, 0.01);
    }
    // The result of `Find` is dereferenced unchecked, so the colour must be in the table; the
    // constructor adds the five colours asked for here.
    int FlowBonus(BlockType c) const { return *flow->BlockBonusScore().Find(c); }
    int FlowItems(ItemType t) const { return int(*flow->ItemCount().Find(t)); }

    testsupport::TempDir dir;
    engine::Driver driver;
    bool ready = false;
    S_FlowController_OnceGame* flow = nullptr;
    Tmp_ItemSetting* panel = nullptr;
};

TEST(ItemSetting, HiddenUntilF2InTheOneOffGame) {
    OnceScene scene;
    ASSERT_TRUE(scene.ready);
    ASSERT_NE(scene.panel, nullptr);
    EXPECT_FALSE(scene.panel->IsActive());
    scene.PressF2();
    ASSERT_TRUE(scene.panel->IsActive());
    EXPECT_EQ(scene.panel->bonusText[0]->text, "20") << "Red without the all-colour part";
    scene.PressF2();
    EXPECT_FALSE(scene.panel->IsActive());
}

TEST(ItemSetting, EditsAndAppliesTheRunningGamesCountsAndBonuses) {
    // `edit` runs on the opened panel and `check` on the game after the edits have been applied
    // and the panel has closed.
    struct Case {
        const char* name;
        std::function<void(Tmp_ItemSetting&)> edit;
        std::function<void(const OnceScene&)> check;
    };
    const Case cases[] = {
        {"opened and applied unchanged",
         [](Tmp_ItemSetting& p) {
             EXPECT_EQ(p.bonus[0], 20);
             EXPECT_EQ(p.bonus[static_cast<int>(Bonus::All)], 10);
             EXPECT_EQ(p.bonus[static_cast<int>(Bonus::Blue)], 0);
         },
         [](const OnceScene& s) {
             // Applying without an edit must change nothing: 20 + 10 gives Red 30 again, and 0 +
             // 10 gives Blue 10.
             EXPECT_EQ(s.FlowBonus(BlockType::Red), 30);
             EXPECT_EQ(s.FlowBonus(BlockType::Blue), 10);
             EXPECT_EQ(s.flow->AllBlockBonusScore(), 10);
         }},
        {"a colour lowered past 0",
         [](Tmp_ItemSetting& p) {
             // Blue's own part goes 0, 3, then stops at 0. Applied, it totals 0 + 10 = 10; an
             // unclamped -2 would give 8.
             p.ClickBlueBlockAddCountUp(3);
             p.ClickBlueBlockAddCountDown(5);
             EXPECT_EQ(p.bonus[static_cast<int>(Bonus::Blue)], 0) << "not -2";
             EXPECT_EQ(p.bonusText[static_cast<int>(Bonus::Blue)]->text, "0");
         },
         [](const OnceScene& s) { EXPECT_EQ(s.FlowBonus(BlockType::Blue), 10); }},
        {"an item count lowered at 0",
         [](Tmp_ItemSetting& p) {
             p.ClickDown(static_cast<int>(ItemType::Refill));
             EXPECT_EQ(p.countText[static_cast<int>(ItemType::Refill)]->text, "0");
         },
         [](const OnceScene& s) { EXPECT_EQ(s.FlowItems(ItemType::Refill), 0); }},
        {"the all-colour bonus raised", [](Tmp_ItemSetting& p) { p.ClickAllBlockAddCountUp(10); },
         [](const OnceScene& s) {
             // The all-colour part rises from 10 to 20, which lifts each total by 10: Red is 20 +
             // 20 = 40 and the others are 0 + 20 = 20.
             EXPECT_EQ(s.FlowBonus(BlockType::Red), 40);
             for (BlockType c :
                  {BlockType::Blue, BlockType::Yellow, BlockType::Green, BlockType::Purple})
                 EXPECT_EQ(s.FlowBonus(c), 20);
             EXPECT_EQ(s.flow->AllBlockBonusScore(), 20);
         }},
        {"the leftover bonus and an item raised",
         [](Tmp_ItemSetting& p) {
             p.ClickRemainBlockAddCountUp(50);
             p.ClickUp(static_cast<int>(ItemType::ChangeColor));
             p.ClickUp(static_cast<int>(ItemType::ChangeColor));
         },
         [](const OnceScene& s) {
             EXPECT_EQ(s.flow->RemainBlockBonusScore(), 50);
             EXPECT_EQ(s.FlowItems(ItemType::ChangeColor), 2);
             // The buttons took the applied counts.
             for (UI_ItemButton* b : engine::FindObjectsOfType<UI_ItemButton>(true))
                 EXPECT_EQ(b->itemCount, b->itemType == ItemType::ChangeColor ? 2 : 0)
                     << static_cast<int>(b->itemType);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case keeps one case's bonuses and counts out of the next.
        OnceScene scene;
        ASSERT_TRUE(scene.ready);
        ASSERT_NE(scene.panel, nullptr);
        scene.panel->ControlActive(true);
        c.edit(*scene.panel);
        scene.panel->ClickSetting();
        EXPECT_FALSE(scene.panel->IsActive());
        c.check(scene);
    }
}

// A count raised on the panel is the game's at once, before it is applied.
TEST(ItemSetting, ItemCountsChangeInTheGameAtOnce) {
    // `ClickSetting` is not called in this test, so the counts read from the flow controller can
    // only come from the clicks themselves.
    OnceScene scene;
    ASSERT_TRUE(scene.ready);
    scene.panel->ControlActive(true);
    scene.panel->ClickUp(static_cast<int>(ItemType::Destroy1Block));
    EXPECT_EQ(scene.FlowItems(ItemType::Destroy1Block), 1);
    EXPECT_EQ(scene.panel->countText[static_cast<int>(ItemType::Destroy1Block)]->text, "1");
    scene.panel->ClickDown(static_cast<int>(ItemType::Destroy1Block));
    EXPECT_EQ(scene.FlowItems(ItemType::Destroy1Block), 0);
}

} // namespace
