#pragma once
#include "engine/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/board/BlockState.h"

// The scene object of one occupied cell. Boards take blocks from one pool per
// kind and drive them only through the virtual operations below; O_Block holds
// what every kind does alike, and each kind overrides only what differs. A block
// never destroys itself: its pop ends by deactivating its object, which returns
// it to its pool.
//
// The block's rule state (type, focus, cell, count) lives in a BlockState that
// the board's model holds in its cell map, so the rules and the picture never
// disagree about where a block is.
class O_Block : public engine::Component {
public:
    // Template parts: the picture and the selection outline.
    engine::Ref<engine::SpriteRenderer> blockSprite;
    engine::Ref<engine::GameObject> focusLine;

    ::BlockType BlockType() const { return state_.blockType; }
    BlockFocusType FocusType() const { return state_.focusType; }
    Cell Grid() const { return state_.grid; }
    BlockKind Kind() const { return state_.kind; }
    BlockState& State() { return state_; }
    const BlockState& State() const { return state_; }

    // Each kind overrides the one Init overload that fits it (the count block the one
    // with a count, the others the one without). The other overload only logs: a board
    // that calls it gets the block back as it was.
    virtual void Init(::BlockType type, float objectSize, Cell grid);
    virtual void Init(::BlockType type, float objectSize, Cell grid, int remainCount);
    // SetGrid, PopBlock, ShakeSprite and ChangePos do the same for every kind.
    virtual void SetGrid(Cell grid) { state_.grid = grid; }
    virtual void FocusBlock(bool isFocus) {}
    virtual void PopBlock();
    virtual void ShakeSprite(float shakeTime, float shakePower, int shakeCount);
    virtual void ActiveBlockSprite(bool isImmediateActive) {}
    virtual void ChangeColor(::BlockType targetColor) {}
    // Starts a move of the block to a world position and returns its duration.
    virtual float ChangePos(engine::Vector3 pos);

    engine::Vector3 FirstSpriteSize() const { return firstSpriteSize; }
    int FirstBlockSpriteOrder() const { return firstBlockSpriteOrder; }

protected:
    explicit O_Block(BlockKind kind);

    // Takes the picture's local scale, position and drawing order.
    void Awake() override;

    // Shared steps of the kinds' operations.
    engine::Transform* Picture() const;
    void StopPicture() const;
    void GrowPicture() const; // to its first size in 0.1 s, out-back
    void ShowFocusLine(bool shown) const;
    void SetPictureOrder(int order) const;
    void SetPictureSprite(const std::string& sprite) const;
    void ResetForInit(::BlockType type, float objectSize, Cell grid);
    // The picture's part of FocusBlock: outline, punch or settle, focus state.
    void FocusPicture(bool isFocus);
    // The picture's part of ChangeColor: the new type, the picture shrunk to nothing and
    // grown back; the kind picks the sprite.
    void RecolourPicture(::BlockType targetColor);

    // Pitch of this block's pop sound, asked once when it sounds.
    virtual float PopPitch() { return 1.0f; }

    engine::Vector3 firstSpriteSize = engine::Vector3::one();
    engine::Vector3 firstSpritePos;
    int firstBlockSpriteOrder = 0;
    BlockState state_;

private:
    engine::Routine PopBlockCor();
    // Logs a board's use of the other kinds' Init overload; the block stays as it was.
    void ReportWrongInit(const char* what) const;
};
