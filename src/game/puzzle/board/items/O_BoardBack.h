#pragma once
#include "engine/Engine.h"

class O_Board;

// The board's background: a tap on it (and on no interface element) applies
// the armed BlockShuffle or Refill. Block taps skip the frames in which either
// is armed, so the two never act on the same tap.
class O_BoardBack : public engine::Component {
public:
    engine::Ref<O_Board> board;

    bool IsPointerOverUIObject() const;
    // Applies BlockShuffle or Refill after a background tap; other items do nothing.
    void CheckTouchBoardBack();

protected:
    void Update() override;
};
