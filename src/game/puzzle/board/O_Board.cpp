/*
 * Turns a tap into a block and runs the timed steps the modes share: popping cells in order,
 * letting the rest fall and close up, and refilling gaps. The BoardModel settles a whole fall or
 * close at once, and the blocks' transforms are then tweened to the centres in blockPosList_, so
 * the map is ahead of the pictures while they travel. Centres must therefore be entered before a
 * settle. Long steps are coroutines; they pass results through settleFailed_ or a caller's list,
 * and the base's mode routines just wait one frame. Cell-map errors are logged and reported to the
 * caller.
 */
#include "game/puzzle/board/O_Board.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/Tween.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Physics2D.h"
#include "engine/services/Application.h"
#include "engine/ui/EventSystem.h"
#include "game/core/Guard.h"
#include "game/puzzle/board/BoardLayout.h"
#include "game/puzzle/board/O_Block.h"
#include "game/puzzle/board/O_Block_Color.h"
#include "game/puzzle/board/O_Block_Count.h"
#include "game/puzzle/board/O_PopBlockParticle.h"
#include "game/puzzle/board/PopTimeline.h"

using engine::Vector3;

namespace {

std::string CellText(Cell c) {
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
}

void LogCellMapFailure(const char* what, Cell cell, CellMapError error) {
    Debug::LogError(std::string("Board cell map: ") + what + " " + CellText(cell) + ": " +
                    CellMapErrorText(error));
}

BoardPoint ToPoint(Vector3 v) {
    return BoardPoint{v.x, v.y, v.z};
}

} // namespace

void O_Board::Awake() {
    normalBoardSize = ::NormalBoardSize(static_cast<float>(engine::Application::screenWidth()),
                                        static_cast<float>(engine::Application::screenHeight()));
}

void O_Board::Update() {
    using engine::Input;
    // A tap acts on release, with no second finger down and the gate open. The UI test comes last,
    // so it runs only for a release that could count.
    if (Input::touchCount() > 1 || !Input::GetMouseButtonUp(0) || !isPossibleTouch ||
        IsPointerOverUIObject())
        return;
    // These two items act on a tap on the board's background instead.
    if (nowItemState == ItemType::BlockShuffle || nowItemState == ItemType::Refill)
        return;
    if (O_Block* block = BlockAtScreenPoint(Input::mousePosition()))
        TouchBlock(block);
}

O_Block* O_Board::BlockAtScreenPoint(engine::Vector2 screen) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam)
        return nullptr;
    const Vector3 world = cam->ScreenToWorldPoint(Vector3{screen.x, screen.y, 0.0f});
    const int backLayer = engine::LayerMask::NameToLayer("BoardBack");
    // Every layer except the board's back: if that were layer 8, ~(1 << 8) clears bit 8 alone. A
    // negative layer cannot be shifted by, so then no layer is left out.
    const int mask = backLayer >= 0 ? ~(1 << backLayer) : ~0;
    // A zero direction keeps the ray at its origin, which makes this a test of the tapped point.
    const engine::RaycastHit2D hit =
        engine::Physics2D::Raycast(world.xy(), engine::Vector2::zero(), 100.0f, mask);
    if (!hit)
        return nullptr;
    // The collider hit may belong to a child of the block, so the search climbs through the
    // parents.
    return hit.transform()->gameObject()->GetComponentInParent<O_Block>();
}

bool O_Board::IsPointerOverUIObject() const {
    engine::EventSystem* events = engine::EventSystem::current();
    return events && events->IsPointerOverUI(engine::Input::mousePosition());
}

O_Block* O_Board::BlockAt(Cell cell) const {
    const BlockState* s = model_.BlockAt(cell);
    return s ? s->view : nullptr;
}

std::vector<O_Block*> O_Board::Blocks() const {
    std::vector<O_Block*> out;
    out.reserve(model_.BlockCount());
    // The map holds BlockState pointers, and view leads back to the block. A view is not checked
    // here, so callers test each entry for null.
    model_.Cells().ForEach([&](Cell, BlockState* const& s) { out.push_back(s->view); });
    return out;
}

