/*
 * Runs a real colour board in a small engine scene whose neighbours are test doubles, so a test
 * can drive it with taps and check what the board told them. The flow, interface, camera, services
 * and event recorder write to one shared CallLog, which keeps their calls in a single order with
 * game times. BoardScene creates the scene objects; the OnceBoardTest constructor then adds the
 * doubles, hands them to the board and runs one frame. A test lays out blocks with Load, acts with
 * Tap or Post, lets time pass with Frames or Seconds, and reads the log, the saves, the sounds or
 * Text.
 */
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/services/Application.h"
#include "engine/ui/ObjectPool.h"
#include "game/core/EventManager.h"
#include "game/core/M_EventManager.h"
#include "game/puzzle/board/BoardPrefabs.h"
#include "game/puzzle/board/IBoardEffects.h"
#include "game/puzzle/board/O_Block.h"
#include "game/puzzle/board/O_Block_Color.h"
#include "game/puzzle/board/items/O_BoardBack.h"
#include "game/puzzle/board/once/IOnceBoardServices.h"
#include "game/puzzle/board/once/O_Board_OnceGame.h"

namespace oncetest {

// One call the board made on a neighbour, with the game time it was made at.
struct Call {
    // The call's name, then its arguments separated by colons, as in "FocusBlock:1:12:Red". Tests
    // compare this text exactly, so changing a format here means changing the expected strings
    // too.
    std::string what;
    double time;
};

// Shared by pointer between the doubles, which is what makes the order of calls across different
// neighbours comparable. It must be set on a double before the board can call it, as they use the
// pointer without a check.
struct CallLog {
    std::vector<Call> calls;
    // The time is taken when the call is logged, so calls made within one frame carry the same
    // game time.
    void Add(std::string what) { calls.push_back(Call{std::move(what), engine::Time::time()}); }
    void Clear() { calls.clear(); }
    // The calls whose text starts with one of the prefixes, in order.
    std::vector<std::string> Only(std::initializer_list<const char*> prefixes) const {
        std::vector<std::string> out;
        // The outer loop runs over the calls, so the result keeps the order of the log and not
        // that of the prefixes.
        for (const Call& c : calls)
            for (const char* p : prefixes)
                if (c.what.rfind(p, 0) == 0) {
                    // Leaving the prefix loop here keeps a call that matches two prefixes, such as
                    // "Pop" and "PopGood", from being listed twice.
                    out.push_back(c.what);
                    break;
                }
        return out;
    }
    // Matches by the start of the text, not by whole name: "AfterPopBlock:1" would also find
    // "AfterPopBlock:12:Red". Give enough of the text to single out the call meant. No match gives
    // an empty list.
    std::vector<double> TimesOf(const std::string& prefix) const {
        std::vector<double> out;
        for (const Call& c : calls)
            if (c.what.rfind(prefix, 0) == 0)
                out.push_back(c.time);
        return out;
    }
};

inline const char* ItemName(ItemType t) {
    switch (t) {
    case ItemType::None:
        return "None";
    case ItemType::Destroy1Block:
        return "Destroy1Block";
    case ItemType::ChangeColor:
        return "ChangeColor";
    case ItemType::BlockShuffle:
        return "BlockShuffle";
    case ItemType::DestroyAll1Color:
        return "DestroyAll1Color";
    case ItemType::Refill:
        return "Refill";
    }
    // Reached only by a value outside the listed cases. With no default label, compilers that warn
    // about unhandled enumerators can point out a newly added one.
    return "?";
}

inline const char* SfxName(SFX s) {
    auto n = SFXName(s);
    return n ? n->data() : "?";
}

inline const char* ShowName(MainGameShowType t) {
    switch (t) {
    case MainGameShowType::Good:
        return "Good";
    case MainGameShowType::Cool:
        return "Cool";
    case MainGameShowType::Awesome:
        return "Awesome";
    case MainGameShowType::Perfect:
        return "Perfect";
    case MainGameShowType::Clear:
        return "Clear";
    }
    return "?";
}

// The flow controller as the board sees it: keeps the totals and records saves.
class FakeFlow : public engine::Component, public IOnceGameFlow {
public:
    // Set by the fixture right after the component is added; the same holds for the log pointers
    // of the other doubles.
    CallLog* log = nullptr;
    // Needed by SaveOnGoingGame, which reads the cells back from the board, so it has to be set
    // before the first save.
    engine::Ref<O_Board_OnceGame> board;
    // Plain totals that a test may preset. Load leaves them alone, so a test that loads several
    // boards resets them itself when it expects counts from zero. With remainBonus at 0,
    // GainScoreRemainBlock is logged but adds nothing.
    int score = 0, coins = 0, keys = 0, remainBonus = 0;
    int good = 0, cool = 0, awesome = 0;
    struct Save {
        std::vector<std::pair<Cell, BlockType>> cells; // the cell map in its order
        int score;                                     // what the flow would store
        std::optional<int> scoreBeforeSweep;
    };
    std::vector<Save> saves;

