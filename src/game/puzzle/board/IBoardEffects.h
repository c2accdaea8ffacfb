#pragma once
#include <string>

#include "engine/Math.h"
#include "engine/render/Material.h"
#include "game/core/board/BlockType.h"
#include "game/puzzle/board/PopTimeline.h"

// What the board and its blocks need from the scene's sound and shared art:
// the block pop sound, the block pictures, the pop-effect colours and piece
// materials, and the stored colour-blind mode. By default they come from the
// scene's sound manager, resource table and data manager (SceneBoardEffects);
// tests and tools install their own as a Driver service:
//   driver.SetService<IBoardEffects>(std::make_unique<MyEffects>());
class IBoardEffects {
public:
    virtual ~IBoardEffects() = default;

    // The block pop sound, played once without loop.
    virtual void PlayBlockPop(float pitch) = 0;

    // Whether the player chose the colour-blind pictures.
    virtual bool IsOnColorBlindMode() const = 0;

    // The plain picture of a type (the set that count, bottom and one-hit blocks
    // take when recoloured).
    virtual std::string BlockSprite(BlockType type) const = 0;
    // The colour block pictures with (on) and without (off) the colour-blind marks.
    virtual std::string ColorBlindBlockSprite(BlockType type, bool isOnColorBlindMode) const = 0;

    // The start colour of a pop effect; `type` picks the entry of the per-colour set.
    virtual engine::Color PopParticleColor(PopColorSource source, BlockType type) const = 0;
    // The material of the flying pieces of a pop effect with pieces.
    virtual engine::MaterialPtr PopPieceMaterial(PopColorSource source, BlockType type) const = 0;
};

// The game's own art and no sound: what the board uses until the scene installs
// its effects.
class DefaultBoardEffects : public IBoardEffects {
public:
    void PlayBlockPop(float) override {}
    bool IsOnColorBlindMode() const override { return false; }
    std::string BlockSprite(BlockType type) const override;
    std::string ColorBlindBlockSprite(BlockType type, bool isOnColorBlindMode) const override;
    engine::Color PopParticleColor(PopColorSource source, BlockType type) const override;
    engine::MaterialPtr PopPieceMaterial(PopColorSource source, BlockType type) const override;
};

// The scene's own managers: M_SoundManager plays the BlockPop effect, S_ResourceTable
// gives the pictures, colours and materials, M_DataManager the colour-blind mode.
// Whatever the scene lacks (or leaves empty) falls back to DefaultBoardEffects.
class SceneBoardEffects : public IBoardEffects {
public:
    void PlayBlockPop(float pitch) override;
    bool IsOnColorBlindMode() const override;
    std::string BlockSprite(BlockType type) const override;
    std::string ColorBlindBlockSprite(BlockType type, bool isOnColorBlindMode) const override;
    engine::Color PopParticleColor(PopColorSource source, BlockType type) const override;
    engine::MaterialPtr PopPieceMaterial(PopColorSource source, BlockType type) const override;

private:
    DefaultBoardEffects defaults_;
};

// The effects installed on the current Driver, else the scene's.
IBoardEffects& BoardEffects();
