#pragma once
#include "engine/render/TextMesh.h"
#include "game/puzzle/board/O_Block.h"

// A block that shows how many hits it still needs and pops only on the hit that
// brings the count to zero.
class O_Block_Count : public O_Block {
public:
    engine::Ref<engine::TextMesh> text;

    O_Block_Count() : O_Block(BlockKind::Count) {}

    int RemainCount() const { return state_.remainCount; }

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

    void UpdateRemainCountText();
    // One hit: true when it popped the block, false while hits remain (the block
    // then sounds at pitch 1 and shows its new count).
    bool ReduceRemainCount();

private:
    engine::Transform* Text() const { return text ? text->transform() : nullptr; }
};
