/*
 * Runs a stage from building its board to clearing or failing it. A first tap focuses a selection
 * and a tap on a focused block pops it; the pop coroutine spends the move, scores, then hands the
 * emptied cells on to be settled. AfterMove then picks one of three ways on: stay closed, sweep
 * the rest, or save and reopen input. The flag isPossibleTouch ties these steps together: it is
 * down while a board is revealed, popped, settled or swept. The flow and interface links are
 * fetched anew at each use, since the coroutines wait between steps.
 */
#include "game/puzzle/board/stage/O_Board_MainGame.h"

#include <algorithm>

#include "engine/Tween.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/VarList.h"
#include "game/puzzle/board/ColorBoardRules.h"
#include "game/puzzle/board/O_Block.h"
#include "game/puzzle/board/items/BoardItems.h"
#include "game/puzzle/board/once/IOnceBoardServices.h"

using engine::Vector3;
using VarnelLibrary::EventSystem::EventManager;

namespace {

constexpr float kBoardScaleTime = 0.3f;
constexpr float kAfterPopWait = 0.2f;

} // namespace

// --- links ---

IStageGameFlow* O_Board_MainGame::Flow() {
    IStageGameFlow* flow = flow_.get();
    // Logged on the first miss only, as a single pop asks for the flow several times. Callers must
    // still test the result for null.
    if (!flow && !reportedNoFlow_) {
        Debug::LogError("The stage board has no flow controller; its reports are dropped");
        reportedNoFlow_ = true;
    }
    return flow;
}

IStageGameUI* O_Board_MainGame::UI() {
    IStageGameUI* ui = ui_.get();
    if (!ui && !reportedNoUI_) {
        Debug::LogError("The stage board has no interface controller; its calls are dropped");
        reportedNoUI_ = true;
    }
    return ui;
}

// --- listening ---

void O_Board_MainGame::Start() {
    // Remembers whether listening succeeded, so that OnDestroy takes back only a registration that
    // was made.
    listening_ =
        BoardItems::Listen(*this, "The stage board found no event bus; items cannot reach it");
}

void O_Board_MainGame::OnDestroy() {
    if (listening_)
        BoardItems::Unlisten(*this);
    listening_ = false;
}

void O_Board_MainGame::OnEvent(EVENT_TYPE eventType, engine::Object*, const ItemType& itemType) {
    BoardItems::OnEvent(*this, eventType, itemType);
}

void O_Board_MainGame::OnEvent(EVENT_TYPE eventType, engine::Object*, const BlockType& color) {
    BoardItems::OnEvent(*this, eventType, color);
}

// --- building ---

int O_Board_MainGame::SideOf(int stage) {
    if (stage == 1)
        return 6;
    if (stage == 2)
        return 8;
    // Every other number ends here, so a stage of 0 or less also gives 10.
    return 10;
}

std::vector<BlockType> O_Board_MainGame::DrawColors(int stage) {
    std::vector<BlockType> colors = {BlockType::Blue, BlockType::Red, BlockType::Purple,
                                     BlockType::Yellow, BlockType::Green};
    // Stage 1 keeps 2 of the 5 colours, stage 2 keeps 3, stage 3 keeps 4, and later stages keep
    // all. The draw's bound is read again on each pass because the list shrinks: 5, 4, 3 in stage
    // 1.
    const int removals = stage == 1 ? 3 : stage == 2 ? 2 : stage == 3 ? 1 : 0;
    for (int i = 0; i < removals; ++i)
        colors.erase(colors.begin() + engine::Random::Range(0, static_cast<int>(colors.size())));
    return colors;
}