bool O_Board::AddBlock(Cell cell, O_Block& block) {
    const CellMapError e = model_.Place(cell, block.State());
    if (e != CellMapError::None) {
        LogCellMapFailure("adding a block under", cell, e);
        return false;
    }
    return true;
}

bool O_Board::SetBlockPos(Cell cell, Vector3 pos) {
    // A cell that already has a centre is overwritten, so entering the same cell twice succeeds
    // and the last position wins.
    if (Vector3* p = blockPosList_.Find(cell)) {
        *p = pos;
        return true;
    }
    const CellMapError e = blockPosList_.Add(cell, pos);
    if (e != CellMapError::None) {
        LogCellMapFailure("adding a centre under", cell, e);
        return false;
    }
    return true;
}

Vector3 O_Board::CellCentre(Cell cell) const {
    // A corner marker that is not set counts as a default position instead of stopping the build.
    const Vector3 left = boardLeftBottomPos ? boardLeftBottomPos->position() : Vector3{};
    const Vector3 right = boardRightBottomPos ? boardRightBottomPos->position() : Vector3{};
    const BoardPoint p =
        BoardLayout(ToPoint(left), ToPoint(right), widthBlockCount).CellCentre(cell);
    return Vector3{p.x, p.y, p.z};
}

void O_Board::FillBlockPosList() {
    for (int x = 0; x < widthBlockCount; ++x)
        for (int y = 0; y < heightBlockCount; ++y)
            SetBlockPos(Cell{x, y}, CellCentre(Cell{x, y}));
}

// Gives null, with an error logged, when the kind has no pool or the pooled object carries no
// block. The building loops then leave that cell empty and go on.
O_Block* O_Board::TakeBlock(BlockKind kind, Vector3 pos) {
    engine::ObjectPool* pool = nullptr;
    switch (kind) {
    case BlockKind::Color:
        pool = blockPool_Color.get();
        break;
    case BlockKind::Count:
        pool = blockPool_Count.get();
        break;
    case BlockKind::Bottom:
        pool = blockPool_Bottom.get();
        break;
    case BlockKind::OneHit:
        pool = blockPool_OneHit.get();
        break;
    }
    if (!pool) {
        Debug::LogError("Board has no pool for this block kind");
        return nullptr;
    }
    engine::GameObject* go = pool->Get(pos);
    O_Block* block = go ? go->GetComponent<O_Block>() : nullptr;
    if (!block)
        Debug::LogError("Board block pool gave an object without a block");
    return block;
}

void O_Board::UpdateBoard(std::vector<Cell> linked) {
    StartCoroutine(UpdateBoardCor(std::move(linked)));
}

// The model has already made these moves, so this only brings the pictures after it. A block whose
// target has no centre keeps its place on screen.
void O_Board::StartMoves(const MoveStep& step) {
    for (const BlockMove& m : step.moves) {
        O_Block* block = m.block->view;
        if (!block)
            continue;
        const Vector3* centre = blockPosList_.Find(m.to);
        if (!centre) {
            LogCellMapFailure("reading the centre of", m.to, CellMapError::Empty);
            continue;
        }
        // A block may still be travelling from an earlier move; its old tween would pull it
        // towards the wrong cell.
        engine::Tween::Kill(block->transform());
        engine::Tween::Move(block->transform(), *centre, m.duration)
            .SetEase(engine::Ease::OutBounce);
    }
}

engine::Routine O_Board::UpdateVertical(std::vector<Cell> linked, std::vector<int> _blockList) {
    const MoveStep step = model_.UpdateVertical(linked, _blockList);
    // Started before the error test, so the moves the step lists are shown even when it ended in a
    // failure.
    StartMoves(step);
    if (!step.ok()) {
        settleFailed_ = true;
        LogCellMapFailure("falling into", step.errorCell, step.error);
        co_return;
    }
    // Holds the caller back for the time the model gives the step, so the columns do not close
    // while blocks are still falling.
    co_await engine::WaitForSeconds{step.wait};
}

engine::Routine O_Board::UpdateHorizon(std::vector<Cell> linked) {
    const MoveStep step = model_.UpdateHorizon(linked);
    StartMoves(step);
    if (!step.ok()) {
        settleFailed_ = true;
        LogCellMapFailure("closing a column into", step.errorCell, step.error);
        co_return;
    }
    co_await engine::WaitForSeconds{step.wait};
}

