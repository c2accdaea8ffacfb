/*
 * Sets up a quest board with four block pools and doubles for its flow and camera, taking the log,
 * the camera, the sounds and the scripted random source from the one-off board's fixture. The
 * constructor wires everything and runs one frame; Load then starts a mission, waits until touches
 * are accepted and swaps in the test's own rows. Tests act through Touch, which calls the board
 * directly instead of going through screen input, and read the shared log or Text. Blocks are
 * described by the letters of TextBoard in both directions, so the rows put in and the rows read
 * back use one alphabet.
 */
#pragma once
#include "../TextBoard.h"
#include "../once/OnceBoardFixture.h"
#include "game/puzzle/board/O_Block_Count.h"
#include "game/puzzle/board/quest/O_Board_QuestGame.h"

namespace questtest {

using oncetest::CallLog;
using oncetest::FakeCamera;
using oncetest::PopSounds;
using oncetest::ScriptedRandom;

// The quest flow as the board sees it: records every call; the banner wait is 1 s.
class FakeQuestFlow : public engine::Component, public IQuestGameFlow {
public:
    CallLog* log = nullptr;
    // The board receives this as the result of BeforeStageShowSomething. Load waits a fixed 2.2 s,
    // so a longer value set before it can leave the board still closed to touches.
    float bannerWait = 1.0f;

    float BeforeStageShowSomething(QuestType q) override {
        // The quest type is logged as its number, so reordering QuestType changes the expected
        // texts.
        log->Add("BeforeStage:" + std::to_string(static_cast<int>(q)));
        return bannerWait;
    }
    void FocusBlock(bool f, int n, BlockType t) override {
        log->Add("FocusBlock:" + std::to_string(f) + ":" + std::to_string(n) + ":" +
                 BlockTypeName(t));
    }
    void CheckQuestPopBlock(BlockType t, int n) override {
        log->Add(std::string("CheckQuestPopBlock:") + BlockTypeName(t) + ":" + std::to_string(n));
    }
    void AfterUpdateBoard(QuestType q, int n) override {
        log->Add("AfterUpdateBoard:" + std::to_string(static_cast<int>(q)) + ":" +
                 std::to_string(n));
    }
    void CheckRemainBlockTypeCount(int n) override {
        log->Add("CheckRemainBlockTypeCount:" + std::to_string(n));
    }
    void CheckClear() override { log->Add("CheckClear"); }
};

// A 10 x 10 quest board of 0.5-unit cells centred on the origin with all four
// pools, a main camera and a recording flow and camera. Frames are 0.01 s.
class QuestBoardTest : public ::testing::Test {
protected:
    double dt = 0.01;

    QuestBoardTest() {
        engine::LayerMask::SetLayerName(8, "Block");
        Debug::SetEchoToStderr(false);
        Debug::ClearCaptured();
        engine::Random::InitState(7);
        // No pointer to the sounds is kept here, as the driver owns them.
        auto fx = std::make_unique<PopSounds>();
        driver.SetService<IBoardEffects>(std::move(fx));

        engine::Application::service().SetScreenSize(1080, 1920);
        using engine::GameObject;
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = 6;

        GameObject* neighbours = GameObject::Create("Neighbours");
        flow = neighbours->AddComponent<FakeQuestFlow>();
        flow->log = &log;
        fakeCamera = neighbours->AddComponent<FakeCamera>();
        fakeCamera->log = &log;

        GameObject* root = GameObject::Create("Board");
        GameObject* left = GameObject::Create("LeftBottom", root->transform());
        // Corners at -2.5 and 2.5 give 5 units for 10 columns, so a cell is 0.5 wide. The prefabs
        // get the same 5.0, so the three values must change together.
        left->transform()->SetPosition({-2.5f, -2.5f, 0});
        GameObject* right = GameObject::Create("RightBottom", root->transform());
        right->transform()->SetPosition({2.5f, -2.5f, 0});
        board = root->AddComponent<O_Board_QuestGame>();
        // The sizes, corners, pools and neighbours are all assigned before the first frame at the
        // end of this constructor, so they are there when the board starts.
        board->widthBlockCount = 10;
        board->heightBlockCount = 10;
        board->blockTypeCount = 5;
        board->boardLeftBottomPos = left->transform();
        board->boardRightBottomPos = right->transform();
        board->blockPool_Color = Pool(root, "ColorPool", BoardPrefabs::ColorBlock(5.0f));
        board->blockPool_Count = Pool(root, "CountPool", BoardPrefabs::CountBlock(5.0f));
        board->blockPool_Bottom = Pool(root, "BottomPool", BoardPrefabs::BottomBlock(5.0f));
        board->blockPool_OneHit = Pool(root, "OneHitPool", BoardPrefabs::OneHitBlock(5.0f));
        board->popBlockParticlePool = Pool(root, "PopPool", BoardPrefabs::PopBlockParticle());
        board->SetFlow(flow);
        board->SetCamera(fakeCamera);
        Frames(1);
    }
    ~QuestBoardTest() override {
        // Only a test that called Script has replaced the global random source, and only then is
        // it taken out again.
        if (scripted_)
            engine::Random::SetSource(nullptr);
        Debug::SetEchoToStderr(true);
    }