void O_Board_MainGame::InitBoardSize(int stage, bool isImmediate) {
    widthBlockCount = heightBlockCount = SideOf(stage);
    // CreateBlock sizes a block as 1 / width, so this scale times that size gives the same value
    // for 6, 8 and 10 cells a side: the board grows, the blocks don't. The casts prevent an
    // integer division.
    const float scale = static_cast<float>(widthBlockCount) /
                        static_cast<float>(VarList::generalBlockCountInAspect) * normalBoardSize;
    if (isImmediate) {
        transform()->SetLocalScale(Vector3{scale, scale, scale});
        return;
    }
    // Ends a scaling still under way, which would otherwise drive the same transform towards
    // another size.
    engine::Tween::Kill(transform());
    engine::Tween::Scale(transform(), scale, kBoardScaleTime).SetEase(engine::Ease::OutBack);
}

void O_Board_MainGame::StartAnew() {
    // A board built anew ends whatever the old one was doing (a reveal, a pop,
    // the sweep): their steps would act on the new blocks.
    StopAllCoroutines();
    ClearBlockList();
    // Both marks of the old sweep must go: with isEnding_ still set, ClearPopBlock would return
    // early and the new board would never be swept.
    scoreBeforeSweep_.reset();
    isEnding_ = false;
    isPossibleTouch = false;
    linkedBlocks.clear();
}

void O_Board_MainGame::InitBoard(int, const std::vector<std::pair<Cell, BlockType>>& saved) {
    CreateLoadedBlock(saved);
}

void O_Board_MainGame::InitBoard(int stage) {
    CreateBlock(stage);
}

void O_Board_MainGame::CreateBlock(int stage) {
    widthBlockCount = heightBlockCount = SideOf(stage);
    StartAnew();
    const std::vector<BlockType> colors = DrawColors(stage);
    // Keeps every drawn colour, even one the random fill happens to leave out. A loaded board
    // takes its colours from its cells instead.
    existBlockTypes = colors;

    const float size = 1.0f / static_cast<float>(widthBlockCount);
    for (int x = 0; x < widthBlockCount; ++x) {
        for (int y = 0; y < heightBlockCount; ++y) {
            const Cell cell{x, y};
            const BlockType type = colors[static_cast<std::size_t>(
                engine::Random::Range(0, static_cast<int>(colors.size())))];
            const Vector3 centre = CellCentre(cell);
            O_Block* block = TakeBlock(BlockKind::Color, centre);
            if (!block)
                continue;
            block->Init(type, size, cell);
            if (!BlockList().Contains(cell))
                AddBlock(cell, *block);
            if (!BlockPosList().Contains(cell))
                SetBlockPos(cell, centre);
        }
    }
    StartCoroutine(InitBoardCor(0));
}

void O_Board_MainGame::CreateLoadedBlock(
    const std::vector<std::pair<Cell, BlockType>>& settingBlockList) {
    // The flow sized the board for the saved stage (InitBoardSize) before this.
    StartAnew();
    // The order matters: positions first, then the blocks, then the colours read from those
    // blocks. AfterMove comes last and treats the resumed board like one that has just settled, so
    // a run saved during its sweep starts the sweep again.
    FillBlockPosList();
    PlaceSavedColorBlocks(settingBlockList);
    existBlockTypes = ColorsOnBoard();
    ShowAllBlocks();
    AfterMove();
}

engine::Routine O_Board_MainGame::InitBoardCor(int startHeight) {
    // StartAnew closed the input, and it opens only once the rows are shown. A new board doesn't
    // pass through AfterMove here.
    co_await RevealRows(startHeight);
    isPossibleTouch = true;
}

void O_Board_MainGame::FillEmpty() {
    // Refill fills the empty cells here as on the one-off board.
    FillEmptyCells();
}

// --- taps ---

void O_Board_MainGame::TouchBlock(O_Block* block) {
    if (!block)
        return;
    if (block->FocusType() == BlockFocusType::Focus)
        TouchFocusedBlock(*block);
    else
        TouchUnfocusedBlock(*block);
}

