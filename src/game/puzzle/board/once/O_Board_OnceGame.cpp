/*
 * Runs one game of the one-off board: it builds or restores the colour blocks, turns taps into
 * focus and pops, and plays the ending once CheckClear reports it. TouchBlock leads to PopBlocks,
 * whose coroutine pops the cells, pays the rewards and hands the emptied cells to the settle.
 * isPossibleTouch gates these stages: PopBlocks closes it, and UpdateBoardCor opens it again
 * unless the game has ended. Flow and interface controllers are optional throughout, so a missing
 * one drops its reports without stopping the game.
 */
#include "game/puzzle/board/once/O_Board_OnceGame.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/Tween.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/VarList.h"
#include "game/puzzle/board/ColorBoardRules.h"
#include "game/puzzle/board/O_Block.h"
#include "game/puzzle/board/O_Block_Color.h"
#include "game/puzzle/board/items/BoardItems.h"
#include "game/puzzle/board/once/IOnceBoardServices.h"

using engine::Vector3;
using VarnelLibrary::EventSystem::EventManager;

namespace {

constexpr float kBoardScaleTime = 0.3f;
constexpr float kAfterPopWait = 0.2f;
// Caps each wait for a banner, so one that never reports its end cannot block the result.
constexpr float kBannerWaitLimit = 2.0f;

// The colours a new board draws from, before one is left out.
constexpr std::array<BlockType, 5> kColorPool = {BlockType::Blue, BlockType::Red, BlockType::Purple,
                                                 BlockType::Yellow, BlockType::Green};

// The coins and keys a big pop earns on top of its counter, banner and pulse.
struct SizeReward {
    ColorBoardRules::BigPop pop;
    int coins = 0;
    int keys = 0;
};

SizeReward SizeRewardFor(int n) {
    using Counter = ColorBoardRules::BigPop::Counter;
    const ColorBoardRules::BigPop pop = ColorBoardRules::BigPopFor(n);
    switch (pop.counter) {
    case Counter::Awesome:
        return {pop, VarList::mainGameRewardCoinPopAwesome, 2};
    case Counter::Cool:
        return {pop, VarList::mainGameRewardCoinPopCool, 1};
    case Counter::Good:
        return {pop, VarList::mainGameRewardCoinPopGood, 0};
    case Counter::None:
        break;
    }
    // The pop data is passed on even without a reward, because PopBlocksCor reads its
    // cameraSizeRate for small pops too.
    return {pop};
}

} // namespace

// --- links ---

IOnceGameFlow* O_Board_OnceGame::Flow() {
    // Looked up on each call and null when the link is empty, so callers must test the result. The
    // flag limits the error to one log per board.
    IOnceGameFlow* flow = flow_.get();
    if (!flow && !reportedNoFlow_) {
        Debug::LogError("The one-off board has no flow controller; its reports are dropped");
        reportedNoFlow_ = true;
    }
    return flow;
}

IOnceGameUI* O_Board_OnceGame::UI() {
    IOnceGameUI* ui = ui_.get();
    if (!ui && !reportedNoUI_) {
        Debug::LogError("The one-off board has no interface controller; its calls are dropped");
        reportedNoUI_ = true;
    }
    return ui;
}

bool O_Board_OnceGame::IsTutorial() {
    // Without an interface controller the game counts as an ordinary one.
    IOnceGameUI* ui = UI();
    return ui && ui->IsTutorial();
}

float O_Board_OnceGame::BlockSize() const {
    // The width of one cell as a share of the board's width: 11 columns give about 0.091. A board
    // without a width gives 0 instead of dividing by zero.
    return widthBlockCount > 0 ? 1.0f / static_cast<float>(widthBlockCount) : 0.0f;
}

// --- listening ---

void O_Board_OnceGame::Start() {
    listening_ =
        BoardItems::Listen(*this, "The one-off board found no event bus; items cannot reach it");
}

void O_Board_OnceGame::OnDestroy() {
    // Only a board that managed to register takes its listeners off again.
    if (listening_)
        BoardItems::Unlisten(*this);
    listening_ = false;
}

void O_Board_OnceGame::OnEvent(EVENT_TYPE eventType, engine::Object*, const ItemType& itemType) {
    BoardItems::OnEvent(*this, eventType, itemType);
}

void O_Board_OnceGame::OnEvent(EVENT_TYPE eventType, engine::Object*, const BlockType& color) {
    BoardItems::OnEvent(*this, eventType, color);
}

void O_Board_OnceGame::UseItem(ItemType itemType) {
    BoardItems::UseItem(*this, itemType);
}

