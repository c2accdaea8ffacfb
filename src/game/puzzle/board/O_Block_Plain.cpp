/*
 * Drives a block that is only a picture: Init resets it before giving it its cell, and recolouring
 * also swaps the sprite.
 */
#include "game/puzzle/board/O_Block_Plain.h"

#include "game/puzzle/board/IBoardEffects.h"

void O_Block_Plain::Init(::BlockType type, float objectSize, Cell grid) {
    SetPictureOrder(firstBlockSpriteOrder);
    ResetForInit(type, objectSize, grid);
    SetGrid(grid);
}

void O_Block_Plain::ActiveBlockSprite(bool) {
    StopPicture();
    GrowPicture();
}

void O_Block_Plain::ChangeColor(::BlockType targetColor) {
    RecolourPicture(targetColor);
    SetPictureSprite(BoardEffects().BlockSprite(targetColor));
}
