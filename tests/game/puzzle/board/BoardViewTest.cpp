/*
 * Checks the board as a scene object: where its blocks stand, which taps reach them, and how
 * pictures follow the cell map after a pop. The fixture sets up the screen, a camera, two corner
 * markers and two pools; Build then fills the cells from rows of letters and opens the board for
 * touch. The cell map changes first and the pictures catch up over later frames, so tests read
 * cells right after a step and positions once the moves have ended. Frames are 1/60 s long.
 */
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/services/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ObjectPool.h"
#include "engine/ui/RectTransform.h"
#include "game/puzzle/board/O_Board.h"
#include "game/puzzle/board/O_PopBlockParticle.h"
#include "game/puzzle/board/items/BoardItems.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Records the block that a tap reaches instead of acting on it, so the cells stay as built, and
// makes the touch gate public for the tests to open and close.
class TestBoard : public O_Board {
public:
    std::vector<O_Block*> touched;
    void TouchBlock(O_Block* block) override { touched.push_back(block); }
    using O_Board::isPossibleTouch;
};

engine::ObjectPool* MakePool(GameObject* parent, const char* name, engine::PrefabFactory prefab) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* pool = go->AddComponent<engine::ObjectPool>();
    pool->prefab = std::move(prefab);
    return pool;
}

// A 3 x 3 board of 0.5-unit cells with its bottom-left corner at (-0.75, -0.75),
// seen by an orthographic main camera.
class BoardView : public ViewTest {
protected:
    BoardView() {
        // Set before the board is created, because the board takes its scale from the screen at
        // that moment. 1080 by 2160 is an aspect of 1:2.
        engine::Application::service().SetScreenSize(1080, 2160);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = 2;

        GameObject* root = GameObject::Create("Board");
        GameObject* left = GameObject::Create("LeftBottom", root->transform());
        left->transform()->SetPosition({-0.75f, -0.75f, 0});
        GameObject* right = GameObject::Create("RightBottom", root->transform());
        right->transform()->SetPosition({0.75f, -0.75f, 0});
        board = root->AddComponent<TestBoard>();
        // The markers lie 1.5 units apart, so three columns give cells of 0.5 and two columns
        // cells of 0.75.
        board->boardLeftBottomPos = left->transform();
        board->boardRightBottomPos = right->transform();
        // Colour blocks and pop effects are the pools given to the board here; asking it for
        // another kind of block finds none.
        board->blockPool_Color = MakePool(root, "ColorPool", BoardPrefabs::ColorBlock(1.5f));
        board->popBlockParticlePool = MakePool(root, "PopPool", BoardPrefabs::PopBlockParticle());
    }

    // Rows top first, colour letters R B Y G P.
    void Build(const std::vector<std::string>& rows) {
        // The counts come first, since the cell positions filled in below depend on them.
        board->widthBlockCount = static_cast<int>(rows[0].size());
        board->heightBlockCount = static_cast<int>(rows.size());
        // Returns the blocks of an earlier board to their pool, which lets a test call Build
        // twice.
        board->ClearBlockList();
        board->FillBlockPosList();
        const float size = 1.0f / static_cast<float>(board->widthBlockCount);
        for (int r = 0; r < board->heightBlockCount; ++r) {
            for (int x = 0; x < board->widthBlockCount; ++x) {
                // Rows are given from the top while y grows upwards: with three rows, the first
                // row, r = 0, lands on y = 2.
                const Cell cell{x, board->heightBlockCount - 1 - r};
                const char ch = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)];
                // A letter other than R, B, Y or G becomes Purple.
                const BlockType type = ch == 'R'   ? BlockType::Red
                                       : ch == 'B' ? BlockType::Blue
                                       : ch == 'Y' ? BlockType::Yellow
                                       : ch == 'G' ? BlockType::Green
                                                   : BlockType::Purple;
                O_Block* block = board->TakeBlock(BlockKind::Color, board->CellCentre(cell));
                ASSERT_NE(block, nullptr);
                // Init comes before the reveal because it hides the picture again.
                block->Init(type, size, cell);
                ASSERT_TRUE(board->AddBlock(cell, *block));
                block->ActiveBlockSprite(true);
            }
        }
        // The gate is closed on a new board and opens here once the cells are filled.
        board->isPossibleTouch = true;
    }

    engine::Vector2 ScreenOf(Cell cell) {
        return camera->WorldToScreenPoint(board->CellCentre(cell)).xy();
    }

    // Three records of a block's place must agree: the cell in its state, the cell its view
    // reports, and the picture's position. A move that updates just one of them fails here.
    void ExpectPicturesOnTheirCells() {
        for (O_Block* b : board->Blocks()) {
            EXPECT_EQ(b->State().grid, b->Grid());
            const Vector3 want = *board->BlockPosList().Find(b->Grid());
            const Vector3 got = b->transform()->position();
            EXPECT_NEAR(got.x, want.x, 1e-5f) << b->Grid().x << "," << b->Grid().y;
            EXPECT_NEAR(got.y, want.y, 1e-5f) << b->Grid().x << "," << b->Grid().y;
        }
    }

    engine::Camera* camera = nullptr;
    TestBoard* board = nullptr;
};