void O_Board_OnceGame::UseChangeColor(BlockType targetColor) {
    BoardItems::UseChangeColor(*this, targetColor);
}

bool O_Board_OnceGame::IsFullBlock() const {
    return BoardItems::IsFullBlock(*this);
}

// --- building ---

void O_Board_OnceGame::InitBoardSize(bool isImmediate) {
    widthBlockCount = VarList::generalBlockCountInAspect;
    heightBlockCount = VarList::generalBlockCountInAspect;
    const float count = static_cast<float>(VarList::generalBlockCountInAspect);
    const float scale = normalBoardSize * count / count;
    if (isImmediate) {
        transform()->SetLocalScale(Vector3{scale, scale, scale});
        return;
    }
    // A scaling still running would fight the new one over the same transform, so it is ended
    // first.
    engine::Tween::Kill(transform());
    engine::Tween::Scale(transform(), scale, kBoardScaleTime).SetEase(engine::Ease::OutBack);
}

void O_Board_OnceGame::StartAnew() {
    // A board built anew ends whatever the old one was doing (a reveal, a pop,
    // the sweep): their steps would act on the new blocks.
    StopAllCoroutines();
    ClearBlockList();
    // Both values belong to the game that ended. A leftover isEnding_ would make ClearPopBlock
    // return before starting the sweep, and the new game could not finish.
    scoreBeforeSweep_.reset();
    isEnding_ = false;
    isPossibleTouch = false;
}

void O_Board_OnceGame::InitBoard(int, const std::vector<std::pair<Cell, BlockType>>& saved) {
    CreateLoadedBlock(saved);
}

void O_Board_OnceGame::InitBoard(int) {
    CreateBlock();
}

void O_Board_OnceGame::CreateBlock() {
    // Always 11 x 11, also when built without InitBoardSize first.
    widthBlockCount = heightBlockCount = VarList::generalBlockCountInAspect;
    StartAnew();

    // Random colours are struck out until the general colour count is left; the blocks and the
    // forced colour are then drawn from the remaining pool.
    std::vector<BlockType> pool(kColorPool.begin(), kColorPool.end());
    for (int i = 0; i < VarList::maxColorCount - VarList::generalColorCount && !pool.empty(); ++i)
        pool.erase(pool.begin() + engine::Random::Range(0, static_cast<int>(pool.size())));

    const bool tutorial = IsTutorial();
    const float size = BlockSize();
    for (int x = 0; x < widthBlockCount; ++x) {
        for (int y = 0; y < heightBlockCount; ++y) {
            const Cell cell{x, y};
            BlockType type;
            // The table's first row is the top of the board while y counts from the bottom, so y =
            // 0 reads row 10 and y = 10 reads row 0. This relies on the height of 11 set above.
            if (tutorial)
                type = static_cast<BlockType>(VarList::tutorialBlockType[static_cast<std::size_t>(
                    10 - y)][static_cast<std::size_t>(x)]);
            else
                type = pool[static_cast<std::size_t>(
                    engine::Random::Range(0, static_cast<int>(pool.size())))];
            const Vector3 centre = CellCentre(cell);
            O_Block* block = TakeBlock(BlockKind::Color, centre);
            // The cell simply stays empty if no block could be taken.
            if (!block)
                continue;
            block->Init(type, size, cell);
            if (!BlockList().Contains(cell))
                AddBlock(cell, *block);
            if (!BlockPosList().Contains(cell))
                SetBlockPos(cell, centre);
        }
    }

    if (tutorial) {
        // The colours the tutorial board holds, so Refill and the colour picker
        // offer those and not the colours drawn for a board that was not built.
        existBlockTypes = ColorsOnBoard();
    } else {
        existBlockTypes = pool;
        InitBlockForceCount(size, pool);
    }

    // StartAnew closed the input; this coroutine opens it once the rows are shown.
    StartCoroutine(InitBoardCor(0));
}