engine::Routine O_Board::SettleBlocks(std::vector<Cell> linked) {
    // Counted before the removal, so the counts handed to the fall still include the cells about
    // to go.
    std::vector<int> counts = model_.CountColumns();
    for (const Cell& c : linked)
        model_.Remove(c);
    // Cleared for each settle, so the flag speaks of the latest one. The two routines set it
    // because a Routine hands back no result here.
    settleFailed_ = false;
    // Bound to locals: a routine temporary inside co_await is unsafe under GCC 12.
    engine::Routine fall = UpdateVertical(linked, std::move(counts));
    co_await fall;
    // Closing columns after a broken fall would move blocks on a map that is only partly settled.
    if (settleFailed_)
        co_return;
    // This is the last use of linked, so it can be moved; the fall above needed its own copy.
    engine::Routine close = UpdateHorizon(std::move(linked));
    co_await close;
}

bool O_Board::UpdateBlockGrid(Cell nowGrid, Cell newGrid) {
    const CellMapError e = model_.MoveBlock(nowGrid, newGrid);
    if (e != CellMapError::None) {
        LogCellMapFailure("moving the block of", nowGrid, e);
        return false;
    }
    // The block's own grid follows only after the map accepted the move, so a refused move leaves
    // the block's grid alone.
    if (O_Block* block = BlockAt(newGrid))
        block->SetGrid(newGrid);
    return true;
}

void O_Board::ClearBlockList() {
    // The objects are switched off while the map can still reach them; after the reset no cell
    // leads to them. They come from pools, so they are deactivated, not destroyed.
    for (O_Block* block : Blocks())
        if (block)
            block->gameObject()->SetActive(false);
    model_.Reset(widthBlockCount, heightBlockCount);
    blockPosList_.Reset(widthBlockCount, heightBlockCount);
}

void O_Board::CreatePopBlockParticle(BlockType blockType, int popCountIndex, Vector3 createPos,
                                     float delayTime) {
    StartCoroutine(CreatePopBlockParticleCor(blockType, popCountIndex, createPos, delayTime));
}

engine::Routine O_Board::CreatePopBlockParticleCor(BlockType blockType, int popCountIndex,
                                                   Vector3 createPos, float delayTime) {
    // createPos was copied at the pop, so the burst appears where the block stood then, even if
    // the block has moved or been reused during the delay.
    co_await engine::WaitForSeconds{delayTime};
    if (!popBlockParticlePool) {
        Debug::LogError("Board has no pop effect pool");
        co_return;
    }
    engine::GameObject* go = popBlockParticlePool->Get(createPos);
    if (!go)
        co_return;
    if (O_PopBlockParticle* effect = go->GetComponent<O_PopBlockParticle>())
        effect->Init(blockType, popCountIndex);
    // A pooled effect may keep a scale from its last use or its parent.
    go->transform()->SetLocalScale(Vector3::one());
}

IPuzzleCamera* O_Board::Camera() {
    IPuzzleCamera* camera = camera_.get();
    // Logs and gives null when no camera is set, so callers test the result and the pop goes on
    // without a shake.
    ERR_RETURN_IF(!camera, "no camera set (SetCamera); the shake is dropped", nullptr);
    return camera;
}

engine::Routine O_Board::RevealRows(int startHeight) {
    // A negative start counts as row 0, and a start at the board's height shows nothing. Each row
    // takes 0.1 s even if it is empty: from row 7 of 10, rows 7, 8 and 9 take 0.3 s.
    for (int y = std::max(startHeight, 0); y < heightBlockCount; ++y) {
        for (int x = 0; x < widthBlockCount; ++x)
            if (O_Block* block = BlockAt(Cell{x, y}))
                block->ActiveBlockSprite(false);
        co_await engine::WaitForSeconds{0.1f};
    }
}

