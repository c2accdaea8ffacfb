#pragma once
#include <string>

#include "game/puzzle/board/QuestType.h"

// The running mission of a quest game. aimProgress is how many times the aim must
// be reached, or the threshold of a board count; aimCount the pop count a single
// pop must reach (at least for a colour mission, exactly for LinkedBlockPopCount),
// -1 where the mission has none.
struct QuestProgress {
    QuestType questType = QuestType::None;
    int aimProgress = 0;
    int nowProgress = 0;
    int aimCount = 0;
    bool isCompleted = false;

    QuestProgress() = default;
    QuestProgress(QuestType type, int aimCount, int aimProgress)
        : questType(type), aimProgress(aimProgress), aimCount(aimCount) {}

    // The mission of a type with its aims; None (with aims 0) for any value outside
    // the missions.
    static QuestProgress ForType(QuestType type);

    void Complete() { isCompleted = true; }
    bool IsCompleted() const { return isCompleted; }
};

// The translation key of a mission's name; empty for None.
std::string QuestNameKey(QuestType type);