TEST_F(BoardView, ScaleForTheScreenIsTakenAtCreation) {
    EXPECT_NEAR(board->NormalBoardSize(), 0.8973333f, 1e-5f);
    EXPECT_FALSE(board->IsPossibleTouch());
    EXPECT_EQ(board->NowItemState(), ItemType::None);
    EXPECT_EQ(board->NowQuestType(), QuestType::None);
}

TEST_F(BoardView, CellsSitOnTheMarkers) {
    Build({"RGB", "BRG", "GBR"});
    // Column 2 is centred at -0.75 + 2.5 * 0.5 = 0.5 and row 1 at -0.75 + 1.5 * 0.5 = 0.
    const Vector3 c = *board->BlockPosList().Find({2, 1});
    EXPECT_FLOAT_EQ(c.x, 0.5f);
    EXPECT_FLOAT_EQ(c.y, 0.0f);
    EXPECT_EQ(board->BlockPosList().Size(), 9u);
    // The first letter of the first row stands at the top left, cell (0, 2).
    EXPECT_EQ(board->BlockAt({0, 2})->BlockType(), BlockType::Red);
    EXPECT_EQ(board->BlockAt({0, 2})->transform()->localScale().x, 1.0f / 3);
}

TEST_F(BoardView, TapReachesTheBlockOnlyWhenAllowed) {
    Build({"RGB", "BRG", "GBR"});
    O_Block* middle = board->BlockAt({1, 1});

    engine::Input::Tap(ScreenOf({1, 1}));
    Frames(1);
    ASSERT_EQ(board->touched.size(), 1u);
    EXPECT_EQ(board->touched[0], middle);

    struct Case {
        const char* name;
        bool gate;
        ItemType item;
    };
    // One tap was recorded above, so a count that stays at 1 means the tap was ignored. The first
    // case arms no item, leaving the closed gate as the sole cause; the others keep the gate open
    // and arm an item that isn't aimed at a block.
    for (const Case c : {Case{"gate closed", false, ItemType::None},
                         Case{"shuffle armed", true, ItemType::BlockShuffle},
                         Case{"refill armed", true, ItemType::Refill}}) {
        board->isPossibleTouch = c.gate;
        BoardItems::UseItem(*board, c.item);
        engine::Input::Tap(ScreenOf({1, 1}));
        Frames(1);
        EXPECT_EQ(board->touched.size(), 1u) << c.name;
    }
    board->isPossibleTouch = true;
    BoardItems::UseItem(*board, ItemType::Destroy1Block); // acts through block taps
    engine::Input::Tap(ScreenOf({0, 0}));
    Frames(1);
    ASSERT_EQ(board->touched.size(), 2u);
    EXPECT_EQ(board->touched[1], board->BlockAt({0, 0}));

    // Releasing the first finger while a second one is down ignores the frame.
    engine::Input::Press(ScreenOf({1, 1}), 0);
    Frames(1);
    engine::Input::Press(ScreenOf({2, 2}), 1);
    Frames(1);
    engine::Input::Release(ScreenOf({1, 1}), 0);
    Frames(1);
    // Lifting the second finger doesn't count as a tap either.
    engine::Input::Release(ScreenOf({2, 2}), 1);
    Frames(1);
    EXPECT_EQ(board->touched.size(), 2u);

    // A tap beside the board hits no block.
    engine::Input::Tap(camera->WorldToScreenPoint({1.8f, 1.8f, 0}).xy());
    Frames(1);
    EXPECT_EQ(board->touched.size(), 2u);
}

