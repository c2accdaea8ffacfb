/*
 * Stores and restores a running one-off game in the same way as the stage-mode save, but holds its
 * numbers as SecureInt in memory. ToJson takes the plain values out for storage, and loading wraps
 * them again through the constructor and the masked count lists. The names in ToJson and in
 * LoadOnGoingGame have to stay the same, as they are the only link between the two.
 */
#include "game/player/saves/C_OnGoingOnceGame.h"

#include <tuple>
#include <utility>

// Wraps plain counts for a save. The map has one entry per type and is walked in rising type
// order, so TryAdd meets no duplicates and the table gets that order.
OnceItemCountList MaskItemCounts(const std::map<ItemType, int>& plainCounts) {
    OnceItemCountList masked;
    for (const auto& [type, count] : plainCounts)
        masked.TryAdd(type, SecureInt(count));
    return masked;
}

// Callers pass plain ints, which become SecureInt as the fields are initialised. As in the
// stage-mode game, neighbouring ints can be swapped without a compile error.
OnGoingOnceGame::OnGoingOnceGame(int nowStage, int nowScore, saved_game::BlockList blockList,
                                 OnceItemCountList itemCountList, int popBlockCount,
                                 OncePopColorBlockCount popColorBlockCount, int gainedCoin,
                                 int gainedKey)
    : nowStage(nowStage), nowScore(nowScore), popBlockCount(popBlockCount),
      popColorBlockCount(std::move(popColorBlockCount)), blockList(std::move(blockList)),
      itemCountList(std::move(itemCountList)), gainedCoin(gainedCoin), gainedKey(gainedKey) {}

nlohmann::ordered_json OnGoingOnceGame::ToJson() const {
    using saved_game::CountListToJson;
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // Value() gives the plain number; the JSON holds no masked values, so a save can be read by a
    // later run.
    out["nowStage"] = nowStage.Value();
    out["nowScore"] = nowScore.Value();
    out["blockList"] = saved_game::BlockListToJson(blockList);
    out["itemCountList"] = CountListToJson(itemCountList, "itemType", "itemCount");
    out["popBlockCount"] = popBlockCount.Value();
    // The table's SecureInt counts go through the same helper as the plain ones of the stage-mode
    // save, which gives both saves the same list form.
    out["popColorBlockCount"] = CountListToJson(popColorBlockCount, "blockType", "popCount");
    out["gainedCoin"] = gainedCoin.Value();
    out["gainedKey"] = gainedKey.Value();
    return out;
}

// Makes a snapshot of the board and copies the two lists, so play can go on without changing the
// saved game.
void C_OnGoingOnceGame::SaveOnGoingGame(int nowStage, int nowScore,
                                        const CellMap<BlockState*>& blockList,
                                        const OnceItemCountList& itemCountList, int popBlockCount,
                                        const OncePopColorBlockCount& popColorBlockCount,
                                        int gainedCoin, int gainedKey) {
    SaveOnGoingGame(OnGoingOnceGame(nowStage, nowScore, saved_game::FromBoard(blockList),
                                    itemCountList, popBlockCount, popColorBlockCount, gainedCoin,
                                    gainedKey));
}

void C_OnGoingOnceGame::SaveOnGoingGame(const OnGoingOnceGame& game) {
    saved_game::Store(kPreferenceKey, game.ToJson());
}

std::optional<OnGoingOnceGame> C_OnGoingOnceGame::LoadOnGoingGame() {
    return saved_game::Load<OnGoingOnceGame>(kPreferenceKey, [](saved_game::Reader& read) {
        const int nowStage = read.Count("nowStage");
        const int nowScore = read.Count("nowScore");
        auto blocks = read.Blocks("blockList");
        // Asking for SecureInt makes the reader build masked counts, so the list can be moved into
        // the game without conversion.
        auto items =
            read.Counts<ItemType, SecureInt>("itemCountList", "itemType", "itemCount",
                                             saved_game::IsItemType, saved_game::kItemOrder);
        auto colors =
            read.Counts<BlockType, SecureInt>("popColorBlockCount", "blockType", "popCount",
                                              saved_game::IsBlockType, saved_game::kColorOrder);
        // A save without the gained coins or keys still loads, whereas a missing stage, score or
        // popBlockCount makes it unusable.
        const int gainedCoin = read.OptionalCount("gainedCoin");
        const int gainedKey = read.OptionalCount("gainedKey");
        // Read last but placed fifth in the tuple. Values are found by name, so the order of
        // reading is free, while the tuple has to match the constructor.
        const int popBlockCount = read.Count("popBlockCount");
        return std::tuple(nowStage, nowScore, std::move(blocks), std::move(items), popBlockCount,
                          std::move(colors), gainedCoin, gainedKey);
    });
}

// Runs a full load, so a damaged save answers false. Callers that go on to resume the game can
// call LoadOnGoingGame directly and avoid parsing it twice.
bool C_OnGoingOnceGame::IsHaveOnGoingGame() {
    return LoadOnGoingGame().has_value();
}

bool C_OnGoingOnceGame::RemoveOnGoingGame() {
    return saved_game::Remove(kPreferenceKey);
}
