/*
 * Converts skill types to names and back through one table indexed by the enum's number.
 */
#include "game/core/data/ItemEnums.h"

#include <array>

namespace {

// Position is the link to the enum: entry 7 must stay "AddMove". A swapped pair would exchange two
// skills in both directions.
constexpr std::array<const char*, kSkillTypeCount> kSkillNames = {
    "AddScore_RedBlock",     "AddScore_BlueBlock",
    "AddScore_YellowBlock",  "AddScore_GreenBlock",
    "AddScore_PurpleBlock",  "AddScore_AllBlock",
    "AddScore_RemainBlock",  "AddMove",
    "AddItem_Destroy1Block", "AddItem_ChangeColor",
    "AddItem_BlockShuffle",  "AddItem_DestroyAll1Color",
    "AddItem_Refill",
};

} // namespace

const char* SkillTypeName(SkillType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < kSkillTypeCount ? kSkillNames[i] : "";
}

std::optional<SkillType> SkillTypeFromName(std::string_view name) {
    for (int i = 0; i < kSkillTypeCount; ++i) {
        if (name == kSkillNames[i])
            return static_cast<SkillType>(i);
    }
    return std::nullopt;
}
