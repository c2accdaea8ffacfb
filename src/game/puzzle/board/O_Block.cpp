/*
 * Carries out what the block kinds share: resetting for reuse, focus, recolouring, shaking, moving
 * and popping. The picture child and the root are animated separately: focus, recolour and shake
 * act on the picture, moves on the root, and a pop on first one and then the other. Awake records
 * the picture's resting scale, position and order, which the later steps return to.
 */
#include "game/puzzle/board/O_Block.h"

#include <string>

#include "engine/Tween.h"
#include "game/puzzle/board/IBoardEffects.h"
#include "game/puzzle/board/PopTimeline.h"

using engine::Ease;
using engine::Tween;
using engine::Vector3;

namespace {
constexpr float kPictureTweenTime = 0.1f;
} // namespace

O_Block::O_Block(BlockKind kind) {
    state_.kind = kind;
    state_.blockType = KindType(kind, ::BlockType::Red);
    // Lets code that holds only the rule state reach the scene object, so the pointer is tied to
    // this block's lifetime.
    state_.view = this;
}

void O_Block::Awake() {
    if (engine::Transform* pic = Picture()) {
        firstSpriteSize = pic->localScale();
        firstSpritePos = pic->localPosition();
    }
    if (blockSprite)
        firstBlockSpriteOrder = blockSprite->sortingOrder;
}

engine::Transform* O_Block::Picture() const {
    return blockSprite ? blockSprite->transform() : nullptr;
}

void O_Block::StopPicture() const {
    if (engine::Transform* pic = Picture())
        Tween::Kill(pic);
}

void O_Block::GrowPicture() const {
    if (engine::Transform* pic = Picture())
        Tween::Scale(pic, firstSpriteSize, kPictureTweenTime).SetEase(Ease::OutBack);
}

void O_Block::ShowFocusLine(bool shown) const {
    if (focusLine)
        focusLine->SetActive(shown);
}

void O_Block::SetPictureOrder(int order) const {
    if (blockSprite)
        blockSprite->sortingOrder = order;
}

void O_Block::SetPictureSprite(const std::string& sprite) const {
    if (blockSprite)
        blockSprite->sprite = sprite;
}

// Leaves the picture at scale zero, so the block stays invisible until ActiveBlockSprite brings it
// up. The root scale must be set again because a pop shrinks it to zero. The grid argument is not
// stored here; the kinds shown call SetGrid themselves.
void O_Block::ResetForInit(::BlockType type, float objectSize, Cell grid) {
    ShowFocusLine(false);
    if (engine::Transform* pic = Picture()) {
        pic->SetLocalScale(Vector3::zero());
        pic->SetLocalPosition(firstSpritePos);
    }
    state_.focusType = BlockFocusType::None;
    state_.blockType = type;
    transform()->SetLocalScale(Vector3{objectSize, objectSize, objectSize});
}

void O_Block::FocusPicture(bool isFocus) {
    ShowFocusLine(isFocus);
    // Stops a running punch or growth first, so that two tweens do not fight over the scale. On
    // losing focus, GrowPicture then leads back to the resting size from wherever the picture
    // stopped.
    StopPicture();
    if (engine::Transform* pic = Picture()) {
        if (isFocus)
            Tween::PunchScale(pic, Vector3{1.3f, 1.3f, 1.3f}, kPictureTweenTime, 1, 1.0f);
        else
            GrowPicture();
    }
    state_.focusType = isFocus ? BlockFocusType::Focus : BlockFocusType::None;
}

void O_Block::RecolourPicture(::BlockType targetColor) {
    state_.blockType = targetColor;
    StopPicture();
    if (engine::Transform* pic = Picture())
        pic->SetLocalScale(Vector3::zero());
    GrowPicture();
}

void O_Block::Init(::BlockType, float, Cell) {
    ReportWrongInit("Init without a count on a count block");
}

void O_Block::Init(::BlockType, float, Cell, int) {
    ReportWrongInit(state_.kind == BlockKind::Color ? "Init with a count on a colour block"
                                                    : "Init with a count on a block without one");
}

void O_Block::PopBlock() {
    // One above the resting order, so the growing picture covers its neighbours.
    SetPictureOrder(firstBlockSpriteOrder + 1);
    ShowFocusLine(false);
    StartCoroutine(PopBlockCor());
}

// The picture swells first, then the whole root shrinks with the sound at the start of that phase.
// Each wait equals the length of its tween; a shorter last wait would hide the block before it has
// shrunk.
engine::Routine O_Block::PopBlockCor() {
    if (engine::Transform* pic = Picture())
        Tween::Scale(pic, firstSpriteSize * kBlockPopGrowScale, kBlockPopGrowTime)
            .SetEase(Ease::OutBack);
    co_await engine::WaitForSeconds{kBlockPopGrowTime};
    Tween::Scale(transform(), 0.0f, kBlockPopShrinkTime);
    BoardEffects().PlayBlockPop(PopPitch());
    co_await engine::WaitForSeconds{kBlockPopShrinkTime};
    gameObject()->SetActive(false);
}

void O_Block::ShakeSprite(float shakeTime, float shakePower, int shakeCount) {
    engine::Transform* pic = Picture();
    if (!pic)
        return;
    Tween::Kill(pic);
    // A shake cut short leaves the picture off centre; without this reset, repeated shakes would
    // let it drift.
    pic->SetLocalPosition(firstSpritePos);
    Tween::ShakePosition(pic, shakeTime, shakePower, shakeCount, 90.0f, true).SetEase(Ease::Linear);
}

// The returned 0.5 s lets a caller wait for the landing. An earlier move is dropped and the new
// one starts from the current position.
float O_Block::ChangePos(Vector3 pos) {
    constexpr float kMoveTime = 0.5f;
    Tween::Kill(transform());
    Tween::Move(transform(), pos, kMoveTime).SetEase(Ease::OutBack);
    return kMoveTime;
}

// The cell logged is the one the block already holds, not the one passed to the refused Init.
void O_Block::ReportWrongInit(const char* what) const {
    Debug::LogError(std::string(what) + " at (" + std::to_string(state_.grid.x) + ", " +
                    std::to_string(state_.grid.y) + "); the block is left as it was");
}
