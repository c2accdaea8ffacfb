#include "support/bot/OnceGameBot.h"

#include <algorithm>
#include <optional>

#include "game/core/M_EventManager.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/puzzle/board/O_Block.h"
#include "game/puzzle/board/once/O_Board_OnceGame.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"
#include "game/puzzle/modes/once/S_UIController_OnceGame.h"
#include "game/puzzle/modes/tutorial/UI_TutorialCanvas_Puzzle.h"

namespace testsupport {

namespace {

S_FlowController_OnceGame* Flow() {
    return S_FlowController_OnceGame::Instance();
}

O_Board_OnceGame* Board() {
    S_FlowController_OnceGame* flow = Flow();
    return flow ? flow->board.get() : nullptr;
}

bool ResultOpened() {
    S_FlowController_OnceGame* flow = Flow();
    return flow && flow->IsResultOpened();
}

S_UIController_OnceGame* UI() {
    return S_UIController_OnceGame::Instance();
}

// The tutorial overlay while the interface shows it, which it does exactly in the tutorial
// game; null otherwise.
const UI_TutorialCanvas_Puzzle* ShownTutorial() {
    S_UIController_OnceGame* ui = UI();
    const auto* overlay =
        ui ? dynamic_cast<const UI_TutorialCanvas_Puzzle*>(ui->tutorialCanvas.get()) : nullptr;
    return overlay && overlay->gameObject()->activeInHierarchy() ? overlay : nullptr;
}

bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}

// The block hint (0 to 3) on screen, the one whose ring marks the cell to tap.
std::optional<int> ShownBlockHint(const UI_TutorialCanvas_Puzzle& overlay) {
    const int hints = std::min<int>(UI_TutorialCanvas_Puzzle::kLastTutorialIndex,
                                    static_cast<int>(overlay.tutorialPanel.size()));
    for (int i = 0; i < hints; ++i)
        if (Shown(overlay.tutorialPanel[static_cast<std::size_t>(i)]))
            return i;
    return std::nullopt;
}

// Until the last block hint has been followed, a tap goes only where a hint points.
bool InGuidedSteps(const UI_TutorialCanvas_Puzzle& overlay) {
    return overlay.tutorialIndex < UI_TutorialCanvas_Puzzle::kLastTutorialIndex ||
           ShownBlockHint(overlay).has_value();
}

bool TakesTouch(const O_Board_OnceGame& board) {
    if (!board.IsPossibleTouch() || board.IsEnding() || board.NowItemState() != ItemType::None)
        return false;
    // The opening's cover lies over the board until the interface has opened.
    if (S_UIController_OnceGame* ui = UI(); ui && !ui->IsOpened())
        return false;
    const UI_TutorialCanvas_Puzzle* tutorial = ShownTutorial();
    if (!tutorial)
        return true;
    if (Shown(tutorial->tutorialCover))
        return false;
    return !InGuidedSteps(*tutorial) || ShownBlockHint(*tutorial).has_value();
}

// The cell under the ring of the shown block hint: the tap goes where the hint points.
std::optional<Cell> TutorialGuide(const O_Board_OnceGame& board) {
    const UI_TutorialCanvas_Puzzle* tutorial = ShownTutorial();
    const std::optional<int> hint = tutorial ? ShownBlockHint(*tutorial) : std::nullopt;
    if (!hint || static_cast<std::size_t>(*hint) >= tutorial->tutorialBlockCoverPanel.size())
        return std::nullopt;
    const engine::Transform* ring =
        tutorial->tutorialBlockCoverPanel[static_cast<std::size_t>(*hint)].get();
    if (!ring)
        return std::nullopt;
    const engine::Vector3 at = ring->position();
    if (const O_Block* block = board.BlockAtScreenPoint({at.x, at.y}))
        return block->Grid();
    // A hint over no block: off the board, so the tap reports it.
    return Cell{-1, -1};
}

} // namespace

M_DataManager* InstallOnceGameManagers(std::shared_ptr<C_DBUser> user) {
    engine::GameObject* managers = engine::GameObject::Create("Managers");
    engine::DontDestroyOnLoad(managers);
    auto* data = managers->AddComponent<M_DataManager>();
    data->dbUser = user ? std::move(user) : std::make_shared<C_DBUser>();
    managers->AddComponent<M_EventManager>();
    return data;
}

OnceGameBot::OnceGameBot(engine::Driver& driver, Options options)
    : core_(driver,
            PuzzleBot::Face{[] { return static_cast<O_Board*>(Board()); },
                            [](const O_Board& board) {
                                return TakesTouch(static_cast<const O_Board_OnceGame&>(board));
                            },
                            &ResultOpened,
                            [](const O_Board& board) {
                                return TutorialGuide(static_cast<const O_Board_OnceGame&>(board));
                            }},
            std::move(options)) {}

OnceGameBot::Result OnceGameBot::PlayToEnd() {
    Result result;
    core_.PlayToEnd();
    result.moves = core_.Moves();
    result.frames = core_.Frames();
    result.failure = core_.Failure();
    result.pops = core_.Pops();
    result.ignoredTaps = core_.IgnoredTaps();
    result.tapsOnInterface = core_.TapsOnInterface();
    result.tutorial = ShownTutorial() != nullptr;
    if (S_FlowController_OnceGame* flow = Flow()) {
        result.score = flow->NowTotalScore();
        result.coins = flow->NowTotalCoin();
        result.keys = flow->NowTotalKey();
    }
    result.finished = ResultOpened() && result.failure.empty();
    return result;
}

} // namespace testsupport
