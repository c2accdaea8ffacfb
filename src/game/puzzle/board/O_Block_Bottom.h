#pragma once
#include "game/puzzle/board/O_Block_Plain.h"

// A block that never joins a group; the quest board asks for it to be brought
// down to the bottom row.
class O_Block_Bottom : public O_Block_Plain {
public:
    O_Block_Bottom() : O_Block_Plain(BlockKind::Bottom) {}
};
