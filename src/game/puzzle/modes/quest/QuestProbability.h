#pragma once
#include "game/puzzle/board/QuestType.h"

// One entry of the quest scene's mission weights: a mission is drawn with
// probability questProb / (sum of the weights).
struct QuestProbability {
    QuestType questType = QuestType::None;
    int questProb = 0;
};
