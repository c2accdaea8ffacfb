#pragma once
#include <optional>
#include <string_view>

// Enums of the furniture table. The numbers are stored in the data sheets and the
// player's record; keep them stable.

// Where a piece of furniture goes in a room. Only the last two occur in the item
// table: "w" rows hang on a wall, "f" rows stand on the floor.
enum class ItemLayer : int {
    EMPTY = 0,
    Floor = 1,
    Wall = 2,
    AerialFurniture = 3,
    GroundFurniture = 4,
};

enum class BrandType : int {
    Brand0 = 0,
    Brand1 = 1,
    Brand2 = 2,
    Brand3 = 3,
    Brand4 = 4,
    Brand5 = 5,
    Brand6 = 6,
    Brand7 = 7,
};
inline constexpr int kBrandTypeCount = 8;

// The currency an item is bought with.
enum class BuyType : int {
    Coin = 0,
    Gem = 1,
};

// What an owned piece of furniture adds in the puzzle.
enum class SkillType : int {
    AddScore_RedBlock = 0,
    AddScore_BlueBlock = 1,
    AddScore_YellowBlock = 2,
    AddScore_GreenBlock = 3,
    AddScore_PurpleBlock = 4,
    AddScore_AllBlock = 5,
    AddScore_RemainBlock = 6,
    AddMove = 7, // stage mode only
    AddItem_Destroy1Block = 8,
    AddItem_ChangeColor = 9,
    AddItem_BlockShuffle = 10,
    AddItem_DestroyAll1Color = 11,
    AddItem_Refill = 12,
};
inline constexpr int kSkillTypeCount = 13;

// The member's own name ("AddScore_RedBlock"); "" for a value outside the enum.
const char* SkillTypeName(SkillType type);
// The member whose name equals `name` exactly; nothing for any other text.
std::optional<SkillType> SkillTypeFromName(std::string_view name);
