/*
 * Turns a running stage-mode game into JSON and back, and keeps it under one preference key.
 * Saving copies the board and the counters into an OnGoingGame, whose ToJson result goes to
 * saved_game::Store; loading reads the same member names through a saved_game::Reader and returns
 * the values for the constructor. A member added to the game has to be added to ToJson, to the
 * reader and to the constructor alike.
 */
#include "game/player/saves/C_OnGoingGame.h"

#include <tuple>
#include <utility>

// The parameters do not follow the order of the fields, and many are plain ints, so two swapped
// arguments would still compile. The lists are taken by value and moved in, which spares a copy
// when the caller passes a temporary.
OnGoingGame::OnGoingGame(int nowStage, int nowScore, int nowRemainMove,
                         saved_game::BlockList blockList, StageItemCountList itemCountList,
                         int popBlockCount, StagePopColorBlockCount popColorBlockCount,
                         int popGoodCount, int popCoolCount, int popAwesomeCount, int clearStage)
    : nowStage(nowStage), nowScore(nowScore), nowRemainMove(nowRemainMove),
      popBlockCount(popBlockCount), popColorBlockCount(std::move(popColorBlockCount)),
      blockList(std::move(blockList)), itemCountList(std::move(itemCountList)),
      popGoodCount(popGoodCount), popCoolCount(popCoolCount), popAwesomeCount(popAwesomeCount),
      clearStage(clearStage) {}

nlohmann::ordered_json OnGoingGame::ToJson() const {
    using saved_game::CountListToJson;
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["nowStage"] = nowStage;
    out["nowScore"] = nowScore;
    out["nowRemainMove"] = nowRemainMove;
    out["blockList"] = saved_game::BlockListToJson(blockList);
    // The two names become the member names of the list's entries, and LoadOnGoingGame has to pass
    // the same pair to read them back.
    out["itemCountList"] = CountListToJson(itemCountList, "itemType", "itemCount");
    out["popBlockCount"] = popBlockCount;
    out["popColorBlockCount"] = CountListToJson(popColorBlockCount, "blockType", "popCount");
    out["popGoodCount"] = popGoodCount;
    out["popCoolCount"] = popCoolCount;
    out["popAwesomeCount"] = popAwesomeCount;
    out["clearStage"] = clearStage;
    return out;
}

// FromBoard turns the board's BlockState pointers into a BlockList first, so what is stored is the
// board as it stands at this call.
void C_OnGoingGame::SaveOnGoingGame(int nowStage, int nowScore, int nowRemainMove,
                                    const CellMap<BlockState*>& blockList,
                                    const StageItemCountList& itemCountList, int popBlockCount,
                                    const StagePopColorBlockCount& popColorBlockCount,
                                    int popGoodCount, int popCoolCount, int popAwesomeCount,
                                    int clearStage) {
    SaveOnGoingGame(OnGoingGame(nowStage, nowScore, nowRemainMove, saved_game::FromBoard(blockList),
                                itemCountList, popBlockCount, popColorBlockCount, popGoodCount,
                                popCoolCount, popAwesomeCount, clearStage));
}

void C_OnGoingGame::SaveOnGoingGame(const OnGoingGame& game) {
    saved_game::Store(kPreferenceKey, game.ToJson());
}

std::optional<OnGoingGame> C_OnGoingGame::LoadOnGoingGame() {
    // The lambda collects the values and Load deals with the stored text and with a save that
    // cannot be used.
    return saved_game::Load<OnGoingGame>(kPreferenceKey, [](saved_game::Reader& read) {
        const int nowStage = read.Count("nowStage");
        const int nowScore = read.Count("nowScore");
        const int nowRemainMove = read.Count("nowRemainMove");
        auto blocks = read.Blocks("blockList");
        // The predicate decides which stored numbers count as an item type, and the order list
        // names the types, so that one the save omits can read 0.
        auto items = read.Counts<ItemType, int>("itemCountList", "itemType", "itemCount",
                                                saved_game::IsItemType, saved_game::kItemOrder);
        const int popBlockCount = read.Count("popBlockCount");
        auto colors = read.Counts<BlockType, int>("popColorBlockCount", "blockType", "popCount",
                                                  saved_game::IsBlockType, saved_game::kColorOrder);
        // These four use OptionalCount, so a save without them still loads; the members read with
        // Count are required.
        const int popGoodCount = read.OptionalCount("popGoodCount");
        const int popCoolCount = read.OptionalCount("popCoolCount");
        const int popAwesomeCount = read.OptionalCount("popAwesomeCount");
        const int clearStage = read.OptionalCount("clearStage");
        // The tuple follows the constructor's parameter order, not the order of the fields. The
        // blocks and lists are moved, as they are not used again.
        return std::tuple(nowStage, nowScore, nowRemainMove, std::move(blocks), std::move(items),
                          popBlockCount, std::move(colors), popGoodCount, popCoolCount,
                          popAwesomeCount, clearStage);
    });
}

// Loads and parses the whole save instead of looking for the key, so true means that it can be
// resumed. A value that is not a valid save is removed on the way, so this question can change the
// preferences.
bool C_OnGoingGame::IsHaveOnGoingGame() {
    return LoadOnGoingGame().has_value();
}

bool C_OnGoingGame::RemoveOnGoingGame() {
    return saved_game::Remove(kPreferenceKey);
}