void O_Board_MainGame::TouchFocusedBlock(O_Block& block) {
    if (IStageGameUI* ui = UI()) {
        ui->ControlActiveTutorialPanel2(false);
        // The flag is cleared together with the progress step, so later pops don't write the
        // progress again.
        if (ui->IsTutorial()) {
            ui->ClearTutorial();
            OnceBoardServices().SetTutorialProgress(TutorialProgress::CreateRoom);
        }
    }
    // ChangeColor empties the selection too, so a colour picked now changes nothing
    // and spends nothing.
    linkedBlocks.clear();
    BoardItems::PopForTap(*this, block);
}

void O_Board_MainGame::TouchUnfocusedBlock(O_Block& block) {
    if (IStageGameUI* ui = UI())
        ui->ControlActiveTutorialPanel2(true);
    BoardItems::SelectForTap(*this, block);
    // FocusBlocks is called for its effect as well as its answer, so it must stay first in the
    // condition. The picker opens only for an accepted selection, and gets the tapped block's
    // colour to leave out.
    if (FocusBlocks(linkedBlocks) && nowItemState == ItemType::ChangeColor)
        if (IStageGameUI* ui = UI())
            ui->ControlActiveChangeColorPanel(true, BoardItems::PickerPosition(block),
                                              block.BlockType());
}

bool O_Board_MainGame::FocusBlocks(std::vector<Cell>& linked) {
    ColorBoardRules::FocusSummary focus;
    if (!BoardItems::FocusSelection(*this, linked, focus))
        return false;
    if (IStageGameFlow* flow = Flow())
        flow->FocusBlock(true, focus.count, focus.color);
    return true;
}

bool O_Board_MainGame::PopBlocks(std::vector<Cell>& linked, bool) {
    // Every pop scores its listed cells, a single block of an item too.
    if (!ColorBoardRules::AcceptsSelection(Model(), linked, nowItemState))
        return false;
    // Closed before the coroutine starts, so another tap can't begin a second pop. AfterMove opens
    // it again.
    isPossibleTouch = false;
    // The coroutine takes its own copy of the list, because the caller's list may change while it
    // waits. The count is fixed now, before any survivors are struck off.
    StartCoroutine(PopBlocksCor(linked, static_cast<int>(linked.size())));
    if (IStageGameFlow* flow = Flow())
        flow->FocusBlock(false, 0, BlockType::Blue);
    return true;
}

void O_Board_MainGame::UnfocusAllBlocks() {
    for (O_Block* block : Blocks())
        if (block)
            block->FocusBlock(false);
    if (IStageGameFlow* flow = Flow())
        flow->FocusBlock(false, 0, BlockType::Blue);
}

// --- the pop and the settle ---

engine::Routine O_Board_MainGame::PopBlocksCor(std::vector<Cell> linked, int gainScoreBlockCount) {
    // The colour is read before the pops, while the first block is still on its cell. Blue stands
    // in when there is none.
    const O_Block* first = linked.empty() ? nullptr : BlockAt(linked.front());
    const BlockType popColor = first ? first->BlockType() : BlockType::Blue;
    // Spent before the pops, so the check for remaining moves in AfterMove already counts this
    // one.
    if (IStageGameFlow* flow = Flow())
        flow->ReduceRemainPopCount();
    std::vector<Cell> survivors;
    engine::Routine pops = PopCellsInOrder(linked, false, &survivors, PopGapRule::Constant);
    co_await pops;

    // Only emptied cells go on to the settle, but the score keeps the full count: with 7 listed
    // cells and 2 survivors, 7 are scored and 5 are settled.
    for (const Cell& s : survivors)
        linked.erase(std::remove(linked.begin(), linked.end(), s), linked.end());

    const ColorBoardRules::BigPop big = ColorBoardRules::BigPopFor(gainScoreBlockCount);
    if (big.counter != ColorBoardRules::BigPop::Counter::None) {
        if (IStageGameFlow* flow = Flow())
            ColorBoardRules::RaiseCounter(*flow, big.counter);
        OnceBoardServices().PlaySFX(SFX::GoodPop);
        if (IStageGameUI* ui = UI())
            ui->ActiveMainGameShow(big.banner);
    }
    if (IStageGameFlow* flow = Flow()) {
        flow->AfterPopBlock(gainScoreBlockCount, popColor);
        flow->CheckMoveWarning();
    }
    // Called for every pop size; a rate of 0 asks for no pulse.
    if (IPuzzleCamera* camera = Camera())
        camera->ShakeCameraSize(big.cameraSizeRate);

    co_await engine::WaitForSeconds{kAfterPopWait};
    UpdateBoard(std::move(linked));
}