    void FocusBlock(bool isFocus, int blockCount, BlockType blockType) override {
        log->Add("FocusBlock:" + std::to_string(isFocus) + ":" + std::to_string(blockCount) + ":" +
                 BlockTypeName(blockType));
    }
    void AfterPopBlock(int n, BlockType blockType) override {
        log->Add("AfterPopBlock:" + std::to_string(n) + ":" + BlockTypeName(blockType));
        score += 100 * n;
    }
    void GainCoin(int c) override {
        coins += c;
        log->Add("GainCoin:" + std::to_string(c));
    }
    void GainKey(int k) override {
        keys += k;
        log->Add("GainKey:" + std::to_string(k));
    }
    void GainScoreRemainBlock() override {
        score += remainBonus;
        log->Add("GainScoreRemainBlock");
    }
    void SaveOnGoingGame() override {
        Save s;
        // Copies each cell and type at the moment of the call, so later moves on the board do not
        // alter a recorded save.
        board->BlockList().ForEach(
            [&](Cell c, BlockState* const& b) { s.cells.emplace_back(c, b->blockType); });
        s.scoreBeforeSweep = board->ScoreBeforeSweep();
        // A score the board reports from before a sweep wins over the running total. With a total
        // of 1500 and a reported 1200, 1200 is stored; with nothing reported, 1500 is.
        s.score = s.scoreBeforeSweep.value_or(score);
        saves.push_back(std::move(s));
        log->Add("SaveOnGoingGame");
    }
    void EndUIShow() override { log->Add("EndUIShow"); }
    // The getters answer without logging, so reading a total never shows up among the calls a test
    // compares.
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
};

// The interface controller: banners play for 1.3 s of game time, as on screen.
class FakeUI : public engine::Component, public IOnceGameUI {
public:
    CallLog* log = nullptr;
    bool tutorial = false;
    // Starts below zero so that no banner counts as playing at game time 0.
    double bannerUntil = -1;
    // Keeps IsShowPlaying true whatever the clock says, for tests of a board that is held up by a
    // banner.
    bool bannerForever = false;
    engine::Vector3 pickerPos;

