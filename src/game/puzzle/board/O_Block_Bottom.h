#pragma once
#include "game/puzzle/board/O_Block.h"

// Behaviour shared by the bottom and one-hit blocks, which differ only in their
// type and the picture of their template.
class O_Block_Plain : public O_Block {
public:
    void Init(::BlockType type, float objectSize, Cell grid) override;
    void Init(::BlockType type, float objectSize, Cell grid, int remainCount) override;
    void SetGrid(Cell grid) override { state_.grid = grid; }
    void FocusBlock(bool isFocus) override;
    void PopBlock() override { StartPop(); }
    void ShakeSprite(float shakeTime, float shakePower, int shakeCount) override {
        ShakePicture(shakeTime, shakePower, shakeCount);
    }
    void ActiveBlockSprite(bool isImmediateActive) override;
    void ChangeColor(::BlockType targetColor) override;
    float ChangePos(engine::Vector3 pos) override { return MoveTo(pos); }

protected:
    explicit O_Block_Plain(BlockKind kind) : O_Block(kind) {}
};

// A block that never joins a group; the quest board asks for it to be brought
// down to the bottom row.
class O_Block_Bottom : public O_Block_Plain {
public:
    O_Block_Bottom() : O_Block_Plain(BlockKind::Bottom) {}
};