void O_Board_OnceGame::InitBlockForceCount(float blockRateSize,
                                           const std::vector<BlockType>& blockTypePool) {
    if (blockTypePool.empty())
        return;
    // Picks one colour and recolours random cells of the others until it holds at least
    // kForcedColorCount cells. Each pass moves exactly one cell between the lists, so the loop
    // ends at that count or when no donor is left.
    const BlockType forced = blockTypePool[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(blockTypePool.size())))];
    Debug::Log(std::string("강제 셋팅 블럭은 ") + BlockTypeName(forced));

    std::array<std::vector<Cell>, kBlockTypeCount> cellsOf;
    BlockList().ForEach([&](Cell cell, BlockState* const& s) {
        if (s)
            cellsOf[static_cast<std::size_t>(s->blockType)].push_back(cell);
    });
    std::vector<BlockType> others;
    for (BlockType t : blockTypePool)
        if (t != forced)
            others.push_back(t);

    auto& forcedCells = cellsOf[static_cast<std::size_t>(forced)];
    while (static_cast<int>(forcedCells.size()) < kForcedColorCount) {
        // Only colours that still have cells can give one.
        std::vector<BlockType> donors;
        for (BlockType t : others)
            if (!cellsOf[static_cast<std::size_t>(t)].empty())
                donors.push_back(t);
        if (donors.empty()) {
            Debug::LogWarning("No colour has a cell left to give the forced colour");
            break;
        }
        // The colour is drawn first and the cell second, so scarce colours give as often as common
        // ones. With donors of 2 and 20 cells, each colour has a chance of 1/2, but a single cell
        // has 1/4 in the first and 1/40 in the second.
        const BlockType donor = donors[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(donors.size())))];
        auto& donorCells = cellsOf[static_cast<std::size_t>(donor)];
        const auto pick =
            static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(donorCells.size())));
        const Cell cell = donorCells[pick];
        donorCells.erase(donorCells.begin() + static_cast<std::ptrdiff_t>(pick));
        // The lists must follow the recolouring, as both the loop's condition and the donor test
        // read their sizes.
        forcedCells.push_back(cell);
        if (O_Block* block = BlockAt(cell))
            block->Init(forced, blockRateSize, cell);
    }
}

void O_Board_OnceGame::CreateLoadedBlock(
    const std::vector<std::pair<Cell, BlockType>>& settingBlockList) {
    widthBlockCount = heightBlockCount = VarList::generalBlockCountInAspect;
    StartAnew();
    FillBlockPosList();

    PlaceSavedColorBlocks(settingBlockList);
    // Read from the placed blocks, so it has to come after them; the save does not carry the
    // colour pool.
    existBlockTypes = ColorsOnBoard();
    ShowAllBlocks();

    // A saved board can already be finished, for example when the game was left during the ending.
    // It then goes straight to the sweep and the input stays closed.
    if (CheckClear()) {
        ClearPopBlock();
        return;
    }
    if (IOnceGameFlow* flow = Flow())
        flow->SaveOnGoingGame();
    isPossibleTouch = true;
}

engine::Routine O_Board_OnceGame::InitBoardCor(int startHeight) {
    // Taps are let in only after the last row has appeared.
    co_await RevealRows(startHeight);
    isPossibleTouch = true;
}

void O_Board_OnceGame::FillEmpty() {
    FillEmptyCells();
}

// --- taps ---

void O_Board_OnceGame::TouchBlock(O_Block* block) {
    if (!block)
        return;
    // Popping takes two taps: the first focuses a selection, the second, on a focused block, pops
    // it.
    if (block->FocusType() == BlockFocusType::Focus)
        TouchFocusedBlock(*block);
    else
        TouchUnfocusedBlock(*block);
}

void O_Board_OnceGame::TouchFocusedBlock(O_Block& block) {
    if (IsTutorial()) {
        // The tutorial is told before the pop, while isFocusingBlock still holds the state from
        // the first tap; it is cleared at the end.
        OnceBoardServices().SetTutorialProgress(TutorialProgress::CreateRoom);
        if (IOnceGameUI* ui = UI())
            ui->NextTutorial(isFocusingBlock);
    }
    BoardItems::PopForTap(*this, block);
    isFocusingBlock = false;
}

void O_Board_OnceGame::TouchUnfocusedBlock(O_Block& block) {
    BoardItems::SelectForTap(*this, block);
    const bool focused = FocusBlocks(linkedBlocks);
    if (nowItemState == ItemType::None && linkedBlocks.size() > 1 && IsTutorial())
        if (IOnceGameUI* ui = UI())
            ui->NextTutorial(false);
    // The picker opens only for an accepted selection. The chosen cell stays in linkedBlocks,
    // where UseChangeColor reads it once a colour is picked.
    if (nowItemState == ItemType::ChangeColor && focused)
        if (IOnceGameUI* ui = UI())
            ui->ControlActiveChangeColorPanel(true, BoardItems::PickerPosition(block),
                                              block.BlockType());
    isFocusingBlock = true;
}

bool O_Board_OnceGame::AcceptsSelection(const std::vector<Cell>& linked) const {
    return ColorBoardRules::AcceptsSelection(Model(), linked, nowItemState);
}