engine::Routine O_Board::PopCellsInOrder(std::vector<Cell> linked, bool comboPerBlock,
                                         std::vector<Cell>* survivors, PopGapRule gapRule) {
    if (!comboPerBlock)
        O_Block_Color::comboPopCount = 0;
    int popIndex = 1;
    PopGapStepper gaps;
    // Fixed from the whole group's size before the first pop, so a larger group shakes harder from
    // its first shake on.
    const float shakePower = kPopShakePowerPerCell * static_cast<float>(linked.size());
    for (const Cell& cell : linked) {
        // Taken before the block is looked up, so a cell without a block still uses up one step of
        // the shrinking gaps, though it adds no wait and does not raise popIndex.
        const float gap = gapRule == PopGapRule::Shrinking ? gaps.Next() : kFirstPopGap;
        O_Block* block = BlockAt(cell);
        if (!block) {
            Debug::LogError("A popped cell " + CellText(cell) +
                            " holds no block; it is passed over");
            continue;
        }
        // Read before the pop, so the burst's colour does not depend on what popping does to the
        // block.
        const BlockType type = block->BlockType();
        if (auto* count = dynamic_cast<O_Block_Count*>(block)) {
            // Without a survivors list a standing count block still takes its hit; it is just not
            // reported to the caller.
            if (!count->ReduceRemainCount() && survivors)
                survivors->push_back(cell);
        } else {
            if (comboPerBlock)
                O_Block_Color::comboPopCount = 0;
            block->PopBlock();
        }
        // Runs for a count block that only lost a hit too, so that hit also bursts and counts
        // towards the shake.
        CreatePopBlockParticle(type, popIndex, block->transform()->position(), kPopParticleDelay);
        if (popIndex >= kPopShakeFromIndex)
            if (IPuzzleCamera* camera = Camera())
                camera->ShakeCameraPos(kPopShakeTime, shakePower, 1);
        ++popIndex;
        co_await engine::WaitForSeconds{gap};
    }
}

// Cells are looked up as their turn comes, not from a list made at the start, so a block removed
// during the waits is passed over.
engine::Routine O_Board::SweepRows(std::function<void()> beforePop, PopGapRule gapRule) {
    constexpr float kStartWait = 1.01f;
    constexpr int kParticleIndex = 3;
    constexpr float kShakeTime = 0.05f;
    constexpr float kShakePower = 0.01f;
    const bool emptied = BlockList().Empty();
    for (O_Block* block : Blocks())
        if (block)
            block->ShakeSprite(1.0f, 0.6f, 40);
    if (!emptied)
        co_await engine::WaitForSeconds{kStartWait};

    PopGapStepper gaps;
    for (int y = heightBlockCount - 1; y >= 0; --y) {
        // One gap serves the whole row: a row of three blocks waits the same gap three times, and
        // the next row takes the next step. An empty row uses up its step without waiting.
        const float gap = gapRule == PopGapRule::Shrinking ? gaps.Next() : kFirstPopGap;
        for (int x = 0; x < widthBlockCount; ++x) {
            O_Block* block = BlockAt(Cell{x, y});
            if (!block)
                continue;
            // Reset at each block, so the pitch does not climb through the sweep.
            O_Block_Color::comboPopCount = 0;
            if (beforePop)
                beforePop();
            block->PopBlock();
            CreatePopBlockParticle(block->BlockType(), kParticleIndex,
                                   block->transform()->position(), kPopParticleDelay);
            if (IPuzzleCamera* camera = Camera())
                camera->ShakeCameraPos(kShakeTime, kShakePower, 1);
            co_await engine::WaitForSeconds{gap};
        }
    }
}

void O_Board::PlaceSavedColorBlocks(
    const std::vector<std::pair<Cell, BlockType>>& settingBlockList) {
    // A cell's share of the board's width: 8 columns give 0.125. A width of zero gives 0 instead
    // of a division by zero.
    const float size = widthBlockCount > 0 ? 1.0f / static_cast<float>(widthBlockCount) : 0.0f;
    for (const auto& [cell, type] : settingBlockList) {
        // Blocks are entered as the loop goes, so Contains also catches a cell given twice: the
        // first entry stays and the later one is left out.
        if (!BlockList().InBounds(cell) || BlockList().Contains(cell) || !IsColorType(type)) {
            Debug::LogError("Saved board entry " + CellText(cell) + " type " +
                            std::to_string(static_cast<int>(type)) + " is left out");
            continue;
        }
        const Vector3* centre = BlockPosList().Find(cell);
        O_Block* block = TakeBlock(BlockKind::Color, centre ? *centre : CellCentre(cell));
        if (!block)
            continue;
        // Init comes before AddBlock, so the map receives a block whose type and cell are already
        // set, not those of its last use.
        block->Init(type, size, cell);
        AddBlock(cell, *block);
    }
}

