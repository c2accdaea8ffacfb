/*
 * Supplies the stage board tests with a scene in which the board's neighbours are fakes that write
 * their calls to one shared log. The fake flow keeps the moves, score and saves and decides
 * whether the board may open again; the fake interface keeps banners playing for a set length of
 * game time. The fixture wires them to the board before the first frame, and a test then loads
 * rows, taps cells or posts events, runs frames and reads the log.
 */
#pragma once
#include "../once/OnceBoardFixture.h"
#include "game/puzzle/board/stage/O_Board_MainGame.h"

namespace stagetest {

using oncetest::CallLog;

// The stage flow as the board sees it: a move counter that the checks read, a
// target reached or not, and the saves it would store.
class FakeStageFlow : public engine::Component, public IStageGameFlow {
public:
    CallLog* log = nullptr;
    engine::Ref<O_Board_MainGame> board;
    int moves = 30, score = 0, remainBonus = 0;
    int good = 0, cool = 0, awesome = 0, cleared = 0;
    // Answer of CheckClear, which decides whether the end of a sweep is a clear or a failure.
    bool targetReached = true;
    struct Save {
        std::size_t cells;
        int score; // what the flow would store
    };
    std::vector<Save> saves;

    void FocusBlock(bool isFocus, int n, BlockType t) override {
        log->Add("FocusBlock:" + std::to_string(isFocus) + ":" + std::to_string(n) + ":" +
                 BlockTypeName(t));
    }
    void ReduceRemainPopCount() override {
        --moves;
        log->Add("ReduceRemainPopCount");
    }
    // Scores 100 a block, so nine blocks add 900.
    void AfterPopBlock(int n, BlockType t) override {
        score += 100 * n;
        log->Add("AfterPopBlock:" + std::to_string(n) + ":" + BlockTypeName(t));
    }
    void CheckMoveWarning() override { log->Add("CheckMoveWarning"); }
    // The board opens for input only while this is true, so a test closes it by setting moves to
    // 0.
    bool CheckRemainPopCount() override {
        log->Add("CheckRemainPopCount");
        return moves > 0;
    }
    // Records the block count and score at the moment of the call. Once a sweep has begun, the
    // score from before it is stored in place of the running one, so the bonuses for swept blocks
    // are left out.
    void SaveOnGoingGame() override {
        saves.push_back(
            Save{board->Model().BlockCount(), board->ScoreBeforeSweep().value_or(score)});
        log->Add("SaveOnGoingGame");
    }
    void GainScoreRemainBlock() override {
        score += remainBonus;
        log->Add("GainScoreRemainBlock");
    }
    // Not logged, like the plain getters, so a test that compares calls sees only what the board
    // changes or announces.
    bool CheckClear() override { return targetReached; }
    void FailedUIShow() override { log->Add("FailedUIShow"); }
    void ClearUIShow() override { log->Add("ClearUIShow"); }
    int NowTotalScore() const override { return score; }
    int PopGoodCount() const override { return good; }
    void SetPopGoodCount(int c) override {
        good = c;
        log->Add("PopGoodCount:" + std::to_string(c));
    }
    int PopCoolCount() const override { return cool; }
    void SetPopCoolCount(int c) override {
        cool = c;
        log->Add("PopCoolCount:" + std::to_string(c));
    }
    int PopAwesomeCount() const override { return awesome; }
    void SetPopAwesomeCount(int c) override {
        awesome = c;
        log->Add("PopAwesomeCount:" + std::to_string(c));
    }
    int ClearStage() const override { return cleared; }
    void SetClearStage(int c) override {
        cleared = c;
        log->Add("ClearStage:" + std::to_string(c));
    }
};

// The interface: banners play for 1.3 s of game time, as on screen.
class FakeStageUI : public engine::Component, public IStageGameUI {
public:
    CallLog* log = nullptr;
    bool tutorial = false;
    // Lies before any game time, so no banner counts as playing at the start.
    double bannerUntil = -1;
    double bannerLength = 1.3;

