/*
 * Rejects a swipe on length first, then on angle, and fires the event only for a match.
 */
#include "engine/input/SwipeBase.h"

#include <cmath>

namespace engine {

bool SwipeBase::Matches(Vector2 start, Vector2 end) const {
    const Vector2 d = end - start;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length < requiredLength || length <= 0)
        return false;
    if (requiredArc < 0)
        return true;
    const float angle = std::atan2(d.y, d.x) * 180.0f / 3.14159265358979f;
    // The fold takes the short way round: -170 against 180 differs by 350, which becomes 10.
    float off = std::fmod(std::fabs(angle - requiredAngle), 360.0f);
    if (off > 180)
        off = 360 - off;
    // The arc is the full width, so 90 accepts up to 45 degrees on either side.
    return off <= requiredArc * 0.5f;
}

bool SwipeBase::HandleSwipe(Vector2 start, Vector2 end) {
    if (!Matches(start, end))
        return false;
    onSwipe.Fire(start, end);
    return true;
}

} // namespace engine