TEST_F(BoardView, InterfaceOverTheBoardTakesTheTap) {
    Build({"RGB", "BRG", "GBR"});
    GameObject* canvasGo = GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvasGo->AddComponent<engine::Canvas>();
    GameObject* cover =
        GameObject::CreateWith<engine::RectTransform>("Cover", canvasGo->transform());
    // Stretched over the whole canvas, so the cover lies above the tapped cell whatever the screen
    // size.
    static_cast<engine::RectTransform*>(cover->transform())->Stretch();
    cover->AddComponent<engine::Image>();
    engine::Input::Tap(ScreenOf({1, 1}));
    Frames(1);
    EXPECT_TRUE(board->touched.empty());
    // The same tap gets through once the cover is inactive, so the cover and not the position
    // stopped the first one.
    cover->SetActive(false);
    engine::Input::Tap(ScreenOf({1, 1}));
    Frames(1);
    EXPECT_EQ(board->touched.size(), 1u);
}

// Column 0 loses its lowest block and column 1 loses all three. Blocks first fall within their
// column, then column 2 moves left into the gap, with 9 frames for each step. Five of nine blocks
// remain.
TEST_F(BoardView, SettleMovesPicturesAfterTheCells) {
    Build({"RGB", "BRG", "GBR"});
    // Pop the middle column and the bottom-left block.
    const std::vector<Cell> popped = {{1, 0}, {1, 1}, {1, 2}, {0, 0}};
    std::vector<O_Block*> gone;
    for (const Cell& c : popped) {
        // Pointers are kept before popping, because these blocks can no longer be looked up by
        // cell after the fall.
        gone.push_back(board->BlockAt(c));
        board->BlockAt(c)->PopBlock();
    }
    engine::Coroutine settle = board->StartCoroutine(board->SettleBlocks(popped));
    // The fall's cells are final at once; the pictures follow.
    EXPECT_EQ(board->BlockAt({0, 0})->BlockType(), BlockType::Blue);
    EXPECT_EQ(board->BlockAt({0, 2}), nullptr);
    EXPECT_EQ(board->BlockAt({1, 0}), nullptr);
    // Column 2 lost nothing and keeps its place until the empty column closes.
    EXPECT_EQ(board->BlockAt({2, 0})->BlockType(), BlockType::Red);
    Frames(8);
    EXPECT_EQ(board->BlockAt({1, 0}), nullptr);
    Frames(1); // the fall waits 0.15 s, then the emptied column closes
    EXPECT_EQ(board->BlockAt({1, 0})->BlockType(), BlockType::Red);
    EXPECT_EQ(board->BlockAt({1, 2})->BlockType(), BlockType::Blue);
    EXPECT_EQ(board->BlockAt({2, 0}), nullptr);
    Frames(8);
    // The routine still holds on for the second wait, although the cells have their final places
    // since frame 9.
    EXPECT_TRUE(settle.IsRunning());
    Frames(1);
    EXPECT_FALSE(settle.IsRunning());
    EXPECT_FALSE(board->SettleFailed());
    // Positions are compared after 12 further frames, not at the routine's end, to give the
    // pictures time to arrive.
    Frames(12);
    ExpectPicturesOnTheirCells();
    for (O_Block* b : gone)
        EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(board->Model().BlockCount(), 5u);
}

