#pragma once

#include "game/core/EVENT_TYPE.h"
#include "game/puzzle/board/O_Block.h"

// A block of one of the five colours. Its picture follows the colour-blind
// mode, and its pop sound rises in pitch with a counter shared by every colour
// block, which the boards reset.
class O_Block_Color : public O_Block {
public:
    // The renderer whose sprite follows the colour-blind mode (the picture's own).
    engine::Ref<engine::SpriteRenderer> blockSpriteRenderer;

    // Colour-block sounds since the boards last reset it.
    static int comboPopCount;

    O_Block_Color() : O_Block(BlockKind::Color) {}

    using O_Block::Init;
    void Init(::BlockType type, float objectSize, Cell grid) override;
    void FocusBlock(bool isFocus) override;
    void ActiveBlockSprite(bool isImmediateActive) override;
    void ChangeColor(::BlockType targetColor) override;

    void ChangeBlockSprite(bool isOnColorBlindMode);
    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const bool& isOnColorBlindMode);

protected:
    void Start() override;
    void OnDestroy() override;
    float PopPitch() override;

private:
    bool listening_ = false;
};
