#pragma once
#include <map>

#include "game/core/SecureInt.h"
#include "game/core/board/BlockType.h"
#include "game/core/board/ItemType.h"
#include "game/core/data/C_ItemStaticInfo.h"
#include "game/core/data/OrderedTable.h"
#include "game/player/saves/AddictionalInGameItemData.h"
#include "game/player/saves/C_OnGoingOnceGame.h"

// The one-off game's numbers that more than one screen needs: the start score and
// what owned furniture adds to a game.

// A new game starts with a tenth of the best score, worked out in single
// precision (the start bonus shown on screen must equal it to the point).
int OnceGameStartScore(int topScore);

// A pop's score before the colour bonus: basic for up to 2 blocks, then each
// block more adds basicAdd, then add more than the block before (100, 200, 100:
// 100, 300, 600, 1000, 1500...).
int PopBaseScore(int blockCount, int basicGainScore, int basicScoreAddAmount, int scoreAddAmount);

// What the player's furniture and permanent extras bring to a game.
struct OnceGameSkills {
    // Per colour (Blue, Red, Yellow, Green, Purple, in that order), extra score per
    // popped block; the all-colours bonus is already folded in.
    OrderedTable<BlockType, int> blockBonusScore;
    int remainBlockBonusScore = 0; // per block swept at the end
    int allBlockBonusScore = 0;    // per popped block of any colour
    int addMove = 0;               // extra moves, which only the stage mode uses
    // Starting in-game items, in the order BlockShuffle, ChangeColor, Destroy1Block,
    // DestroyAll1Color, Refill (the order the saved game keeps).
    OnceItemCountList itemCount;
};

// Sums the skills of every owned piece (placed or not): owned count x skillEffect
// per the piece's skill type, then adds the permanent extra items. Pieces missing
// from the item table are skipped with a log line. AddMove is summed in addMove,
// which the one-off game does not use. The stage mode passes no extras (null).
OnceGameSkills ComputeOnceGameSkills(const std::map<SecureInt, SecureInt>& haveItemCount,
                                     const OrderedTable<int, C_ItemStaticInfo>& itemStaticInfo,
                                     const AddictionalInGameItemData::Counts* addictionalCount);