    bool IsTutorial() const override { return tutorial; }
    void NextTutorial(bool f) override { log->Add("NextTutorial:" + std::to_string(f)); }
    void InactiveTutorial() override { log->Add("InactiveTutorial"); }
    void ActiveMainGameShow(MainGameShowType t) override {
        // A new banner replaces the end time instead of adding to it: one shown at 2.0 s and
        // another at 3.0 s end together at 4.3 s.
        bannerUntil = engine::Time::time() + 1.3;
        log->Add(std::string("Banner:") + ShowName(t));
    }
    bool IsShowPlaying() const override {
        return bannerForever || engine::Time::time() < bannerUntil;
    }
    void ControlActiveChangeColorPanel(bool a, engine::Vector3 pos, BlockType c) override {
        pickerPos = pos;
        log->Add("Picker:" + std::to_string(a) + ":" + BlockTypeName(c));
    }
};

class FakeCamera : public engine::Component, public IPuzzleCamera {
public:
    CallLog* log = nullptr;
    // The power is kept here as a number and left out of the log text, so tests can compare it
    // with a float tolerance.
    std::vector<float> shakePowers;
    void ShakeCameraPos(float t, float p, int n) override {
        shakePowers.push_back(p);
        // std::to_string writes six decimals for a float, hence texts such as
        // "ShakePos:0.050000:1".
        log->Add("ShakePos:" + std::to_string(t) + ":" + std::to_string(n));
    }
    void ShakeCameraSize(float rate) override { log->Add("ShakeSize:" + std::to_string(rate)); }
};

struct RecordingServices : IOnceBoardServices {
    CallLog* log = nullptr;
    std::vector<TutorialProgress> progress;
    void PlaySFX(SFX s) override { log->Add(std::string("SFX:") + SfxName(s)); }
    void SetTutorialProgress(TutorialProgress p) override {
        progress.push_back(p);
        log->Add("TutorialProgress:" + std::to_string(static_cast<int>(p)));
    }
};

// Replaces only the pop sound and inherits the other effects. The sounds go to their own list, not
// to the call log, so they do not appear between the logged calls.
struct PopSounds : DefaultBoardEffects {
    struct Sound {
        float pitch;
        double time;
    };
    std::vector<Sound> sounds;
    void PlayBlockPop(float pitch) override {
        sounds.push_back(Sound{pitch, engine::Time::time()});
    }
};

// Hears the item events the board and its background post.
class EventRecorder : public engine::Component {
public:
    CallLog* log = nullptr;
    // Needs the event manager in place, so BoardScene adds M_EventManager to the bus object before
    // calling this.
    void Listen() {
        using VarnelLibrary::EventSystem::EventManager;
        auto* events = EventManager::Instance();
        events->AddListener<EVENT_TYPE::USE_ITEM>(this, &EventRecorder::OnEvent);
        events->AddListener<EVENT_TYPE::REDUCE_ITEM_COUNT>(this, &EventRecorder::OnEvent);
    }
    // One handler serves both subscriptions: USE_ITEM gets its own label and the other event is
    // written as "REDUCE:".
    void OnEvent(EVENT_TYPE e, engine::Object*, const ItemType& item) {
        log->Add(std::string(e == EVENT_TYPE::USE_ITEM ? "USE_ITEM:" : "REDUCE:") + ItemName(item));
    }
};

// Draws scripted integers in order and notes every range asked for; floats are
// their lower bound. Running out of script is recorded, not hidden.
class ScriptedRandom : public engine::IRandomSource {
public:
    std::deque<int> script;
    std::vector<std::pair<int, int>> asked;
    bool overrun = false;
    // The scripted value is returned as it stands, without being fitted to the range. With a
    // script of 3, 1 the first two calls return 3 and 1 whatever their bounds, and a third returns
    // its own min and sets overrun.
    int Range(int min, int max) override {
        asked.emplace_back(min, max);
        if (script.empty()) {
            overrun = true;
            return min;
        }
        const int v = script.front();
        script.pop_front();
        return v;
    }
    // Float draws use up no script entry and are not added to asked.
    float Range(float min, float) override { return min; }
    float Value() override { return 0.0f; }
};

// The pieces every colour-board test scene has: the layers, a main camera, the
// event bus with a recorder of the item events, a board of `T` on 5.5 units
// centred on the origin with its colour and effect pools, and its background.
template <class T> struct BoardScene {
    engine::Camera* camera = nullptr;
    EventRecorder* recorder = nullptr;
    // An empty object on which the fixture hangs the flow, interface and camera doubles.
    engine::GameObject* neighbours = nullptr;
    // T must be a component with the two corner transforms and the two pool fields assigned below,
    // and its pointer must fit O_BoardBack's board field.
    T* board = nullptr;
    O_BoardBack* boardBack = nullptr;

    static engine::ObjectPool* MakePool(engine::GameObject* parent, const char* name,
                                        engine::PrefabFactory prefab) {
        engine::GameObject* go = engine::GameObject::Create(name, parent->transform());
        auto* pool = go->AddComponent<engine::ObjectPool>();
        pool->prefab = std::move(prefab);
        return pool;
    }

    // The recorder keeps the address of the log, so the log must outlive the recorder's last
    // event. The scene itself holds plain pointers and frees nothing, which lets the fixture build
    // it as a local and copy the pointers out.
    explicit BoardScene(CallLog& log) {
        engine::LayerMask::SetLayerName(8, "Block");
        engine::LayerMask::SetLayerName(9, "BoardBack");
        engine::Application::service().SetScreenSize(1080, 1920);
        using engine::GameObject;
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = 6;

        GameObject* bus = GameObject::Create("Events");
        bus->AddComponent<M_EventManager>();
        recorder = bus->AddComponent<EventRecorder>();
        recorder->log = &log;
        recorder->Listen();

        neighbours = GameObject::Create("Neighbours");

        GameObject* root = GameObject::Create("Board");
        GameObject* left = GameObject::Create("LeftBottom", root->transform());
        // The corners lie at -2.75 and 2.75, which makes the board 5.5 units wide: 11 columns of
        // 0.5. The block prefab and the background collider are given the same 5.5.
        left->transform()->SetPosition({-2.75f, -2.75f, 0});
        GameObject* right = GameObject::Create("RightBottom", root->transform());
        right->transform()->SetPosition({2.75f, -2.75f, 0});
        board = root->AddComponent<T>();
        board->boardLeftBottomPos = left->transform();
        board->boardRightBottomPos = right->transform();
        board->blockPool_Color = MakePool(root, "ColorPool", BoardPrefabs::ColorBlock(5.5f));
        board->popBlockParticlePool = MakePool(root, "PopPool", BoardPrefabs::PopBlockParticle());

        GameObject* back = GameObject::Create("BoardBack", root->transform());
        // Layer 9 is the one named "BoardBack" at the start of this constructor; the number and
        // the name have to stay in step.
        back->SetLayer(9);
        back->AddComponent<engine::BoxCollider2D>()->size = engine::Vector2{5.5f, 5.5f};
        boardBack = back->AddComponent<O_BoardBack>();
        boardBack->board = board;
    }
};

inline BlockType TypeOfChar(char ch) {
    switch (ch) {
    case 'R':
        return BlockType::Red;
    case 'B':
        return BlockType::Blue;
    case 'Y':
        return BlockType::Yellow;
    case 'G':
        return BlockType::Green;
    // Takes 'P' and any other letter, so a mistyped letter in a test's rows becomes a purple block
    // instead of an error.
    default:
        return BlockType::Purple;
    }
}

// A saved map from rows, top row first; the rows given are the bottom ones and
// '.' is an empty cell.
inline std::vector<std::pair<Cell, BlockType>> CellsOf(const std::vector<std::string>& rows) {
    std::vector<std::pair<Cell, BlockType>> cells;
    const int h = static_cast<int>(rows.size());
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++x) {
            // Row r counts from the top while cells count from the bottom, so y is h - 1 - r. With
            // three rows, the first lands in y = 2 and the last in y = 0. Rows may differ in
            // length; a short one just adds no cells on its right.
            const char ch = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)];
            if (ch != '.')
                cells.emplace_back(Cell{x, h - 1 - r}, TypeOfChar(ch));
        }
    return cells;
}