bool O_Board_OnceGame::FocusBlocks(std::vector<Cell>& linked) {
    ColorBoardRules::FocusSummary focus;
    if (!BoardItems::FocusSelection(*this, linked, focus))
        return false;
    // Has to follow FocusSelection, whose call to UnfocusAllBlocks hides the panel.
    if (IOnceGameFlow* flow = Flow())
        flow->FocusBlock(true, focus.count, focus.color);
    return true;
}

bool O_Board_OnceGame::PopBlocks(std::vector<Cell>& linked, bool) {
    // Every pop here scores its listed cells, a single block of an item too.
    if (!AcceptsSelection(linked))
        return false;
    // Closed before the coroutine starts, so no second tap can pop blocks while this group is
    // going.
    isPossibleTouch = false;
    // The coroutine takes its own copy of the cells, because the caller's list is usually
    // linkedBlocks, which is reused while the pop runs. The score count is fixed here, before
    // surviving blocks are taken off: 8 cells with one survivor still score as 8.
    StartCoroutine(PopBlocksCor(linked, static_cast<int>(linked.size())));
    if (IOnceGameFlow* flow = Flow())
        flow->FocusBlock(false, 0, BlockType::Blue);
    return true;
}

void O_Board_OnceGame::UnfocusAllBlocks() {
    for (O_Block* block : Blocks())
        if (block)
            block->FocusBlock(false);
    if (IOnceGameFlow* flow = Flow())
        flow->FocusBlock(false, 0, BlockType::Blue);
}

// --- the pop ---

engine::Routine O_Board_OnceGame::PopBlocksCor(std::vector<Cell> linked, int gainScoreBlockCount) {
    // The colour is read before the pops, since the first block is no longer on the board
    // afterwards. Blue is only a fallback for an empty list or cell.
    const O_Block* first = linked.empty() ? nullptr : BlockAt(linked.front());
    const BlockType popColor = first ? first->BlockType() : BlockType::Blue;
    std::vector<Cell> survivors;
    engine::Routine pops = PopCellsInOrder(linked, false, &survivors);
    co_await pops;

    // Blocks that took a hit and stayed still fill their cells, so the settle must not treat those
    // as emptied.
    for (const Cell& s : survivors)
        linked.erase(std::remove(linked.begin(), linked.end(), s), linked.end());

    const SizeReward reward = SizeRewardFor(gainScoreBlockCount);
    if (reward.pop.counter != ColorBoardRules::BigPop::Counter::None) {
        if (IOnceGameFlow* flow = Flow())
            ColorBoardRules::RaiseCounter(*flow, reward.pop.counter);
        OnceBoardServices().PlaySFX(SFX::GoodPop);
        if (IOnceGameUI* ui = UI())
            ui->ActiveMainGameShow(reward.pop.banner);
        IOnceGameFlow* flow = Flow();
        if (flow)
            flow->GainCoin(reward.coins);
        // A reward can carry coins without a key, as the Good one does.
        if (flow && reward.keys > 0)
            flow->GainKey(reward.keys);
    }
    if (IOnceGameFlow* flow = Flow())
        flow->AfterPopBlock(gainScoreBlockCount, popColor);
    if (IPuzzleCamera* camera = Camera())
        camera->ShakeCameraSize(reward.pop.cameraSizeRate);

    co_await engine::WaitForSeconds{kAfterPopWait};
    // The settle waits until the pops and the short pause are over, so blocks do not fall into
    // cells that are still bursting.
    UpdateBoard(std::move(linked));
}

// --- the settle ---

engine::Routine O_Board_OnceGame::UpdateBoardCor(std::vector<Cell> linked) {
    engine::Routine settle = SettleBlocks(std::move(linked));
    co_await settle;
    // A failed settle was logged by the base; the clear test still decides, so
    // the game goes on instead of waiting with its input closed.
    if (CheckClear()) {
        // On this path the input stays closed and nothing is saved yet; the ending does its own
        // save after the sweep.
        ClearPopBlock();
        if (IsTutorial())
            if (IOnceGameUI* ui = UI())
                ui->NextTutorial(false);
        co_return;
    }
    // Saved only once the blocks have settled, so a resumed game starts from a board at rest.
    if (IOnceGameFlow* flow = Flow())
        flow->SaveOnGoingGame();
    isPossibleTouch = true;
}

// --- the end ---

