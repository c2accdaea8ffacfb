/*
 * Keeps a count block's number label in step with its picture: the label starts at zero scale,
 * grows in when the picture does, and is rewritten after a hit that leaves the block standing.
 */
#include "game/puzzle/board/O_Block_Count.h"

#include <string>

#include "engine/Tween.h"
#include "game/puzzle/board/IBoardEffects.h"

using engine::Ease;
using engine::Tween;
using engine::Vector3;

void O_Block_Count::Init(::BlockType type, float objectSize, Cell grid, int remainCount) {
    SetPictureOrder(firstBlockSpriteOrder);
    // Reset before the block is shown: a pooled block may still carry a full-size label from its
    // last use, and the label grows from zero later.
    if (engine::Transform* t = Text())
        t->SetLocalScale(Vector3::zero());
    ResetForInit(type, objectSize, grid);
    state_.remainCount = remainCount;
    UpdateRemainCountText();
    SetGrid(grid);
}

void O_Block_Count::FocusBlock(bool isFocus) {
    FocusPicture(isFocus);
    if (engine::Transform* t = Text()) {
        // An older tween still running would fight the new one over the label's scale.
        Tween::Kill(t);
        if (isFocus)
            Tween::PunchScale(t, Vector3{0.2f, 0.2f, 0.2f}, 0.1f, 1, 1.0f);
        else
            Tween::Scale(t, Vector3::one(), 0.1f).SetEase(Ease::OutBack);
    }
}

void O_Block_Count::ActiveBlockSprite(bool) {
    StopPicture();
    GrowPicture();
    if (engine::Transform* t = Text()) {
        Tween::Kill(t);
        Tween::Scale(t, Vector3::one(), 0.1f).SetEase(Ease::OutBack);
    }
}

void O_Block_Count::ChangeColor(::BlockType targetColor) {
    RecolourPicture(targetColor);
    if (engine::Transform* t = Text()) {
        Tween::Kill(t);
        t->SetLocalScale(Vector3::zero());
        Tween::Scale(t, Vector3::one(), 0.1f).SetEase(Ease::OutBack);
    }
    SetPictureSprite(BoardEffects().BlockSprite(targetColor));
}

void O_Block_Count::UpdateRemainCountText() {
    if (text)
        text->text = std::to_string(state_.remainCount);
}

bool O_Block_Count::ReduceRemainCount() {
    ShowFocusLine(false);
    // The last hit pops and returns here, so the label is not rewritten and the pitch 1 sound
    // below is not played.
    if (HitCountBlock(state_)) {
        PopBlock();
        return true;
    }
    UpdateRemainCountText();
    BoardEffects().PlayBlockPop(1.0f);
    return false;
}
