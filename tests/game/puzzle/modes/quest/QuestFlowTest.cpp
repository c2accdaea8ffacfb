/*
 * Tests the quest flow from drawing a mission to opening the matching end pop-up, with a fake
 * screen, a board that only records its layout, scripted random numbers and probe pop-ups. A
 * started flow draws its mission, shows it and lays out the board; reports of pops and moves then
 * update the progress and the panel text. Completion plays a banner before "QuestClear" opens,
 * while a board that ends without it opens "GameOver" directly. Time advances in steps of 0.01 s,
 * so tests can look just before and just after an expected moment.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ProbePopUp.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/puzzle/modes/quest/S_FlowController_QuestGame.h"
#include "support/ScriptedRandom.h"

namespace {

// What the flow showed, in order, with the game time.
class FakeQuestScreen : public engine::Component, public IQuestFlowScreen {
public:
    // Both lists grow together in Add, so times[i] belongs to calls[i]. A test that reads the
    // times has to clear both.
    std::vector<std::string> calls;
    std::vector<double> times;
    void Add(std::string s) {
        calls.push_back(std::move(s));
        times.push_back(engine::Time::time());
    }
    void ControlActiveQuestPanel(bool on, const std::string& text) override {
        Add("Panel:" + std::to_string(on) + ":" + text);
    }
    void ControlActiveQuestAlarmPanel(bool on, const std::string& text) override {
        Add("Alarm:" + std::to_string(on) + ":" + text);
    }
    void PunchRotateQuestAlarmRewardImage() override { Add("Punch"); }
    // Runs the callback at once, so whatever the flow continues with after the stage banner does
    // not wait on this fake.
    void ControlActiveStageAlarmPanel(bool, std::function<void()> callback, int, int) override {
        Add("Stage");
        if (callback)
            callback();
    }
    void ControlActiveFocusingBlockCountPanel(bool on, int n, BlockType t) override {
        Add("Focus:" + std::to_string(on) + ":" + std::to_string(n) + ":" + BlockTypeName(t));
    }
    // Notes the enum's number. The clear tests look for "Show:4", which must come once on
    // completion and not at all on a game over.
    void ActiveMainGameShow(MainGameShowType t) override {
        Add("Show:" + std::to_string(static_cast<int>(t)));
    }
};

// A board that only notes the mission it was laid out for.
class LayoutBoard : public O_Board {
public:
    std::vector<QuestType> layouts;
    // Does not call the base, so no blocks are laid out. The using line below keeps the base's
    // other overloads visible, which this override would otherwise hide.
    void InitBoard(QuestType q) override { layouts.push_back(q); }
    using O_Board::InitBoard;
};

using Script = testsupport::ScriptedRandom;

// Mission names keep the placeholders, so the texts show what replaced them.
const std::map<std::string, std::string> kWords = {
    {"완료함", "done"},
    {"진행중", "running"},
    {"미션이름_연결빨간색블럭", "Pop &x red"},
    {"미션이름_여러연결블럭", "Pop &x blocks &y times"},
    {"미션이름_남기기", "Leave &y"},
    {"미션이름_풍선블럭", "Pop balloons"},
};

class QuestFlow : public ::testing::Test {
protected:
    QuestFlow() {
        Debug::SetEchoToStderr(false);
        // Drops messages captured earlier, so the error check in WeightedDraw sees what its own
        // test logged.
        Debug::ClearCaptured();
        Translate::SetTranslator([](std::string_view key) {
            auto it = kWords.find(std::string(key));
            // A key without an entry comes back with "T:" in front, which is why some expected
            // texts below hold a raw key.
            return it == kWords.end() ? "T:" + std::string(key) : it->second;
        });
        auto s = std::make_unique<Script>();
        // The raw pointer is taken before ownership moves to engine::Random. It stays usable until
        // the destructor replaces the source.
        script = s.get();
        engine::Random::SetSource(std::move(s));

        using engine::GameObject;
        GameObject* popUps = GameObject::CreateWith<engine::RectTransform>("PopUps");
        // The layer stays inactive until its pop-ups and controller are in place, so the
        // controller does not wake before there is something to find.
        popUps->SetActive(false);
        for (const char* id : {"QuestClear", "GameOver"}) {
            GameObject* go = GameObject::CreateWith<engine::RectTransform>(id, popUps->transform());
            auto* probe = go->AddComponent<ProbePopUp>();
            probe->popUpId = id;
            (std::string(id) == "QuestClear" ? questClear : gameOver) = probe;
        }
        popUps->AddComponent<S_PopUpController>();
        popUps->SetActive(true);

        GameObject* scene = GameObject::Create("Quest");
        // Left inactive on purpose: Begin or the test itself starts the flow, after choosing the
        // mission. Tests of the draw and the texts call the flow without starting it.
        scene->SetActive(false);
        screen = scene->AddComponent<FakeQuestScreen>();
        board = scene->AddComponent<LayoutBoard>();
        flow = scene->AddComponent<S_FlowController_QuestGame>();
        flow->board = board;
        flow->SetScreen(screen);
        flow->questProbability = {{QuestType::PopRedOverXCount, 1}};
    }
    ~QuestFlow() override {
        // The random source and the translator are global, so both are put back for the tests that
        // follow.
        engine::Random::SetSource(nullptr);
        Translate::SetTranslator(nullptr);
        Debug::SetEchoToStderr(true);
    }

    // A new flow in place of the current one (a new scene's controller).
    void NewFlow() {
        // The object is fetched through the old flow, so this must come before the flow is
        // destroyed. Screen, board and probes survive, and what they recorded stays unless a test
        // clears it.
        engine::GameObject* scene = flow->gameObject();
        engine::DestroyImmediate(flow);
        // Switched off before the component is added, so the new flow does not start until Begin
        // has set its mission.
        scene->SetActive(false);
        flow = scene->AddComponent<S_FlowController_QuestGame>();
        flow->board = board;
        flow->SetScreen(screen);
    }

    // Starts the scene and runs to the mission's layout.
    void Begin(QuestType quest) {
        // A single entry makes the draw certain.
        flow->questProbability = {{quest, 1}};
        flow->gameObject()->SetActive(true);
        // The layout comes between 0.45 s and 0.55 s after the start, as the start test below
        // checks. The calls up to there are then dropped, but their times are not.
        Seconds(0.55);
        screen->calls.clear();
    }
    // Adding 0.5 before the cast rounds to the nearest frame, so 0.45 s gives 45 frames even if
    // the division lands slightly below 45.
    void Seconds(double s) { driver.Run(static_cast<int>(s / 0.01 + 0.5), 0.01); }
    std::string Panel() const {
        for (auto it = screen->calls.rbegin(); it != screen->calls.rend(); ++it)
            if (it->rfind("Panel:", 0) == 0)
                return *it;
        return "";
    }

    engine::Driver driver;
    Script* script = nullptr;
    FakeQuestScreen* screen = nullptr;
    LayoutBoard* board = nullptr;
    S_FlowController_QuestGame* flow = nullptr;
    ProbePopUp* questClear = nullptr;
    ProbePopUp* gameOver = nullptr;
};

TEST_F(QuestFlow, WeightedDraw) {
    using Q = QuestType;
    // The weights add up to 10. The first entry has weight 0 and cannot be drawn, values 0 to 4
    // fall on the second entry and 5 to 9 on the third.
    const std::vector<QuestProbability> weights = {
        {Q::PopRedOverXCount, 0}, {Q::ShouldBottomBlock, 5}, {Q::PopCountBlock, 5}};
    for (int r = 0; r < 10; ++r) {
        flow->questProbability = weights;
        script->values = {r};
        EXPECT_EQ(flow->GetRandomQuest(), r < 5 ? Q::ShouldBottomBlock : Q::PopCountBlock) << r;
        // The range asked of the random source has to end at the sum of the weights.
        EXPECT_EQ(script->asked.back(), (std::pair<int, int>{0, 10}));
    }
    // With all weights zero the last entry is expected, so a list that is not empty still yields a
    // mission.
    flow->questProbability = {{Q::PopRedOverXCount, 0}, {Q::RemainBlockXCount, 0}};
    EXPECT_EQ(flow->GetRandomQuest(), Q::RemainBlockXCount);

    // An empty list yields None and logs an error. The progress then has an aim of 0.
    flow->questProbability.clear();
    EXPECT_EQ(flow->GetRandomQuest(), Q::None);
    EXPECT_FALSE(Debug::CapturedTexts(engine::LogLevel::Error).empty());
    const QuestProgress none = flow->GetQuestProgress();
    EXPECT_EQ(none.questType, Q::None);
    EXPECT_EQ(none.aimCount, 0);
    EXPECT_EQ(none.aimProgress, 0);
}

TEST_F(QuestFlow, MissionTexts) {
    struct Case {
        QuestType quest;
        int progress;
        bool complete;
        std::string text;
    };
    using Q = QuestType;
    // The first line of a text is a count or a state word, the second is the name with its numbers
    // filled in. The numbers can differ: popping 17 red is one deed, so it reads "(0/1)" with 17
    // in the name, while the linked mission uses 5 for both the group size and the aim.
    const std::vector<Case> cases = {
        {Q::PopRedOverXCount, 0, false, "(0/1)\nPop 17 red"},
        {Q::LinkedBlockPopCount, 3, false, "(3/5)\nPop 5 blocks 5 times"},
        {Q::RemainBlockXCount, 0, false, "(running)\nLeave 10"},
        {Q::RemainBlockXCount, 0, true, "(done)\nLeave 10"},
        {Q::PopOneHitBlocks, 0, false, "(0/10)\nPop balloons"},
        {Q::None, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QuestProgress q = QuestProgress::ForType(c.quest);
        q.nowProgress = c.progress;
        EXPECT_EQ(flow->GetQuestDescription(q, c.complete), c.text);
        EXPECT_EQ(q.IsCompleted(), c.complete);
    }
}

TEST_F(QuestFlow, StartShowsTheMissionLaysOutTheBoardAndRunsTheBanner) {
    flow->questProbability = {{QuestType::LinkedBlockPopCount, 1}};
    flow->gameObject()->SetActive(true);
    // The board must still be untouched at 0.45 s and laid out at 0.55 s, which pins the delay to
    // about half a second.
    Seconds(0.45);
    EXPECT_TRUE(board->layouts.empty());
    Seconds(0.1);
    EXPECT_EQ(board->layouts, std::vector<QuestType>{QuestType::LinkedBlockPopCount});
    // The order counts as well: the mission panel is shown before the stage banner.
    EXPECT_EQ(screen->calls,
              (std::vector<std::string>{"Panel:1:(0/5)\nPop 5 blocks 5 times", "Stage"}));

    screen->calls.clear();
    screen->times.clear();
    const double shown = engine::Time::time();
    // The text comes from the mission drawn by the flow, not from the None passed here. The
    // returned 1.0 equals the second at which the reward picture is punched.
    EXPECT_FLOAT_EQ(flow->BeforeStageShowSomething(QuestType::None), 1.0f);
    Seconds(2.0);
    EXPECT_EQ(screen->calls,
              (std::vector<std::string>{"Alarm:1:Pop 5 blocks 5 times", "Punch", "Alarm:0:"}));
    // The tolerance is slightly more than one frame of 0.01 s, since an event can land one frame
    // off. The punch is due 1.0 s after the banner appears and the hiding 1.5 s after it.
    EXPECT_NEAR(screen->times[1] - shown, 1.0, 0.011);
    EXPECT_NEAR(screen->times[2] - shown, 1.5, 0.011);
}

TEST_F(QuestFlow, ChecksAfterPopsAndMoves) {
    struct Step {
        std::function<void(S_FlowController_QuestGame&)> call;
        std::string panel; // the last panel text after the step ("" when none shown)
    };
    struct Case {
        const char* name;
        QuestType quest;
        std::vector<Step> steps;
        bool completed;
    };
    auto pop = [](BlockType t, int n) {
        return [t, n](S_FlowController_QuestGame& f) { f.CheckQuestPopBlock(t, n); };
    };
    auto moved = [](QuestType q, int n) {
        return [q, n](S_FlowController_QuestGame& f) { f.AfterUpdateBoard(q, n); };
    };
    auto types = [](int n) {
        return [n](S_FlowController_QuestGame& f) { f.CheckRemainBlockTypeCount(n); };
    };
    using Q = QuestType;
    using B = BlockType;
    const std::string done = "Panel:1:(done)\n";
    // The steps sit on each side of a limit. Red needs 17 in one pop, so 16 fails and 20 blue do
    // not count. The linked mission takes groups of exactly 5. The remaining-block mission
    // completes at 10 and the type mission at 4. The one-hit mission is told how many are left, so
    // 7 left of 10 reads 3 done, and the same report again shows nothing new. Reports meant for
    // another mission are ignored.
    const std::vector<Case> cases = {
        {"red 16, blue 20, red 17",
         Q::PopRedOverXCount,
         {{pop(B::Red, 16), ""}, {pop(B::Blue, 20), ""}, {pop(B::Red, 17), done + "Pop 17 red"}},
         true},
        {"pops of 4 and 6 count nothing, five of 5 complete",
         Q::LinkedBlockPopCount,
         {{pop(B::Red, 4), ""},
          {pop(B::Red, 6), ""},
          {pop(B::Red, 5), "Panel:1:(1/5)\nPop 5 blocks 5 times"},
          {pop(B::Blue, 5), "Panel:1:(2/5)\nPop 5 blocks 5 times"},
          {pop(B::Red, 5), "Panel:1:(3/5)\nPop 5 blocks 5 times"},
          {pop(B::Red, 5), "Panel:1:(4/5)\nPop 5 blocks 5 times"},
          {pop(B::Red, 5), done + "Pop 5 blocks 5 times"},
          {pop(B::Red, 5), ""}},
         true},
        {"11 left, then 10",
         Q::RemainBlockXCount,
         {{moved(Q::RemainBlockXCount, 11), ""},
          {moved(Q::RemainBlockXCount, 10), done + "Leave 10"}},
         true},
        {"type count 5, then 4",
         Q::RemainBlockTypeCount,
         {{types(5), ""}, {types(4), done + "T:미션이름_한종류삭제"}},
         true},
        {"type count on another mission does nothing",
         Q::RemainBlockXCount,
         {{types(1), ""}},
         false},
        {"one-hit: 3 of 10, then no change",
         Q::PopOneHitBlocks,
         {{moved(Q::PopOneHitBlocks, 7), "Panel:1:(3/10)\nPop balloons"},
          {moved(Q::PopOneHitBlocks, 7), ""},
          {moved(Q::PopOneHitBlocks, 0), done + "Pop balloons"}},
         true},
        {"bottom and count",
         Q::ShouldBottomBlock,
         {{moved(Q::ShouldBottomBlock, 0), ""},
          {moved(Q::ShouldBottomBlock, 1), done + "T:미션이름_별블럭"}},
         true},
        {"count block left",
         Q::PopCountBlock,
         {{moved(Q::PopCountBlock, 1), ""},
          {moved(Q::PopCountBlock, 0), done + "T:미션이름_숫자블럭"}},
         true},
        {"a move report of another mission",
         Q::PopCountBlock,
         {{moved(Q::RemainBlockXCount, 0), ""}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Progress and the cleared state live in the flow, so each case needs a new one.
        NewFlow();
        Begin(c.quest);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            screen->calls.clear();
            c.steps[i].call(*flow);
            // Completion also sends a banner call, so panel calls are picked out first. Comparing
            // the whole list makes a panel sent twice in one step fail too.
            std::vector<std::string> panels;
            for (const std::string& call : screen->calls)
                if (call.rfind("Panel:", 0) == 0)
                    panels.push_back(call);
            EXPECT_EQ(panels, c.steps[i].panel.empty()
                                  ? std::vector<std::string>{}
                                  : std::vector<std::string>{c.steps[i].panel});
        }
        EXPECT_EQ(flow->NowQuest().IsCompleted(), c.completed);
        EXPECT_EQ(flow->IsCleared(), c.completed);
    }
}

TEST_F(QuestFlow, CompletionOnTheLastMoveOpensQuestClearOnce) {
    Begin(QuestType::PopRedOverXCount);
    // A pop of 20 passes the limit of 17 and completes the mission at once; the pop-up follows
    // later.
    flow->CheckQuestPopBlock(BlockType::Red, 20);
    Seconds(0.5); // the board's settle and sweep follow while the banner plays
    // The board reports its end while the banner is still playing. As the mission is already
    // complete, this must open neither "GameOver" nor a second clear.
    flow->CheckClear();
    // Another pop that would qualify, sent before the pop-up opens, must not start the ending
    // again.
    flow->CheckQuestPopBlock(BlockType::Red, 30);
    Seconds(2.0);
    EXPECT_EQ(questClear->opens, 1);
    EXPECT_EQ(gameOver->opens, 0);
    int clearBanners = 0;
    for (const std::string& call : screen->calls)
        clearBanners += call == "Show:4";
    EXPECT_EQ(clearBanners, 1);
}

TEST_F(QuestFlow, ClearOpensAfterTheBannerAndTheSound) {
    Begin(QuestType::PopRedOverXCount);
    flow->CheckQuestPopBlock(BlockType::Red, 17);
    // The wait from the completing pop to the pop-up is held between 1.25 s and 1.35 s.
    Seconds(1.25);
    EXPECT_EQ(questClear->opens, 0);
    Seconds(0.1);
    EXPECT_EQ(questClear->opens, 1);
}

TEST_F(QuestFlow, BoardEndWithoutTheMissionOpensGameOverAtOnce) {
    for (QuestType quest : {QuestType::PopRedOverXCount, QuestType::None}) {
        SCOPED_TRACE(static_cast<int>(quest));
        NewFlow();
        // The probe outlives NewFlow, so its count is reset for each mission. The clear count is
        // left to add up, because it must stay 0 throughout.
        gameOver->opens = 0;
        Begin(quest);
        // 16 is one short of the 17 needed, so the red mission stays open. With None there is
        // nothing to complete.
        flow->CheckQuestPopBlock(BlockType::Red, 16);
        flow->CheckClear();
        // Checked before any frame runs, so the pop-up has to open within CheckClear itself.
        EXPECT_EQ(gameOver->opens, 1);
        Seconds(2.0);
        EXPECT_EQ(questClear->opens, 0);
        for (const std::string& call : screen->calls)
            EXPECT_NE(call, "Show:4");
    }
}

TEST_F(QuestFlow, NoMissionShowsNoTexts) {
    Begin(QuestType::None);
    EXPECT_EQ(board->layouts, std::vector<QuestType>{QuestType::None});
    flow->BeforeStageShowSomething(QuestType::None);
    // The flow still sends the banner call, with an empty text, and leaves it to the screen not to
    // show it. No time has passed, so this is the first call alone.
    EXPECT_EQ(screen->calls, std::vector<std::string>{"Alarm:1:"});
}

} // namespace
