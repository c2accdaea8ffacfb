#pragma once
// The shared test of swipe detectors: a swipe fires the detector's event when its direction
// lies within `requiredArc` degrees of `requiredAngle` and it is at least `requiredLength`
// long. Angles are screen degrees, 0 pointing right and 90 up (screen y grows upward).
//
//   SwipeBase left;  left.requiredAngle = 180; left.requiredArc = 90;
//   left.onSwipe.Subscribe([] { tower.Rotate(false); });
//   left.HandleSwipe(start, end); // from the finger-swipe signal
#include "engine/Math.h"
#include "engine/Signal.h"

namespace engine {

struct SwipeBase {
    float requiredAngle = 0;
    float requiredArc = -1;           // negative: every direction matches
    float requiredLength = 50;        // screen pixels
    Signal<Vector2, Vector2> onSwipe; // start and end screen positions

    bool Matches(Vector2 start, Vector2 end) const;
    // Fires onSwipe when the swipe matches; answers whether it did.
    bool HandleSwipe(Vector2 start, Vector2 end);
};

} // namespace engine