    bool IsTutorial() const override { return tutorial; }
    void ClearTutorial() override {
        tutorial = false;
        log->Add("ClearTutorial");
    }
    void ControlActiveTutorialPanel2(bool a) override {
        log->Add("TutorialPanel2:" + std::to_string(a));
    }
    void ActiveMainGameShow(MainGameShowType t) override {
        // A new banner restarts the wait from now, even if an earlier one is still playing.
        bannerUntil = engine::Time::time() + bannerLength;
        log->Add(std::string("Banner:") + oncetest::ShowName(t));
    }
    bool IsShowPlaying() const override { return engine::Time::time() < bannerUntil; }
    void ControlActiveChangeColorPanel(bool a, engine::Vector3, BlockType c) override {
        log->Add("Picker:" + std::to_string(a) + ":" + BlockTypeName(c));
    }
};

// A stage board on 5.5 units centred on the origin with recording neighbours.
// Frames are 0.01 s.
class StageBoardTest : public ::testing::Test {
protected:
    StageBoardTest() {
        Debug::SetEchoToStderr(false);
        Debug::ClearCaptured();
        // A static count that would otherwise carry over from an earlier test, as would the state
        // of the random generator seeded next.
        O_Block_Color::comboPopCount = 0;
        engine::Random::InitState(7);
        driver.SetService<IBoardEffects>(std::make_unique<oncetest::PopSounds>());
        auto services = std::make_unique<oncetest::RecordingServices>();
        services->log = &log;
        // Taken before the move, since the driver owns the services from then on.
        recordedServices = services.get();
        driver.SetService<IOnceBoardServices>(std::move(services));

        oncetest::BoardScene<O_Board_MainGame> scene(log);
        camera = scene.camera;
        board = scene.board;
        boardBack = scene.boardBack;
        flow = scene.neighbours->AddComponent<FakeStageFlow>();
        flow->log = &log;
        flow->board = board;
        ui = scene.neighbours->AddComponent<FakeStageUI>();
        ui->log = &log;
        auto* fakeCamera = scene.neighbours->AddComponent<oncetest::FakeCamera>();
        fakeCamera->log = &log;
        board->SetFlow(flow);
        board->SetUI(ui);
        board->SetCamera(fakeCamera);
        Frames(1); // Start: the board starts listening
    }
    ~StageBoardTest() override { Debug::SetEchoToStderr(true); }

    void Frames(int n) { driver.Run(n, 0.01); }
    // Adding 0.5 rounds to the nearest frame; a quotient such as 60.99 would otherwise be cut to
    // 60 frames in place of 61.
    void Seconds(double s) { Frames(static_cast<int>(s / 0.01 + 0.5)); }
    oncetest::ScriptedRandom& Script(std::deque<int> v) { return script_.Script(std::move(v)); }

    // Resumes a saved board of a stage from rows (top row first, the bottom rows
    // given) and forgets the calls that made it.
    void Load(int stage, const std::vector<std::string>& rows) {
        board->InitBoardSize(stage, true);
        board->InitBoard(stage, oncetest::CellsOf(rows));
        // Cleared only after the board is made, because resuming it already stores a save and may
        // log calls.
        log.Clear();
        flow->saves.clear();
    }
    void Tap(Cell cell) {
        // Goes through the camera so that the tap takes the same path as a real one; the frame
        // after it lets the board handle the input.
        engine::Input::Tap(camera->WorldToScreenPoint(board->CellCentre(cell)).xy());
        Frames(1);
    }
    // The event is named as the template argument and fixes the type of its parameter, so a wrong
    // payload does not compile.
    template <EVENT_TYPE E> void Post(const EventParam_t<E>& param) {
        VarnelLibrary::EventSystem::EventManager::Instance()->PostNotification<E>(nullptr, param);
    }
    std::vector<std::string> ItemEvents() const { return log.Only({"USE_ITEM", "REDUCE"}); }

    engine::Driver driver;
    CallLog log;
    oncetest::RecordingServices* recordedServices = nullptr;
    engine::Camera* camera = nullptr;
    FakeStageFlow* flow = nullptr;
    FakeStageUI* ui = nullptr;
    O_Board_MainGame* board = nullptr;
    O_BoardBack* boardBack = nullptr;

private:
    oncetest::ScriptHolder script_;
};

} // namespace stagetest