engine::Routine O_Board_MainGame::UpdateBoardCor(std::vector<Cell> linked) {
    engine::Routine settle = SettleBlocks(std::move(linked));
    co_await settle;
    // A failed settle was logged by the base; the checks still decide, so the run
    // goes on instead of waiting with its input closed.
    AfterMove();
}

void O_Board_MainGame::AfterMove() {
    IStageGameFlow* flow = Flow();
    // Tested before the sweep, so a board that runs out of moves and groups together goes to the
    // result without leftover bonuses. Without a flow there is no move limit and play goes on.
    if (flow && !flow->CheckRemainPopCount())
        return; // the flow shows the result; the board stays closed
    // This is the board's own check for the end of play; the flow's CheckClear, used after the
    // sweep, tests the target score.
    if (CheckClear()) {
        ClearPopBlock();
        return;
    }
    // Saved before input opens, so the stored cells are those of a settled board.
    if (flow)
        flow->SaveOnGoingGame();
    isPossibleTouch = true;
}

// --- the end ---

void O_Board_MainGame::ClearPopBlock() {
    // The end can start with the input open (a colour change that broke the last
    // pair); taps during the sweep would pop the blocks being swept.
    isPossibleTouch = false;
    // A second call during the sweep must not start another one, which would pay the leftover
    // bonuses twice.
    if (isEnding_)
        return;
    isEnding_ = true;
    StartCoroutine(ClearPopBlockCor());
}

engine::Routine O_Board_MainGame::ClearPopBlockCor() {
    IStageGameFlow* startFlow = Flow();
    // Must be taken before the first bonus. If the score is 5000 and the sweep adds 300, the save
    // stores 5000, and a resumed run earns the 300 again to reach 5300.
    scoreBeforeSweep_ = startFlow ? std::optional<int>(startFlow->NowTotalScore()) : std::nullopt;

    engine::Routine sweep = SweepRows(
        [this] {
            if (IStageGameFlow* flow = Flow())
                flow->GainScoreRemainBlock();
        },
        PopGapRule::Constant);
    co_await sweep;

    if (IStageGameFlow* flow = Flow())
        flow->SaveOnGoingGame();

    // A banner still playing finishes before the stage's own.
    while (true) {
        // The link is read each frame, so the wait also ends if the interface goes away meanwhile.
        IStageGameUI* ui = ui_.get();
        if (!ui || !ui->IsShowPlaying())
            break;
        co_await engine::NextFrame{};
    }

    IStageGameFlow* flow = Flow();
    if (!flow)
        co_return;
    // Judged after the sweep, so leftover bonuses can still lift the score to the target.
    if (!flow->CheckClear()) {
        flow->FailedUIShow();
        co_return;
    }
    if (IStageGameUI* ui = UI())
        ui->ActiveMainGameShow(MainGameShowType::Clear);
    flow->SetClearStage(flow->ClearStage() + 1);
    co_await engine::WaitForSeconds{0.2f};
    OnceBoardServices().PlaySFX(SFX::Clear);
    co_await engine::WaitForSeconds{0.8f};
    // Must stay the last step: building the next board calls StopAllCoroutines, which ends this
    // coroutine too.
    if (IStageGameFlow* after = Flow())
        after->ClearUIShow();
}
