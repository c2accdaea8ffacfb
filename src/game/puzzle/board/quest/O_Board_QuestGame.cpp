/*
 * Runs a mission board from its layout to the end sweep. InitBoard places the blocks and starts
 * the reveal, after which taps open. A first tap focuses a group, a tap on a focused block pops
 * it, and the pop hands over to the settle, which reports to the flow and then either reopens taps
 * or starts the sweep. isPossibleTouch carries this order: an accepted pop closes it, and it stays
 * closed until a settle finds the board not yet clear. Which groups may act and what is reported
 * is decided in QuestBoardRules.
 */
#include "game/puzzle/board/quest/O_Board_QuestGame.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/Debug.h"
#include "game/core/VarList.h"
#include "game/puzzle/board/O_Block.h"
#include "game/puzzle/board/quest/QuestBoardRules.h"

using engine::Vector3;
namespace Rules = QuestBoardRules;

namespace {

constexpr float kAfterSweepWait = 1.0f;

// The upper bound is exclusive: with four colours the draw gives 0 to 3.
BlockType DrawColor(int blockTypeCount) {
    return static_cast<BlockType>(engine::Random::Range(0, blockTypeCount));
}

} // namespace

void O_Board_QuestGame::Awake() {
    O_Board::Awake();
    transform()->SetLocalScale(Vector3{normalBoardSize, normalBoardSize, normalBoardSize});
}

// May return null, so callers test the result. The missing link is logged once per board object,
// because reportedNoFlow_ is never reset.
IQuestGameFlow* O_Board_QuestGame::Flow() {
    IQuestGameFlow* flow = flow_.get();
    if (!flow && !reportedNoFlow_) {
        Debug::LogError("The quest board has no flow controller; its reports are dropped");
        reportedNoFlow_ = true;
    }
    return flow;
}

// The blocks of a row share one local unit of the board, which Awake scales to normalBoardSize: 10
// columns give 0.1. A board without columns gives 0 instead of a division by zero.
float O_Board_QuestGame::BlockSize() const {
    return widthBlockCount > 0 ? 1.0f / static_cast<float>(widthBlockCount) : 0.0f;
}

// --- building ---

O_Block* O_Board_QuestGame::PlaceBlock(BlockKind kind, Cell cell, BlockType type) {
    const Vector3 centre = CellCentre(cell);
    O_Block* block = TakeBlock(kind, centre);
    if (!block)
        return nullptr;
    // A count block ignores the type passed in and takes VarList::countBlockValue as its number.
    if (kind == BlockKind::Count)
        block->Init(BlockType::Count, BlockSize(), cell, VarList::countBlockValue);
    else
        block->Init(type, BlockSize(), cell);
    if (!BlockList().Contains(cell))
        AddBlock(cell, *block);
    if (!BlockPosList().Contains(cell))
        SetBlockPos(cell, centre);
    return block;
}

void O_Board_QuestGame::InitBoard(QuestType questType) {
    // A board laid out anew ends whatever the old one was doing.
    StopAllCoroutines();
    nowQuestType = questType;
    ClearBlockList();
    // The forcing must see this layout's cells alone, so the old walk goes before the fill.
    creationWalk_.clear();
    isEnding_ = false;
    isPossibleTouch = false;

    const int w = widthBlockCount;
    const int h = heightBlockCount;
    const std::optional<Cell> special = Rules::DrawSpecialCell(questType, w, h);
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            const Cell cell{i, j};
            BlockType color = DrawColor(blockTypeCount);
            BlockKind kind = BlockKind::Color;
            if (special && *special == cell)
                kind = questType == QuestType::ShouldBottomBlock ? BlockKind::Bottom
                                                                 : BlockKind::Count;
            if (questType == QuestType::PopOneHitBlocks) {
                if (j == h - 1) {
                    kind = BlockKind::OneHit;
                } else if (j == h - 2) {
                    // The row under the one-hit blocks never shows two equal colours
                    // side by side, so no single pop there takes two one-hit blocks.
                    while (i > 0) {
                        // Columns are filled from i = 0 upwards, so the left neighbour already has
                        // its colour. With a single colour a redraw could never differ, and the
                        // blockTypeCount test keeps the loop from running forever.
                        const O_Block* left = BlockAt(Cell{i - 1, j});
                        if (!left || left->BlockType() != color || blockTypeCount < 2)
                            break;
                        color = DrawColor(blockTypeCount);
                    }
                }
            }
            const BlockType type = KindType(kind, color);
            // Special blocks and cells that got no block stay out of the walk, so forcing the aim
            // colour cannot repaint a bottom, count or one-hit block.
            if (PlaceBlock(kind, cell, type) && kind == BlockKind::Color)
                creationWalk_.emplace_back(cell, type);
        }
    }

    if (const std::optional<BlockType> aim = Rules::AimColor(questType))
        ForceAimColor(*aim);

    StartCoroutine(InitBoardCor(nowQuestType, 0));
}

// Recolours in place: the blocks at the chosen cells go through Init again, and none is taken from
// a pool.
void O_Board_QuestGame::ForceAimColor(BlockType aim) {
    for (const Cell& cell : Rules::ForceAimColor(creationWalk_, aim))
        if (O_Block* block = BlockAt(cell))
            block->Init(aim, BlockSize(), cell);
}

