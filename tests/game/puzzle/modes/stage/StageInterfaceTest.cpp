/*
 * Drives the main game's stage interface and its balloon through simulated frames and reads back
 * texts, scales, widths and sprites. The fixture builds the managers first, then a canvas that
 * stays inactive while its pieces are linked; Open() activates it, so the interface starts with
 * its fields filled. A test then calls a method of the interface, runs some frames and looks at
 * chosen moments, which ties the frame counts to the lengths of the animations. The translator,
 * the random source and the log echo are global, so the fixture's destructor resets them for the
 * next test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/M_EventManager.h"
#include "game/core/Translate.h"
#include "game/core/lang/LocalizationSheet.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/puzzle/modes/stage/S_UIController_MainGame.h"
#include "game/puzzle/modes/stage/UI_StageBalloon.h"
#include "support/TempDir.h"

namespace {

using engine::GameObject;
using BalloonType = UI_StageBalloon::BalloonType;

constexpr float kGaugeWidth = 500;

// Answers the integer draws from a script, in turn.
class ScriptedDraws : public engine::IRandomSource {
public:
    explicit ScriptedDraws(std::vector<int> picks) : picks_(std::move(picks)) {}
    int Range(int min, int max) override {
        // The script wraps around at its end, so {0} answers any number of draws with 0. It must
        // not be empty, as the modulo would then divide by zero.
        const int pick = picks_[next_++ % picks_.size()];
        // max is exclusive. A pick too large for the range falls back to min: in Range(0, 4) a
        // pick of 3 gives 3 and a pick of 4 gives 0.
        return pick < max - min ? min + pick : min;
    }
    float Range(float min, float) override { return min; }
    float Value() override { return 0.0f; }

private:
    std::vector<int> picks_;
    std::size_t next_ = 0;
};

// The stage interface with the pieces these tests read: texts, the gauge and its key, the
// banner, the hints and the balloon. The player's best score is 5000. Frames are 0.01 s.
class StageInterface : public ::testing::Test {
protected:
    StageInterface() {
        // Set before the managers exist, so that whatever they persist lands in the test's own
        // temporary folder.
        engine::Services::UsePersistentDataFolder(dir.path());
        Debug::SetEchoToStderr(false);
        // Two keys get English words so that the banner texts can be compared exactly; other keys
        // come back unchanged.
        Translate::SetTranslator([](std::string_view key) {
            if (key == "스테이지")
                return std::string("Stage ");
            if (key == "목표점수")
                return std::string("Target Score");
            return std::string(key);
        });
        GameObject* managers = GameObject::Create("Managers");
        data = managers->AddComponent<M_DataManager>();
        user = std::make_shared<C_DBUser>();
        // The score test counts to 3000 and then to 6000, one on each side of this value.
        user->SetTopScore(5000);
        data->dbUser = user;
        managers->AddComponent<M_EventManager>();
        managers->AddComponent<S_ResourceTable>();

        canvas = GameObject::Create("Canvas");
        canvas->SetActive(false);
        ui = canvas->AddComponent<S_UIController_MainGame>();
        auto text = [&](const char* name) {
            return GameObject::Create(name, canvas->transform())->AddComponent<engine::Text>();
        };
        // Banner texts start folded, with a y scale of 0, the same state the banner test expects
        // to find again once the banner has closed.
        auto flat = [&](const char* name) {
            engine::Text* t = text(name);
            t->transform()->SetLocalScale({1, 0, 1});
            return t;
        };
        ui->totalScoreText = text("TotalScore");
        ui->topScoreText = text("TopScore");
        ui->topScoreBackImage =
            GameObject::Create("TopBack", canvas->transform())->AddComponent<engine::Image>();
        // A known sprite to compare with: it has to stay until the shown score passes the best
        // one.
        ui->topScoreBackImage->sprite = "Panel_Dark";
        ui->stageAlarmText = flat("StageAlarm");
        ui->targetScoreAlarmText = flat("TargetAlarm");

        auto* gauge =
            GameObject::Create("Gauge", canvas->transform())->AddComponent<engine::RectTransform>();
        gauge->SetSizeDelta({kGaugeWidth, 30});
        ui->targetScoreGaugeRectTrans = gauge;
        ui->targetScoreKeyTrans = GameObject::Create("Key", canvas->transform())->transform();
        ui->targetScoreKeyGaugeFront =
            GameObject::Create("KeyFront", canvas->transform())->transform();
        ui->targetScoreKeyGaugeFront->SetLocalScale({0, 0, 0});
        GameObject* particle = GameObject::Create("KeyParticle", canvas->transform());
        // Starts hidden, so an active particle later on can only mean that the key has popped.
        particle->SetActive(false);
        ui->targetScoreParticle = particle;

        GameObject* hints = GameObject::Create("TutorialPanel", canvas->transform());
        ui->tutorialPanel = hints;
        ui->tutorialBublle1 = GameObject::Create("Bubble1", hints->transform())->transform();
        ui->tutorialBublle2 = GameObject::Create("Bubble2", hints->transform())->transform();
        ui->tutorialBublle1->SetLocalScale({0, 0, 0});
        ui->tutorialBublle2->SetLocalScale({0, 0, 0});
    }
    ~StageInterface() override {
        Translate::SetTranslator(nullptr);
        engine::Random::SetSource(nullptr);
        Debug::SetEchoToStderr(true);
    }

    // The one frame after activation lets the start-up code run before a test looks at the
    // interface.
    void Open() {
        canvas->SetActive(true);
        Frames(1);
    }
    void Frames(int n) { driver.Run(n, 0.01); }

public:
    // Public entry points for ExpectHints, a free function that cannot reach the fixture's
    // protected members.
    void OpenFor(int frames) {
        Open();
        Frames(frames);
    }
    void FramesFor(int frames) { Frames(frames); }

protected:
    float GaugeWidth() const { return ui->targetScoreGaugeRectTrans->sizeDelta().x; }

    testsupport::TempDir dir;
    engine::Driver driver;
    M_DataManager* data = nullptr;
    std::shared_ptr<C_DBUser> user;
    GameObject* canvas = nullptr;
    S_UIController_MainGame* ui = nullptr;
};

TEST_F(StageInterface, StageBannerShowsStageAndTargetThenRunsItsCallbackOnce) {
    Open();
    int called = 0;
    // Stage 0 or a hide request: the banner folds away and the callback never runs.
    ui->stageAlarmText->transform()->SetLocalScale({1, 1, 1});
    ui->ControlActiveStageAlarmPanel(
        true, [&] { ++called; }, 0, 20000);
    ui->ControlActiveStageAlarmPanel(
        false, [&] { ++called; }, 2, 45000);
    // 2 s is longer than a whole banner, so a callback that was still pending would have run by
    // now.
    Frames(200);
    EXPECT_EQ(called, 0);
    EXPECT_FLOAT_EQ(ui->stageAlarmText->transform()->localScale().y, 0.0f);
    EXPECT_FALSE(ui->IsStageAlarmPlaying());

    ui->ControlActiveStageAlarmPanel(
        true, [&] { ++called; }, 3, 85000);
    EXPECT_EQ(ui->stageAlarmText->text, "Stage 3");
    EXPECT_EQ(ui->targetScoreAlarmText->text, "Target Score 85000");
    // 0.35 s in: both lines have unfolded to their full height.
    Frames(35);
    EXPECT_FLOAT_EQ(ui->stageAlarmText->transform()->localScale().y, 1.0f);
    EXPECT_FLOAT_EQ(ui->targetScoreAlarmText->transform()->localScale().y, 1.0f);
    Frames(90); // 1.25 s in: folding away, not done
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(ui->IsStageAlarmPlaying());
    // 1.35 s in: the fold ended and the callback ran somewhere in these last 0.1 s.
    Frames(10);
    EXPECT_EQ(called, 1);
    EXPECT_FLOAT_EQ(ui->stageAlarmText->transform()->localScale().y, 0.0f);

    // A new banner stops the one playing: only the new callback runs.
    int first = 0, second = 0;
    ui->ControlActiveStageAlarmPanel(
        true, [&] { ++first; }, 4, 140000);
    // Half a second in, well before the first banner would end, so its callback is still due when
    // the second banner takes over.
    Frames(50);
    ui->ControlActiveStageAlarmPanel(
        true, [&] { ++second; }, 5, 210000);
    Frames(200);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// The banner reads the word and the number straight after it: every language's word ends in
// a space so the stage does not run into it.
TEST_F(StageInterface, TheSheetsStageWordLeavesRoomForTheNumber) {
    // Reads the game's own sheet rather than the fixture's translator, whose stage word is fixed
    // above.
    LocalizationSheet::ReadResult read = LocalizationSheet::Load();
    ASSERT_TRUE(read.ok());
    // Points into read.sheet, so it is valid only as long as read lives. If the key occurred
    // twice, the last row would win.
    const LocalizationSheetData* row = nullptr;
    for (const auto& r : read.sheet.dataArray)
        if (r.key == "스테이지")
            row = &r;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->En() + "1", "Stage 1");
    for (const std::string& word : {row->Ko(), row->En(), row->Jp(), row->Cn()}) {
        SCOPED_TRACE(word);
        // The size() - 2 index below needs at least two bytes. Together the checks demand exactly
        // one space at the end, neither none nor two.
        ASSERT_GT(word.size(), 1u);
        EXPECT_EQ(word.back(), ' ');
        EXPECT_NE(word[word.size() - 2], ' ');
    }
}

TEST_F(StageInterface, ScoreCountsUpAndASecondUpdateStartsWhereTheFirstHadGot) {
    Open();
    ui->UpdateScore(1000);
    Frames(25); // half the count-up
    const int reached = ui->nowShowTotalScore;
    // Half of 1000 with a margin of 100 either way, so the test does not depend on the exact value
    // shown on that frame.
    EXPECT_GT(reached, 400);
    EXPECT_LT(reached, 600);
    EXPECT_EQ(ui->totalScoreText->text, std::to_string(reached));

    // Interrupts the first count at about 500. A restart from 0 would show less than reached after
    // one frame, and a jump to the old total of 1000 would break the upper bound, which is below
    // 800.
    ui->UpdateScore(3000);
    Frames(1);
    EXPECT_GE(ui->nowShowTotalScore, reached) << "not from 0 and not from the old total";
    EXPECT_LT(ui->nowShowTotalScore, reached + 200);
    Frames(60);
    EXPECT_EQ(ui->nowShowTotalScore, 3000);
    EXPECT_EQ(ui->totalScoreText->text, "3000");
    EXPECT_EQ(ui->topScoreBackImage->sprite, "Panel_Dark") << "3000 is below the best 5000";

    // Passing the best score swaps both the sprite behind it and the colour of its text.
    ui->UpdateScore(6000);
    Frames(60);
    EXPECT_EQ(ui->totalScoreText->text, "6000");
    EXPECT_EQ(ui->topScoreBackImage->sprite, ui->overTopScoreBackSprite);
    EXPECT_EQ(ui->topScoreText->color, ui->overTopScoreTextColor);
}

TEST_F(StageInterface, GaugeStopsFullAndTheKeyPopsOnlyOnTheFillingMove) {
    Open();
    EXPECT_FLOAT_EQ(GaugeWidth(), 0.0f) << "empty from creation";
    // true applies the rate at once: no frame runs before the check. 0.4 of 500 is a width of 200.
    ui->UpdateTargetScoreGauge(0.4f, true);
    EXPECT_FLOAT_EQ(GaugeWidth(), 0.4f * kGaugeWidth);

    // false animates the change, which is over within 0.3 s. The gauge ends at 350 of 500, short
    // of full, so the key and the particle must not react.
    ui->UpdateTargetScoreGauge(0.7f, false);
    Frames(30);
    EXPECT_FLOAT_EQ(GaugeWidth(), 0.7f * kGaugeWidth);
    EXPECT_FALSE(ui->targetScoreParticle->activeSelf());
    EXPECT_FLOAT_EQ(ui->targetScoreKeyGaugeFront->localScale().x, 0.0f);

    // Going from 0.7 to 1.4 crosses the full mark, which triggers the pop. The width stops at 500
    // where the bare product would be 700.
    ui->UpdateTargetScoreGauge(1.4f, false);
    Frames(40);
    EXPECT_FLOAT_EQ(GaugeWidth(), kGaugeWidth) << "never past the full width";
    EXPECT_TRUE(ui->targetScoreParticle->activeSelf());
    EXPECT_FLOAT_EQ(ui->targetScoreKeyGaugeFront->localScale().x, 1.0f);

    // Later moves on a full gauge pop nothing again.
    ui->targetScoreParticle->SetActive(false);
    // 0.5 is a marker: a second pop would bring the scale back to 1, while no pop leaves it as it
    // is.
    ui->targetScoreKeyGaugeFront->SetLocalScale({0.5f, 0.5f, 0.5f});
    ui->UpdateTargetScoreGauge(1.8f, false);
    Frames(40);
    EXPECT_FALSE(ui->targetScoreParticle->activeSelf());
    EXPECT_FLOAT_EQ(ui->targetScoreKeyGaugeFront->localScale().x, 0.5f);

    // A new stage empties it at once, the key with it.
    ui->UpdateTargetScoreGauge(0.0f, true);
    EXPECT_FLOAT_EQ(GaugeWidth(), 0.0f);
    EXPECT_FLOAT_EQ(ui->targetScoreKeyGaugeFront->localScale().x, 0.0f);
}

TEST_F(StageInterface, BalloonNeverStartsBlueAndEachNewColourDiffers) {
    // Scripted draws: 0 picks the first colour left of Blue, Green, Purple, Red, Yellow.
    const std::vector<int> scripts[] = {{0}, {3, 0, 0, 2, 1}, {1, 1, 1, 1}};
    for (const auto& script : scripts) {
        engine::Random::SetSource(std::make_unique<ScriptedDraws>(script));
        GameObject* go = GameObject::Create("Balloon");
        // Inactive while the image and the sprites are linked. Until activation makes the first
        // pick, the type keeps its initial value, Blue.
        go->SetActive(false);
        auto* balloon = go->AddComponent<UI_StageBalloon>();
        balloon->balloonImage =
            GameObject::Create("Image", go->transform())->AddComponent<engine::Image>();
        for (int i = 0; i < UI_StageBalloon::kBalloonTypeCount; ++i)
            balloon->balloonSprite[i] = "Balloon_" + std::to_string(i);
        EXPECT_EQ(balloon->balloonType, BalloonType::Blue);
        go->SetActive(true);
        Frames(1);
        std::vector<BalloonType> seen = {balloon->balloonType};
        // With the first pick this makes nine, more than the longest script holds, so the scripts
        // also wrap around.
        for (int i = 0; i < 8; ++i) {
            balloon->Init();
            seen.push_back(balloon->balloonType);
        }
        EXPECT_NE(seen.front(), BalloonType::Blue);
        for (std::size_t i = 1; i < seen.size(); ++i)
            EXPECT_NE(seen[i], seen[i - 1]) << "draw " << i;
        // The sprite array is indexed by the number of the enum value, so the picture has to match
        // the last colour picked.
        EXPECT_EQ(balloon->balloonImage->sprite,
                  "Balloon_" + std::to_string(static_cast<int>(seen.back())));
        // Removes this balloon before the next script begins, with one frame for the destruction
        // to take effect.
        engine::Destroy(go);
        Frames(1);
    }
    // With 0 every time: Green first (Blue is left out), then Blue (Green is left out).
    engine::Random::SetSource(std::make_unique<ScriptedDraws>(std::vector<int>{0}));
    // Created active and with no image linked here, so the colour pick has to work without a
    // picture to update.
    auto* balloon = GameObject::Create("Balloon")->AddComponent<UI_StageBalloon>();
    Frames(1);
    EXPECT_EQ(balloon->balloonType, BalloonType::Green);
    balloon->Init();
    EXPECT_EQ(balloon->balloonType, BalloonType::Blue);
}

TEST_F(StageInterface, BalloonBurstsOnceThenComesBackInANewColour) {
    GameObject* go = GameObject::Create("Balloon");
    auto* balloon = go->AddComponent<UI_StageBalloon>();
    balloon->balloon = GameObject::Create("Shape", go->transform())->transform();
    // Nothing here hides this object: the balloon has to do so when it starts, as the check after
    // Open() shows.
    GameObject* pop = GameObject::Create("Pop", go->transform());
    balloon->popParticleObject = pop;
    // PopStageBalloon() reaches the balloon through this link.
    ui->stageBalloon = balloon;
    Open();
    EXPECT_FALSE(pop->activeSelf());
    const BalloonType before = balloon->balloonType;

    int bursts = 0;
    ui->PopStageBalloon([&] { ++bursts; });
    Frames(55);
    EXPECT_EQ(bursts, 0);
    Frames(10); // 0.6 s: the shake is over and it bursts
    EXPECT_EQ(bursts, 1);
    EXPECT_TRUE(pop->activeSelf());
    EXPECT_EQ(balloon->balloonType, before) << "the colour changes only when it comes back";
    // 1.35 s in: the balloon is back at full size in a new colour, and the callback has not run a
    // second time.
    Frames(70);
    EXPECT_EQ(bursts, 1);
    EXPECT_NE(balloon->balloonType, before);
    EXPECT_FLOAT_EQ(balloon->balloon->localScale().x, 1.0f);
    EXPECT_FALSE(balloon->IsPopping());
}

// The opening ends with bubble 1 in the tutorial progress only; bubble 2 replaces it.
void ExpectHints(StageInterface& t, TutorialProgress progress, bool hints) {
    // Set before the interface is first activated, because the opening depends on the progress to
    // show its hints or leave them out.
    M_DataManager::Instance()->SetTutorialProgress(progress);
    // 3 s are enough for the whole opening, which IsOpened() confirms below.
    t.OpenFor(300);
    S_UIController_MainGame* ui = S_UIController_MainGame::Instance();
    // A failed ASSERT leaves this helper and not the calling test, so the tests make the call
    // their last statement.
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->IsOpened());
    EXPECT_EQ(ui->IsTutorial(), hints);
    EXPECT_EQ(ui->tutorialPanel->activeSelf(), hints);
    EXPECT_FLOAT_EQ(ui->tutorialBublle1->localScale().x, hints ? 1.0f : 0.0f);

    // Outside the tutorial this request must have no effect, and bubble 2 stays at scale 0.
    ui->ControlActiveTutorialPanel2(true);
    t.FramesFor(30);
    EXPECT_FLOAT_EQ(ui->tutorialBublle2->localScale().x, hints ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(ui->tutorialBublle1->localScale().x, 0.0f) << "the other one hides";
    ui->ControlActiveTutorialPanel2(false);
    t.FramesFor(30);
    EXPECT_FLOAT_EQ(ui->tutorialBublle2->localScale().x, 0.0f);
}

TEST_F(StageInterface, HintsShowAtCreateRoom) {
    ExpectHints(*this, TutorialProgress::CreateRoom, true);
}

TEST_F(StageInterface, NoHintsBeforeTheFirstGame) {
    user->SetTopScore(0); // a best score would mean the first game was played
    ExpectHints(*this, TutorialProgress::MainGamePlay, false);
}

TEST_F(StageInterface, NoHintsOnceTheTutorialIsComplete) {
    ExpectHints(*this, TutorialProgress::Complete, false);
}

} // namespace
