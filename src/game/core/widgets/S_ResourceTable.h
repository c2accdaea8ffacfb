#pragma once
#include <array>
#include <optional>
#include <string>

#include "engine/Math.h"
#include "engine/render/Material.h"
#include "game/core/L_Singletone.h"
#include "game/core/board/BlockType.h"
#include "game/core/board/ItemType.h"

// The pictures, colours and materials that several screens of a scene share. Pictures are
// sprite names (empty = no picture). A new table holds the game's own art; a scene may
// replace any entry.
class S_ResourceTable : public L_Singletone<S_ResourceTable> {
public:
    static constexpr int kColorCount = 5;    // Red to Purple
    static constexpr int kItemTypeCount = 5; // Destroy1Block to Refill

    S_ResourceTable();

    // By BlockType.
    std::array<std::string, kBlockTypeCount> colorBlindModeOnBlock;
    std::array<std::string, kBlockTypeCount> colorBlindModeOffBlock;
    std::array<std::string, kBlockTypeCount> blockSprite;
    std::string allBlockSprite;

    std::string coinSprite, gemSprite, heartSprite, keySprite;

    // By ItemType.
    std::array<std::string, kItemTypeCount> inGameItemSprite;
    std::array<std::string, kItemTypeCount> itemSprites;

    // By colour BlockType.
    std::array<engine::Color, kColorCount> popBlockParticleColor;
    engine::Color popCountBlockParticleColor, oneHitBlockParticleColor, bottomBlockParticleColor;
    std::array<engine::MaterialPtr, kColorCount> popBlockPieceMaterial;
    engine::MaterialPtr popCountBlockPieceMaterial, oneHitBlockPieceMaterial,
        bottomBlockPieceMaterial;

    // The item picture for Destroy1Block to Refill; no picture for anything else (None too).
    std::string GetItemSprite(ItemType itemType) const;

    // Checked lookups for the arrays above; empty/nothing for a value outside them.
    // A block's picture with or without the colour-blind marks.
    std::string BlockPicture(BlockType type, bool colorBlindMode) const;
    std::string PlainBlockPicture(BlockType type) const;
    std::string InGameItemPicture(ItemType itemType) const;
    // The particle colour and piece material of a popped block of any kind.
    std::optional<engine::Color> PopParticleColor(BlockType type) const;
    engine::MaterialPtr PopPieceMaterial(BlockType type) const;
};
