#pragma once
#include "game/puzzle/board/O_Block_Plain.h"

// A block that pops with any group it touches.
class O_Block_OneHit : public O_Block_Plain {
public:
    O_Block_OneHit() : O_Block_Plain(BlockKind::OneHit) {}
};
