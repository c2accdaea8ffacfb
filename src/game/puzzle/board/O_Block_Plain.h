#pragma once
#include "game/puzzle/board/O_Block.h"

// Behaviour shared by the bottom and one-hit blocks, which differ only in their
// type and the picture of their template.
class O_Block_Plain : public O_Block {
public:
    using O_Block::Init;
    void Init(::BlockType type, float objectSize, Cell grid) override;
    void FocusBlock(bool isFocus) override { FocusPicture(isFocus); }
    void ActiveBlockSprite(bool isImmediateActive) override;
    void ChangeColor(::BlockType targetColor) override;

protected:
    explicit O_Block_Plain(BlockKind kind) : O_Block(kind) {}
};