void O_Board_OnceGame::ClearPopBlock() {
    // The end can start with the input open (a colour change that broke the last
    // pair); taps during the sweep would pop and settle the blocks being swept.
    isPossibleTouch = false;
    // A second call while the ending runs still closes the input but starts no second sweep, which
    // would pay the bonuses and coins again.
    if (isEnding_)
        return;
    isEnding_ = true;
    if (IOnceGameUI* ui = UI())
        ui->InactiveTutorial();
    StartCoroutine(ClearPopBlockCor());
}

engine::Routine O_Board_OnceGame::ClearPopBlockCor() {
    IOnceGameFlow* startFlow = Flow();
    // Must be read before the sweep, whose callback raises the total for each swept block. Without
    // a flow controller there is no score to keep.
    scoreBeforeSweep_ = startFlow ? std::optional<int>(startFlow->NowTotalScore()) : std::nullopt;

    // Noted before the sweep clears the leftovers; tested afterwards, a board that still had
    // blocks could pass for a perfect one.
    const bool emptied = BlockList().Empty();
    engine::Routine sweep = SweepRows([this] {
        if (IOnceGameFlow* flow = Flow())
            flow->GainScoreRemainBlock();
    });
    co_await sweep;

    if (IOnceGameFlow* flow = Flow())
        flow->SaveOnGoingGame();

    auto waitBanner = [this]() -> bool {
        // Reads the link directly instead of through UI(), as a missing controller just means
        // there is no banner to wait for.
        IOnceGameUI* ui = ui_.get();
        return ui && ui->IsShowPlaying();
    };
    // The last pop's banner may still be showing. Frame times are summed up to the limit, about
    // 120 frames at 60 per second.
    float waited = 0.0f;
    while (waitBanner() && waited < kBannerWaitLimit) {
        co_await engine::NextFrame{};
        waited += engine::Time::deltaTime();
    }

    if (emptied) {
        if (IOnceGameUI* ui = UI())
            ui->ActiveMainGameShow(MainGameShowType::Perfect);
        if (IOnceGameFlow* flow = Flow())
            flow->GainCoin(VarList::mainGameRewardCoinPopPerfect);
        // The pauses of this part add up to 0.85 s: 0.2, 0.5 and three of 0.05 between the
        // fireworks.
        co_await engine::WaitForSeconds{0.2f};
        OnceBoardServices().PlaySFX(SFX::Perfect);
        co_await engine::WaitForSeconds{0.5f};
        for (int i = 0; i < 3; ++i) {
            OnceBoardServices().PlaySFX(SFX::Firework);
            co_await engine::WaitForSeconds{0.05f};
        }
        // Counted anew, because the first wait may have used up the limit and this loop would then
        // be skipped.
        waited = 0.0f;
        while (waitBanner() && waited < kBannerWaitLimit) {
            co_await engine::NextFrame{};
            waited += engine::Time::deltaTime();
        }
    }

    // Every finished board gets this banner, the coins and a key, on top of what a perfect one was
    // paid.
    if (IOnceGameUI* ui = UI())
        ui->ActiveMainGameShow(MainGameShowType::Clear);
    if (IOnceGameFlow* flow = Flow()) {
        flow->GainCoin(VarList::mainGameRewardCoinClear);
        flow->GainKey(1);
    }
    co_await engine::WaitForSeconds{0.2f};
    OnceBoardServices().PlaySFX(SFX::Clear);
    co_await engine::WaitForSeconds{0.8f};
    // Comes last, one second after the clear banner starts, because the flow moves on to the
    // result from here.
    if (IOnceGameFlow* flow = Flow())
        flow->EndUIShow();
}

// --- tutorial hooks ---

Cell O_Board_OnceGame::TutorialCell(int tutorialIndex) {
    // An index of 1 or less means the first tutorial cell, and anything higher the second.
    const engine::Vector2 v =
        tutorialIndex <= 1 ? VarList::_tutorialTouchBlock1 : VarList::_tutorialTouchBlock2;
    return Cell::FromFloats(v.x, v.y);
}

engine::Transform* O_Board_OnceGame::GetBlockTrans(int tutorialIndex) const {
    const O_Block* block = BlockAt(TutorialCell(tutorialIndex));
    // Null while the cell holds no block, so the caller has to check before pointing at it.
    return block ? block->transform() : nullptr;
}

void O_Board_OnceGame::TouchTutorialBlock(int tutorialIndex) {
    // Takes the same path as a real tap: ignored while the input is closed, and focusing on the
    // first call before popping on the next.
    if (!isPossibleTouch)
        return;
    if (O_Block* block = BlockAt(TutorialCell(tutorialIndex)))
        TouchBlock(block);
}