    static engine::ObjectPool* Pool(engine::GameObject* parent, const char* name,
                                    engine::PrefabFactory prefab) {
        engine::GameObject* go = engine::GameObject::Create(name, parent->transform());
        auto* pool = go->AddComponent<engine::ObjectPool>();
        pool->prefab = std::move(prefab);
        return pool;
    }

    // The source is owned by Random from SetSource on; the returned reference serves to read asked
    // and overrun while it is installed.
    ScriptedRandom& Script(std::deque<int> values) {
        auto src = std::make_unique<ScriptedRandom>();
        src->script = std::move(values);
        ScriptedRandom* raw = src.get();
        engine::Random::SetSource(std::move(src));
        scripted_ = true;
        return *raw;
    }

    void Frames(int n) { driver.Run(n, dt); }
    void Seconds(double s) { Frames(static_cast<int>(s / dt + 0.5)); }

    // Lays the mission's board out, waits for the reveal and the banner, then puts
    // the given rows (top row first, bottom rows of the board; letters as TextBoard:
    // R B Y G P, X bottom, H one-hit, C count 8, '.' empty) in its place.
    void Load(QuestType quest, const std::vector<std::string>& rows) {
        // A real mission is started first, so the board goes through its normal opening before its
        // blocks are replaced. That opening draws random numbers, so a script meant for the test's
        // own moves belongs after Load.
        board->InitBoard(quest);
        Seconds(2.2);
        // A failed ASSERT returns from Load only, not from the test that called it. The test goes
        // on with the mission's own blocks, so look at this failure before any that follow it.
        ASSERT_TRUE(board->IsPossibleTouch());
        board->ClearBlockList();
        board->FillBlockPosList();
        const int h = static_cast<int>(rows.size());
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++x)
                Put(Cell{x, h - 1 - r},
                    rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)]);
        // Drops the calls made by the opening, such as BeforeStage, so the log starts with the
        // test's first action.
        log.Clear();
    }
    void Put(Cell cell, char ch) {
        if (ch == '.')
            return;
        // The letters' meaning comes from the headless text board.
        TextBoard letter(1, 1);
        // A board of one cell serves as the translator: the letter is put in and the kind and type
        // are read back, so no second table of letters is needed here.
        letter.Put(Cell{0, 0}, ch);
        const BlockState* s = letter.board.BlockAt(Cell{0, 0});
        ASSERT_NE(s, nullptr);
        // Kind and type are copied out because the state they come from belongs to the local text
        // board.
        const BlockKind kind = s->kind;
        const BlockType type = s->blockType;
        // The kind chooses what is taken, and the block starts at the centre of its cell. It is
        // then initialised with its cell, added to the board under that same cell and only then
        // made visible.
        O_Block* block = board->TakeBlock(kind, board->CellCentre(cell));
        ASSERT_NE(block, nullptr);
        if (kind == BlockKind::Count)
            block->Init(type, 0.1f, cell, 8);
        else
            block->Init(type, 0.1f, cell);
        board->AddBlock(cell, *block);
        block->ActiveBlockSprite(true);
    }

    // The board as text, top row first, for the rows from `top` down.
    std::vector<std::string> Text(int top = 9) const {
        std::vector<std::string> out;
        for (int y = top; y >= 0; --y) {
            std::string row;
            // Reads the board's model, not the scene objects, so the text shows where blocks
            // belong even while their objects are still moving.
            for (int x = 0; x < 10; ++x)
                row += TextBoard::Letter(board->Model().BlockAt(Cell{x, y}));
            out.push_back(row);
        }
        return out;
    }
    void Touch(Cell cell) {
        // BlockAt looks up the block at the time of the call, so after a settle the same cell may
        // name a different block.
        board->TouchBlock(board->BlockAt(cell));
        Frames(1);
    }
    int FocusedCount() const {
        int n = 0;
        // Adds 1 for each block whose comparison is true; a focused group of three gives 3.
        for (O_Block* b : board->Blocks())
            n += b->FocusType() == BlockFocusType::Focus;
        return n;
    }

    engine::Driver driver;
    CallLog log;
    engine::Camera* camera = nullptr;
    FakeQuestFlow* flow = nullptr;
    FakeCamera* fakeCamera = nullptr;
    O_Board_QuestGame* board = nullptr;

private:
    bool scripted_ = false;
};

} // namespace questtest