void O_Board::ShowAllBlocks() {
    for (int y = 0; y < heightBlockCount; ++y)
        for (int x = 0; x < widthBlockCount; ++x)
            if (O_Block* block = BlockAt(Cell{x, y}))
                block->ActiveBlockSprite(true);
}

std::vector<BlockType> O_Board::ColorsOnBoard() const {
    // The list follows this order and not the blocks' positions, so two boards with the same
    // colours give the same list.
    constexpr BlockType kOrder[] = {BlockType::Blue, BlockType::Red, BlockType::Purple,
                                    BlockType::Yellow, BlockType::Green};
    // Indexed by the type's number, so kBlockTypeCount must stay above every type a block can
    // hold. Other types are marked too, but only the five colours are read back.
    std::array<bool, kBlockTypeCount> present{};
    BlockList().ForEach([&](Cell, BlockState* const& s) {
        if (s)
            present[static_cast<std::size_t>(s->blockType)] = true;
    });
    std::vector<BlockType> colors;
    for (BlockType color : kOrder)
        if (present[static_cast<std::size_t>(color)])
            colors.push_back(color);
    return colors;
}

void O_Board::FillEmptyCells() {
    // Closed before the first block is placed and still closed on return, while the routine
    // started below goes on.
    isPossibleTouch = false;
    // Starts one past the top row so that min finds the lowest filled one: on 9 rows, filling rows
    // 6 and 4 gives 4, and filling none leaves 9, which reveals no row.
    int startRow = heightBlockCount;
    const float size = widthBlockCount > 0 ? 1.0f / static_cast<float>(widthBlockCount) : 0.0f;
    if (existBlockTypes.empty())
        Debug::LogError("Refill has no colours to draw from; the board stays as it is");
    for (int x = 0; x < widthBlockCount && !existBlockTypes.empty(); ++x) {
        for (int y = 0; y < heightBlockCount; ++y) {
            const Cell cell{x, y};
            if (BlockAt(cell))
                continue;
            // Relies on Range leaving out its upper bound: 3 colours must give an index from 0 to
            // 2. The loop's test keeps an empty list from getting here.
            const BlockType type = existBlockTypes[static_cast<std::size_t>(
                engine::Random::Range(0, static_cast<int>(existBlockTypes.size())))];
            const Vector3 centre = CellCentre(cell);
            O_Block* block = TakeBlock(BlockKind::Color, centre);
            if (!block)
                continue;
            block->Init(type, size, cell);
            if (!AddBlock(cell, *block))
                continue;
            startRow = std::min(startRow, y);
            // A later fall into this cell needs its centre, because StartMoves skips a target
            // without one.
            if (!BlockPosList().Contains(cell))
                SetBlockPos(cell, centre);
        }
    }
    // A virtual call, so a mode's own override decides how the new rows are shown.
    StartCoroutine(InitBoardCor(startRow));
}

engine::Routine O_Board::WaitOneFrame() {
    co_await engine::NextFrame{};
}

// Not a coroutine itself: it passes on WaitOneFrame's routine, so callers can start or await the
// base version just like an override. The routines below do the same.
engine::Routine O_Board::InitBoardCor(QuestType, int) {
    return WaitOneFrame();
}
engine::Routine O_Board::InitBoardCor(int) {
    return WaitOneFrame();
}
engine::Routine O_Board::UpdateBoardCor(std::vector<Cell>) {
    return WaitOneFrame();
}
engine::Routine O_Board::PopBlocksCor(std::vector<Cell>, int) {
    return WaitOneFrame();
}
engine::Routine O_Board::ClearPopBlockCor() {
    return WaitOneFrame();
}
void O_Board::ClearPopBlock() {
    // Starts the virtual routine, so a mode that overrides only ClearPopBlockCor is still reached
    // through this call.
    StartCoroutine(ClearPopBlockCor());
}