// Installs a scripted random source for the life of the holder.
class ScriptHolder {
public:
    // Random is global to the process, so a script left installed would reach into the next test.
    // A holder that never scripted anything leaves the source alone.
    ~ScriptHolder() {
        if (scripted_)
            engine::Random::SetSource(nullptr);
    }
    ScriptedRandom& Script(std::deque<int> values) {
        auto src = std::make_unique<ScriptedRandom>();
        src->script = std::move(values);
        ScriptedRandom* raw = src.get();
        // Ownership moves to Random here. The raw pointer taken before is what lets a test go on
        // reading asked and overrun, and it is good only while this source stays installed.
        engine::Random::SetSource(std::move(src));
        scripted_ = true;
        return *raw;
    }

private:
    bool scripted_ = false;
};

// A one-off board of 0.5-unit cells centred on the origin, with its background,
// a main camera, the event bus and recording neighbours. Frames are 0.01 s
// unless a test sets `dt`; a wait ends on the first frame at or after its end.
class OnceBoardTest : public ::testing::Test {
protected:
    double dt = 0.01;

    OnceBoardTest() {
        Debug::SetEchoToStderr(false);
        Debug::ClearCaptured();
        // A static count that outlives a single board, so it is put back to zero before each test,
        // as is the random seed below.
        O_Block_Color::comboPopCount = 0;
        engine::Random::InitState(7);

        auto fx = std::make_unique<PopSounds>();
        sounds = fx.get();
        // The driver takes ownership, so the plain pointers kept in the fixture are for reading
        // only. Both services are registered before the scene is built, so they are present when
        // the board is created.
        driver.SetService<IBoardEffects>(std::move(fx));
        auto services = std::make_unique<RecordingServices>();
        services->log = &log;
        recordedServices = services.get();
        driver.SetService<IOnceBoardServices>(std::move(services));

        BoardScene<O_Board_OnceGame> scene(log);
        camera = scene.camera;
        recorder = scene.recorder;
        board = scene.board;
        boardBack = scene.boardBack;
        flow = scene.neighbours->AddComponent<FakeFlow>();
        flow->log = &log;
        ui = scene.neighbours->AddComponent<FakeUI>();
        ui->log = &log;
        fakeCamera = scene.neighbours->AddComponent<FakeCamera>();
        fakeCamera->log = &log;
        // The neighbours are handed over before the first frame, so they are in place when the
        // board starts.
        board->SetFlow(flow);
        board->SetUI(ui);
        board->SetCamera(fakeCamera);
        flow->board = board;

        Frames(1); // Start: the board starts listening
    }
    ~OnceBoardTest() override { Debug::SetEchoToStderr(true); }