TEST_F(BoardView, CellMapFailureIsLoggedAndEndsTheRoutine) {
    Build({"RGB", "BRG", "GBR"});
    // The popped cell was never removed, so the block above cannot land in it.
    engine::Coroutine fall =
        board->StartCoroutine(board->UpdateVertical({{0, 0}}, board->Model().CountColumns()));
    // The routine ends within the starting call, before a frame has run, and leaves the failure
    // for SettleFailed to report.
    EXPECT_FALSE(fall.IsRunning());
    EXPECT_TRUE(board->SettleFailed());
    EXPECT_TRUE(Debug::CaptureContains("falling into (0, 0)"));
    // Moving or adding a block into a taken cell is refused and changes nothing: the block stays
    // at (0, 1) and the map still holds nine.
    EXPECT_FALSE(board->UpdateBlockGrid({0, 1}, {1, 1}));
    EXPECT_FALSE(board->AddBlock({2, 2}, *board->BlockAt({0, 2})));
    EXPECT_EQ(board->BlockAt({0, 1})->Grid(), (Cell{0, 1}));
    EXPECT_EQ(board->Model().BlockCount(), 9u);
}

TEST_F(BoardView, PopEffectComesFromThePoolAfterItsDelay) {
    Build({"RGB", "BRG", "GBR"});
    auto* pool = board->popBlockParticlePool.get();
    // The delay of 0.2 s is 12 frames: nothing is taken from the pool at frame 11, and one effect
    // is active at frame 12.
    board->CreatePopBlockParticle(BlockType::Green, 5, {0.25f, 0.5f, 0}, 0.2f);
    Frames(11);
    EXPECT_EQ(pool->countActive(), 0);
    Frames(1);
    ASSERT_EQ(pool->countActive(), 1);
    auto* effect = pool->members()[0]->GetComponent<O_PopBlockParticle>();
    EXPECT_EQ(effect->transform()->position(), (Vector3{0.25f, 0.5f, 0}));
    EXPECT_EQ(effect->transform()->localScale(), Vector3::one());
    EXPECT_FLOAT_EQ(effect->particleLiveTime, 1.1f);
    Frames(6);
    EXPECT_GT(effect->mainParticle->particleCount(), 0);
    // 1.1 s of lifetime plus the burst's own duration, then it returns to the pool.
    Frames(static_cast<int>((1.1f + effect->durationTime) * 60) + 2);
    // The wait above is cut down to whole frames, and its two extra frames make up for the lost
    // fraction.
    EXPECT_EQ(pool->countActive(), 0);
}

TEST_F(BoardView, ClearHidesEveryBlockAndEmptiesBothMaps) {
    Build({"RGB", "BRG", "GBR"});
    board->ClearBlockList();
    EXPECT_EQ(board->Model().BlockCount(), 0u);
    EXPECT_EQ(board->BlockPosList().Size(), 0u);
    EXPECT_EQ(board->blockPool_Color->countActive(), 0);
    // Rebuilding reuses the pooled blocks.
    Build({"RR", "GG"});
    // The smaller board takes four of the nine blocks made before, so the pool creates none: nine
    // in total, four active.
    EXPECT_EQ(board->blockPool_Color->countAll(), 9);
    EXPECT_EQ(board->blockPool_Color->countActive(), 4);
    std::vector<Cell> linked;
    // Both rows still hold a pair of one colour, so the board isn't cleared.
    EXPECT_FALSE(board->CheckClear());
    EXPECT_EQ(board->LinkedBlocks().size(), 2u);
}

TEST_F(BoardView, MissingPoolIsReported) {
    // The fixture sets no pool for count blocks. The board answers null and logs it, so a caller
    // has to check the result, as Build does.
    EXPECT_EQ(board->TakeBlock(BlockKind::Count, {0, 0, 0}), nullptr);
    EXPECT_TRUE(Debug::CaptureContains("no pool"));
}

} // namespace
