#pragma once
// One pointer (a touch or the mouse) as the gesture layer sees it, and the helpers that the
// camera and tower controls build on: filtering fingers, their centre, pinch scale and
// dampening.
#include "engine/Math.h"

#include <vector>

namespace engine {

struct Finger {
    int index = 0;              // pointer id
    Vector2 screenPosition;     // now
    Vector2 lastScreenPosition; // at the end of the previous frame
    Vector2 startScreenPosition;
    float age = 0;        // unscaled seconds since it went down
    bool set = false;     // held down now
    bool lastSet = false; // was held at the end of the previous frame
    bool down = false;    // went down this frame
    bool up = false;      // was released this frame (still listed this frame)
    bool tap = false;     // this release is a tap
    bool swipe = false;   // this release is a swipe
    bool startedOverGui = false;
    bool isOverGui = false;
    bool cancelled = false;

    Vector2 screenDelta() const { return screenPosition - lastScreenPosition; }
    Vector2 swipeScreenDelta() const { return screenPosition - startScreenPosition; }
};

// Which fingers a control listens to.
struct FingerFilter {
    bool ignoreStartedOverGui = true;
    bool ignoreIsOverGui = false;
    int requiredFingerCount =
        0; // 0: any number; otherwise the result is empty unless exactly so many
};

class Fingers {
public:
    // Fingers held now (released ones excluded) that pass the filter.
    static std::vector<Finger> Get(const std::vector<Finger>& all, const FingerFilter& filter);
    static Vector2 ScreenCenter(const std::vector<Finger>& fingers);
    static Vector2 LastScreenCenter(const std::vector<Finger>& fingers);
    static Vector2 ScreenDelta(const std::vector<Finger>& fingers);
    // Ratio of the fingers' spread now to their spread a frame ago (>1: spreading = zoom in);
    // 1 with fewer than two fingers. `wheelScale` is folded in (the mouse wheel zooms too).
    static float PinchScale(const std::vector<Finger>& fingers, float wheelScale = 1.0f);
    // Share of the remaining distance to cover this frame: 1 for a negative dampening (none),
    // else 1 - e^(-dampening * dt).
    static float DampenFactor(float dampening, float deltaTime);
};

} // namespace engine