engine::Routine O_Board_QuestGame::InitBoardCor(QuestType questType, int startHeight) {
    co_await RevealRows(startHeight);
    // Without a flow the wait stays 0 and taps open straight after the reveal.
    float wait = 0.0f;
    if (IQuestGameFlow* flow = Flow())
        wait = flow->BeforeStageShowSomething(questType);
    if (wait > 0.0f)
        co_await engine::WaitForSeconds{wait};
    isPossibleTouch = true;
}

// --- taps ---

void O_Board_QuestGame::TouchBlock(O_Block* block) {
    if (!block)
        return;
    const bool focused = block->FocusType() == BlockFocusType::Focus;
    linkedBlocks.clear();
    CheckLinkedBlocks(block->Grid(), block->BlockType(), DirType::Center, linkedBlocks, false);
    if (focused)
        PopBlocks(linkedBlocks, true);
    else
        FocusBlocks(linkedBlocks);
}

bool O_Board_QuestGame::FocusBlocks(std::vector<Cell>& linked) {
    if (!Rules::AcceptsFocus(Model(), linked))
        return false;
    // Comes after the check, so a refused group leaves the old focus standing. The flow hears the
    // old focus end before the new one starts.
    UnfocusAllBlocks();
    for (const Cell& cell : linked)
        if (O_Block* block = BlockAt(cell))
            block->FocusBlock(true);
    if (IQuestGameFlow* flow = Flow())
        flow->FocusBlock(true, Rules::PopCount(Model(), linked),
                         Rules::FocusColor(Model(), linked));
    return true;
}

bool O_Board_QuestGame::PopBlocks(std::vector<Cell>& linked, bool isGainScore) {
    if (!Rules::AcceptsPop(Model(), linked))
        return false;
    isPossibleTouch = false;
    // Counted while the group is still on the board. A pop without score passes 0, so the flow is
    // told 0 and the shake rate is 0 too.
    const int popCount = isGainScore ? Rules::PopCount(Model(), linked) : 0;
    // The coroutine keeps its own copy of the cells; coming from TouchBlock, linked is
    // linkedBlocks itself, which the next tap empties.
    StartCoroutine(PopBlocksCor(linked, popCount));
    if (IQuestGameFlow* flow = Flow())
        flow->FocusBlock(false, 0, BlockType::Red);
    return true;
}

void O_Board_QuestGame::UnfocusAllBlocks() {
    for (O_Block* block : Blocks())
        if (block)
            block->FocusBlock(false);
    if (IQuestGameFlow* flow = Flow())
        flow->FocusBlock(false, 0, BlockType::Red);
}

// --- the pop and the settle ---

engine::Routine O_Board_QuestGame::PopBlocksCor(std::vector<Cell> linked, int popCount) {
    // The colour is read before the pops run, because afterwards the first cell may no longer hold
    // its block.
    const O_Block* first = linked.empty() ? nullptr : BlockAt(linked.front());
    const BlockType popColor = first ? first->BlockType() : BlockType::Red;
    std::vector<Cell> survivors;
    engine::Routine pops = PopCellsInOrder(linked, true, &survivors);
    co_await pops;

    // A survivor still fills its cell, so it is dropped from the list before the settle gets it.
    for (const Cell& s : survivors)
        linked.erase(std::remove(linked.begin(), linked.end(), s), linked.end());
    if (IPuzzleCamera* camera = Camera())
        camera->ShakeCameraSize(Rules::PopSizeRate(popCount));
    if (IQuestGameFlow* flow = Flow())
        flow->CheckQuestPopBlock(popColor, popCount);
    UpdateBoard(std::move(linked));
}

engine::Routine O_Board_QuestGame::UpdateBoardCor(std::vector<Cell> linked) {
    engine::Routine settle = SettleBlocks(std::move(linked));
    co_await settle;

    // The report goes out before the clear test, so the flow knows the result of the last move
    // before the sweep begins.
    const Rules::MoveReport report = Rules::ReportAfterMove(Model(), nowQuestType);
    if (IQuestGameFlow* flow = Flow()) {
        if (report.kind == Rules::MoveReport::Kind::AfterUpdateBoard)
            flow->AfterUpdateBoard(nowQuestType, report.count);
        else if (report.kind == Rules::MoveReport::Kind::RemainBlockTypeCount)
            flow->CheckRemainBlockTypeCount(report.count);
    }
    // A failed settle was logged by the base; the clear test still decides, so the
    // game goes on instead of waiting with its input closed.
    if (CheckClear()) {
        // Returns without reopening taps, which have been closed since PopBlocks.
        ClearPopBlock();
        co_return;
    }
    isPossibleTouch = true;
}

// --- the end ---

engine::Routine O_Board_QuestGame::ClearPopBlockCor() {
    // Stays true after the flow has been told, until the next InitBoard resets it.
    isEnding_ = true;
    isPossibleTouch = false;
    engine::Routine sweep = SweepRows(nullptr);
    co_await sweep;
    co_await engine::WaitForSeconds{kAfterSweepWait};
    if (IQuestGameFlow* flow = Flow())
        flow->CheckClear();
}
