#pragma once
#include <optional>

#include <nlohmann/json.hpp>

#include "game/player/saves/SavedGameJson.h"

using StageItemCountList = OrderedTable<ItemType, int>;
using StagePopColorBlockCount = OrderedTable<BlockType, int>;

// A running stage-mode game, as kept on the device.
class OnGoingGame {
public:
    int nowStage = 0;
    int nowScore = 0;
    int nowRemainMove = 0;
    int popBlockCount = 0;
    StagePopColorBlockCount popColorBlockCount;
    saved_game::BlockList blockList;
    StageItemCountList itemCountList;
    int popGoodCount = 0;
    int popCoolCount = 0;
    int popAwesomeCount = 0;
    int clearStage = 0;

    OnGoingGame(int nowStage, int nowScore, int nowRemainMove, saved_game::BlockList blockList,
                StageItemCountList itemCountList, int popBlockCount,
                StagePopColorBlockCount popColorBlockCount, int popGoodCount, int popCoolCount,
                int popAwesomeCount, int clearStage);

    // {"nowStage", "nowScore", "nowRemainMove", "blockList", "itemCountList",
    //  "popBlockCount", "popColorBlockCount", "popGoodCount", "popCoolCount",
    //  "popAwesomeCount", "clearStage"}, in this order.
    nlohmann::ordered_json ToJson() const;
};

// The running stage-mode game in the protected preferences ("onGoingGame"); it never
// reaches the backend. A stored value that is not a save of ours is removed and read as
// no save, with a warning. The four result counters may be missing (they read 0), and a
// colour or item the save does not list reads 0.
class C_OnGoingGame {
public:
    static constexpr const char* kPreferenceKey = "onGoingGame";

    void SaveOnGoingGame(int nowStage, int nowScore, int nowRemainMove,
                         const CellMap<BlockState*>& blockList,
                         const StageItemCountList& itemCountList, int popBlockCount,
                         const StagePopColorBlockCount& popColorBlockCount, int popGoodCount,
                         int popCoolCount, int popAwesomeCount, int clearStage);
    void SaveOnGoingGame(const OnGoingGame& game);

    std::optional<OnGoingGame> LoadOnGoingGame();
    bool IsHaveOnGoingGame();
    // Deletes the stored value; true when there was one.
    bool RemoveOnGoingGame();
};
