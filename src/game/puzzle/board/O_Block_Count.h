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

    using O_Block::Init;
    void Init(::BlockType type, float objectSize, Cell grid, int remainCount) override;
    void FocusBlock(bool isFocus) override;
    void ActiveBlockSprite(bool isImmediateActive) override;
    void ChangeColor(::BlockType targetColor) override;

    void UpdateRemainCountText();
    // One hit: true when it popped the block, false while hits remain (the block
    // then sounds at pitch 1 and shows its new count).
    bool ReduceRemainCount();

private:
    engine::Transform* Text() const { return text ? text->transform() : nullptr; }
};
