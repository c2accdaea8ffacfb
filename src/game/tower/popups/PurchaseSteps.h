#pragma once
#include <functional>

#include "engine/Engine.h"
#include "game/core/data/AchievementEnums.h"

// Writes the building pop-ups stage before their tower write sends the batch.
namespace purchase_steps {

// A first build on a place refills the hearts: at once in memory (shown before the save), the
// refill and the end of regeneration staged; `onRaised` gets the gain after a save that raised
// the hearts. Returns the hearts before, to put back when the batch fails.
int StageHeartRefill(engine::Object* sender, std::function<void(int gained)> onRaised);
// The hearts noted before a refill, back in memory after a failed batch.
void RestoreHearts(engine::Object* sender, int hearts);
// One achievement's progress grown by `add`, same step; its event posted on success.
void StageAchievementStep(engine::Object* sender, AchievementKind kind, int add);

} // namespace purchase_steps
