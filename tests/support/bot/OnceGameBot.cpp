#include "support/bot/OnceGameBot.h"

#include "game/core/M_EventManager.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/puzzle/board/O_Block.h"
#include "game/puzzle/board/once/O_Board_OnceGame.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"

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

bool TakesTouch(const O_Board_OnceGame& board) {
    return board.IsPossibleTouch() && !board.IsEnding() && board.NowItemState() == ItemType::None;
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
                            &ResultOpened},
            std::move(options)) {}

OnceGameBot::Result OnceGameBot::PlayToEnd() {
    Result result;
    core_.PlayToEnd();
    result.moves = core_.Moves();
    result.frames = core_.Frames();
    result.failure = core_.Failure();
    if (S_FlowController_OnceGame* flow = Flow()) {
        result.score = flow->NowTotalScore();
        result.coins = flow->NowTotalCoin();
        result.keys = flow->NowTotalKey();
    }
    result.finished = ResultOpened() && result.failure.empty();
    return result;
}

} // namespace testsupport
