/*
 * Keeps the aims and name key of each mission in one table indexed by the numeric QuestType, which
 * both public functions read through RowOf.
 */
#include "game/puzzle/modes/quest/QuestProgress.h"

namespace {

struct MissionRow {
    int aimProgress;
    int aimCount;
    const char* nameKey;
};

// By QuestType value 0 to 10.
constexpr MissionRow kMissions[] = {
    {1, 17, "미션이름_연결빨간색블럭"}, {1, 17, "미션이름_연결파란색블럭"},
    {1, 17, "미션이름_연결노란색블럭"}, {1, 17, "미션이름_연결초록색블럭"},
    {1, 17, "미션이름_연결보라색블럭"}, {1, -1, "미션이름_별블럭"},
    {1, -1, "미션이름_숫자블럭"},       {10, -1, "미션이름_남기기"},
    {5, 5, "미션이름_여러연결블럭"},    {4, -1, "미션이름_한종류삭제"},
    {10, -1, "미션이름_풍선블럭"},
};

const MissionRow* RowOf(QuestType type) {
    const int v = static_cast<int>(type);
    // With 11 rows, 10 is the last valid value; 11 or a negative one yields null.
    if (v < 0 || v >= static_cast<int>(std::size(kMissions)))
        return nullptr;
    return &kMissions[v];
}

} // namespace

QuestProgress QuestProgress::ForType(QuestType type) {
    const MissionRow* row = RowOf(type);
    if (!row)
        return QuestProgress(QuestType::None, 0, 0);
    // The constructor takes aimCount before aimProgress, the reverse of the row's field order.
    return QuestProgress(type, row->aimCount, row->aimProgress);
}

std::string QuestNameKey(QuestType type) {
    const MissionRow* row = RowOf(type);
    return row ? row->nameKey : "";
}
