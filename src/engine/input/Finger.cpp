/*
 * Stateless arithmetic on finger lists. Get narrows a list to the held fingers that pass a filter,
 * and the other helpers reduce such a list to a centre, a movement or a zoom ratio. The spread
 * behind the ratio is measured around each frame's own centre, so moving all fingers together does
 * not zoom.
 */
#include "engine/input/Finger.h"

#include <cmath>

namespace engine {

std::vector<Finger> Fingers::Get(const std::vector<Finger>& all, const FingerFilter& filter) {
    std::vector<Finger> out;
    for (const Finger& f : all) {
        if (!f.set)
            continue;
        if (filter.ignoreStartedOverGui && f.startedOverGui)
            continue;
        if (filter.ignoreIsOverGui && f.isOverGui)
            continue;
        out.push_back(f);
    }
    // The count is tested after filtering and must match exactly: with 2 required, three passing
    // fingers give an empty list, not the first two.
    if (filter.requiredFingerCount > 0 &&
        static_cast<int>(out.size()) != filter.requiredFingerCount)
        out.clear();
    return out;
}

Vector2 Fingers::ScreenCenter(const std::vector<Finger>& fingers) {
    if (fingers.empty())
        return {};
    Vector2 sum;
    for (const Finger& f : fingers)
        sum += f.screenPosition;
    return sum / static_cast<float>(fingers.size());
}

Vector2 Fingers::LastScreenCenter(const std::vector<Finger>& fingers) {
    if (fingers.empty())
        return {};
    Vector2 sum;
    for (const Finger& f : fingers)
        sum += f.lastScreenPosition;
    return sum / static_cast<float>(fingers.size());
}

Vector2 Fingers::ScreenDelta(const std::vector<Finger>& fingers) {
    return ScreenCenter(fingers) - LastScreenCenter(fingers);
}

float Fingers::PinchScale(const std::vector<Finger>& fingers, float wheelScale) {
    float scale = wheelScale;
    if (fingers.size() < 2)
        return scale;
    Vector2 c = ScreenCenter(fingers), lc = LastScreenCenter(fingers);
    float now = 0, last = 0;
    for (const Finger& f : fingers) {
        now += Vector2::Distance(f.screenPosition, c);
        last += Vector2::Distance(f.lastScreenPosition, lc);
    }
    // Fingers on one point have no spread, so the ratio is skipped rather than dividing by zero or
    // scaling to 0. Two fingers each 100 from the centre now and 80 before give 200 / 160 = 1.25.
    if (now > 0 && last > 0)
        scale *= now / last;
    return scale;
}

float Fingers::DampenFactor(float dampening, float deltaTime) {
    if (dampening < 0)
        return 1.0f;
    // The exponential makes the result independent of frame rate: two steps of dt leave the same
    // remainder as one step of 2 * dt.
    return 1.0f - std::exp(-dampening * deltaTime);
}

} // namespace engine
