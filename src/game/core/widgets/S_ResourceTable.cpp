/*
 * Fills a table of sprite names, colours and materials in the constructor and answers lookups from
 * it by enum value. The arrays are indexed by the integer value of a block or item type, so the
 * name and colour lists here must keep the order of those enums. The lookups go through At, and an
 * index outside an array comes back as an empty string, nothing or null. Bottom, Count and OneHit
 * blocks have pictures in the shared arrays but their particle colours and materials in separate
 * fields.
 */
#include "game/core/widgets/S_ResourceTable.h"

#include <memory>

namespace {

constexpr std::array<const char*, S_ResourceTable::kColorCount> kColorNames = {
    "Red", "Blue", "Yellow", "Green", "Purple"};
constexpr std::array<const char*, S_ResourceTable::kItemTypeCount> kItemNames = {
    "Destroy1Block", "ChangeColor", "BlockShuffle", "DestroyAll1Color", "Refill"};

// The block colours of the art.
const std::array<engine::Color, S_ResourceTable::kColorCount> kBlockColors = {
    engine::Color::FromBytes(0xF0, 0x50, 0x5A), engine::Color::FromBytes(0x3D, 0x8C, 0xF0),
    engine::Color::FromBytes(0xFF, 0xC9, 0x3C), engine::Color::FromBytes(0x45, 0xC2, 0x66),
    engine::Color::FromBytes(0x9B, 0x68, 0xE6)};
const engine::Color kCountColor = engine::Color::FromBytes(0xB7, 0xC0, 0xCE);
const engine::Color kOneHitColor = engine::Color::FromBytes(0x9F, 0xE3, 0xF5);
const engine::Color kBottomColor = engine::Color::FromBytes(0x66, 0x77, 0x9A);

// Each call makes a new material, so one colour can be changed without tinting the others; "Red"
// gives PopPiece_Red.
engine::MaterialPtr PieceMaterial(const std::string& name, engine::Color color) {
    auto material = std::make_shared<engine::Material>("PopPiece_" + name);
    material->mainTexture = "Block_Piece";
    material->SetColor(color);
    return material;
}

// Returns a pointer into the array, or null outside it, so the array must outlive the result. With
// five entries, 4 finds the last and 5 gives null.
template <class Array> auto At(const Array& array, int index) -> const typename Array::value_type* {
    if (index < 0 || index >= static_cast<int>(array.size()))
        return nullptr;
    return &array[index];
}

} // namespace

S_ResourceTable::S_ResourceTable() {
    for (int i = 0; i < kColorCount; ++i) {
        colorBlindModeOnBlock[i] = std::string("BlockCB_") + kColorNames[i];
        colorBlindModeOffBlock[i] = std::string("Block_") + kColorNames[i];
        blockSprite[i] = std::string("Block_") + kColorNames[i];
        popBlockParticleColor[i] = kBlockColors[i];
        // Made from the same colour as the particles but stored apart: replacing one entry later
        // leaves the other as it was.
        popBlockPieceMaterial[i] = PieceMaterial(kColorNames[i], kBlockColors[i]);
    }
    // The special blocks carry no colour marks: one picture in every array.
    const std::pair<BlockType, const char*> specials[] = {{BlockType::Bottom, "Block_Bottom"},
                                                          {BlockType::Count, "Block_Count"},
                                                          {BlockType::OneHit, "Block_OneHit"}};
    for (const auto& [type, sprite] : specials) {
        // Used as an index without a range check, so these types must stay below kBlockTypeCount.
        const int i = static_cast<int>(type);
        colorBlindModeOnBlock[i] = sprite;
        colorBlindModeOffBlock[i] = sprite;
        blockSprite[i] = sprite;
    }
    allBlockSprite = "Block_All";

    coinSprite = "Icon_Coin";
    gemSprite = "Icon_Gem";
    heartSprite = "Icon_Heart";
    keySprite = "Icon_Key";

    for (int i = 0; i < kItemTypeCount; ++i) {
        // Both item arrays start with equal names, and a scene can replace an entry in one without
        // touching the other.
        inGameItemSprite[i] = std::string("Item_") + kItemNames[i];
        itemSprites[i] = std::string("Item_") + kItemNames[i];
    }

    popCountBlockParticleColor = kCountColor;
    oneHitBlockParticleColor = kOneHitColor;
    bottomBlockParticleColor = kBottomColor;
    popCountBlockPieceMaterial = PieceMaterial("Count", kCountColor);
    oneHitBlockPieceMaterial = PieceMaterial("OneHit", kOneHitColor);
    bottomBlockPieceMaterial = PieceMaterial("Bottom", kBottomColor);
}

std::string S_ResourceTable::GetItemSprite(ItemType itemType) const {
    const auto* sprite = At(itemSprites, static_cast<int>(itemType));
    return sprite ? *sprite : std::string();
}

std::string S_ResourceTable::BlockPicture(BlockType type, bool colorBlindMode) const {
    // Both choices are arrays of one type, so the expression names the member itself and makes no
    // copy; the pointer from At stays valid.
    const auto* sprite =
        At(colorBlindMode ? colorBlindModeOnBlock : colorBlindModeOffBlock, static_cast<int>(type));
    return sprite ? *sprite : std::string();
}

std::string S_ResourceTable::PlainBlockPicture(BlockType type) const {
    const auto* sprite = At(blockSprite, static_cast<int>(type));
    return sprite ? *sprite : std::string();
}

std::string S_ResourceTable::InGameItemPicture(ItemType itemType) const {
    const auto* sprite = At(inGameItemSprite, static_cast<int>(itemType));
    return sprite ? *sprite : std::string();
}

std::optional<engine::Color> S_ResourceTable::PopParticleColor(BlockType type) const {
    // The special types are picked out first because the colour array has entries for the five
    // colours only.
    switch (type) {
    case BlockType::Count:
        return popCountBlockParticleColor;
    case BlockType::OneHit:
        return oneHitBlockParticleColor;
    case BlockType::Bottom:
        return bottomBlockParticleColor;
    default:
        break;
    }
    const auto* color = At(popBlockParticleColor, static_cast<int>(type));
    return color ? std::optional<engine::Color>(*color) : std::nullopt;
}

engine::MaterialPtr S_ResourceTable::PopPieceMaterial(BlockType type) const {
    switch (type) {
    case BlockType::Count:
        return popCountBlockPieceMaterial;
    case BlockType::OneHit:
        return oneHitBlockPieceMaterial;
    case BlockType::Bottom:
        return bottomBlockPieceMaterial;
    default:
        break;
    }
    const auto* material = At(popBlockPieceMaterial, static_cast<int>(type));
    // Hands out the table's own material, not a copy, so a change to it shows wherever that
    // material is used.
    return material ? *material : nullptr;
}
