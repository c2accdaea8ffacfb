#pragma once

// The mission of a quest board; None on the other boards.
enum class QuestType : int {
    None = -1,
    PopRedOverXCount = 0,
    PopBlueOverXCount = 1,
    PopYellowOverXCount = 2,
    PopGreenOverXCount = 3,
    PopPurpleOverXCount = 4,
    ShouldBottomBlock = 5,
    PopCountBlock = 6,
    RemainBlockXCount = 7,
    LinkedBlockPopCount = 8,
    RemainBlockTypeCount = 9,
    PopOneHitBlocks = 10,
};
