#pragma once

// Enums of the achievement tables. The numbers are stored in the data sheets and in
// the player's record ("achievement", "dailyAchievement"); keep them stable.

enum class AchievementType : int {
    BestScore = 0,
    Daily = 1,
    General = 2,
};

// 0 to 8 are the daily kinds, 30 and up the general ones.
enum class AchievementKind : int {
    RedBlockSameTimePop = 0,
    YellowBlockSameTimePop = 1,
    BlueBlockSameTimePop = 2,
    PurpleBlockSameTimePop = 3,
    GreemBlockSameTimePop = 4,
    BlockPop = 5,
    ClearQuest = 6,
    PlayMainGame = 7,
    EditRoom = 8,
    UseCoin = 30,
    CollectFurniture = 31,
    RiseBuiding = 32,
    ArriveStage = 33,
};

enum class AchievementRewardType : int {
    Coin = 0,
    Gem = 1,
    Item = 2,
};

// Whether `value` is the number of an AchievementKind member.
constexpr bool IsAchievementKind(int value) {
    return (value >= 0 && value <= 8) || (value >= 30 && value <= 33);
}
