/*
 * Implements the operations of O_Block_Plain, the base of the bottom block, by combining O_Block's
 * shared picture steps. Init leaves the picture hidden, and ActiveBlockSprite grows it into view.
 */
#include "game/puzzle/board/O_Block_Bottom.h"

#include "game/puzzle/board/IBoardEffects.h"

void O_Block_Plain::Init(::BlockType type, float objectSize, Cell grid) {
    // Undoes the raised order that PopBlock leaves on a reused block.
    SetPictureOrder(firstBlockSpriteOrder);
    ResetForInit(type, objectSize, grid);
    SetGrid(grid);
}

void O_Block_Plain::Init(::BlockType, float, Cell, int) {
    ReportWrongInit("Init with a count on a block without one");
}

void O_Block_Plain::FocusBlock(bool isFocus) {
    ShowFocusLine(isFocus);
    StopPicture();
    if (isFocus)
        PunchPicture();
    else
        GrowPicture();
    state_.focusType = isFocus ? BlockFocusType::Focus : BlockFocusType::None;
}

void O_Block_Plain::ActiveBlockSprite(bool) {
    StopPicture();
    GrowPicture();
}

void O_Block_Plain::ChangeColor(::BlockType targetColor) {
    state_.blockType = targetColor;
    StopPicture();
    if (engine::Transform* pic = Picture())
        pic->SetLocalScale(engine::Vector3::zero());
    GrowPicture();
    // Uses the plain picture set, so the colour-blind mode plays no part here.
    SetPictureSprite(BoardEffects().BlockSprite(targetColor));
}