    ScriptedRandom& Script(std::deque<int> values) { return script_.Script(std::move(values)); }

    void Frames(int n) { driver.Run(n, dt); }
    // Adding 0.5 before the cut rounds to the nearest frame, so a quotient just under a whole
    // number loses no frame. At 0.01 s, 2.5 s is 250 frames, while 0.004 s is none.
    void Seconds(double s) { Frames(static_cast<int>(s / dt + 0.5)); }

    static BlockType TypeOf(char ch) { return TypeOfChar(ch); }
    static std::vector<std::pair<Cell, BlockType>> Cells(const std::vector<std::string>& rows) {
        return CellsOf(rows);
    }

    // Builds the board as a resumed game and forgets the calls that made it.
    void Load(const std::vector<std::string>& rows) {
        // The size is set up before the blocks are placed. Only the log and the saves are emptied
        // afterwards: the sounds, the shake powers and the flow's totals carry over from an
        // earlier Load.
        board->InitBoardSize(true);
        board->InitBoard(0, Cells(rows));
        log.Clear();
        flow->saves.clear();
    }

    // The board as text, top row first, for the rows from `top` down.
    std::vector<std::string> Text(int top = 10) const {
        std::vector<std::string> out;
        for (int y = top; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < 11; ++x) {
                // The width is fixed at 11 columns, and `top` = 2 gives the three rows y = 2, 1,
                // 0.
                const O_Block* b = board->BlockAt(Cell{x, y});
                // The first letter of the type's name stands for the block, so these rows can be
                // compared with the letters given to Load.
                row += b ? BlockTypeName(b->BlockType())[0] : '.';
            }
            out.push_back(row);
        }
        return out;
    }

    engine::Vector2 ScreenOf(Cell cell) const {
        return camera->WorldToScreenPoint(board->CellCentre(cell)).xy();
    }
    // Goes through the input system and the camera like a real touch. The frame that follows lets
    // the board handle it, so its first effects can be checked right after the call.
    void Tap(Cell cell) {
        engine::Input::Tap(ScreenOf(cell));
        Frames(1);
    }
    // Sends an event with no sender. The parameter type follows from the event, so a mismatched
    // argument fails to compile.
    template <EVENT_TYPE E> void Post(const EventParam_t<E>& param) {
        VarnelLibrary::EventSystem::EventManager::Instance()->PostNotification<E>(nullptr, param);
    }
    int FocusedCount() const {
        int n = 0;
        for (O_Block* b : board->Blocks())
            n += b->FocusType() == BlockFocusType::Focus;
        return n;
    }

    // Declared first, so it exists before the constructor body registers services and creates
    // objects.
    engine::Driver driver;
    CallLog log;
    PopSounds* sounds = nullptr;
    RecordingServices* recordedServices = nullptr;
    engine::Camera* camera = nullptr;
    EventRecorder* recorder = nullptr;
    FakeFlow* flow = nullptr;
    FakeUI* ui = nullptr;
    FakeCamera* fakeCamera = nullptr;
    O_Board_OnceGame* board = nullptr;
    O_BoardBack* boardBack = nullptr;

private:
    // Declared last, so it is destroyed first and takes its random source out while the driver
    // still exists.
    ScriptHolder script_;
};

} // namespace oncetest
