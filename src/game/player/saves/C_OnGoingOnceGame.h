#pragma once
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "game/core/SecureInt.h"
#include "game/player/saves/SavedGameJson.h"

// The item counts INIT_ITEM_COUNT carries.
using OnceItemCountList = OrderedTable<ItemType, SecureInt>;
using OncePopColorBlockCount = OrderedTable<BlockType, SecureInt>;

// Plain counts (the stage flow keeps its counts so) in the form the item buttons take, in
// item order.
OnceItemCountList MaskItemCounts(const std::map<ItemType, int>& plainCounts);

// A one-off game left before its result was stored, as kept on the device.
class OnGoingOnceGame {
public:
    SecureInt nowStage; // always 0 for the one-off game
    SecureInt nowScore;
    SecureInt popBlockCount;
    OncePopColorBlockCount popColorBlockCount; // per colour, pops of 10 or more blocks
    saved_game::BlockList blockList;           // the board
    OnceItemCountList itemCountList;           // in-game item counts
    SecureInt gainedCoin;
    SecureInt gainedKey;

    OnGoingOnceGame(int nowStage, int nowScore, saved_game::BlockList blockList,
                    OnceItemCountList itemCountList, int popBlockCount,
                    OncePopColorBlockCount popColorBlockCount, int gainedCoin, int gainedKey);

    // {"nowStage", "nowScore", "blockList", "itemCountList", "popBlockCount",
    //  "popColorBlockCount", "gainedCoin", "gainedKey"}, in this order.
    nlohmann::ordered_json ToJson() const;
};

// The unfinished one-off game in the protected preferences ("onGoingOnceGame"). It
// belongs to the device, not to the account, and never reaches the backend. A stored
// value that is not a save of ours (not an object, a key missing, a cell outside the
// board, an unknown block or item type, a negative count) is removed and read as no
// save, with a warning.
class C_OnGoingOnceGame {
public:
    static constexpr const char* kPreferenceKey = "onGoingOnceGame";

    // Writes the save, replacing any earlier one.
    void SaveOnGoingGame(int nowStage, int nowScore, const CellMap<BlockState*>& blockList,
                         const OnceItemCountList& itemCountList, int popBlockCount,
                         const OncePopColorBlockCount& popColorBlockCount, int gainedCoin,
                         int gainedKey);
    void SaveOnGoingGame(const OnGoingOnceGame& game);

    std::optional<OnGoingOnceGame> LoadOnGoingGame();
    bool IsHaveOnGoingGame();
    // Deletes the stored value; true when there was one.
    bool RemoveOnGoingGame();
};
