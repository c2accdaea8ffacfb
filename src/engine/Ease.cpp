/*
 * Computes eased progress from linear progress with one closed formula per curve, and converts
 * between curves and their names. Evaluate settles both ends first, so the formulas only have to
 * hold strictly between 0 and 1. The Bounce cases share one piecewise helper, the Elastic cases
 * another that fixes amplitude and phase. Nothing is kept between calls; the one table holds the
 * names, and its order must follow the Ease enum because both name lookups use the enum value as
 * the index.
 */
#include "engine/Ease.h"

#include <cmath>
#include <string_view>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;

// Four parabolas of the same steepness, each shifted in t and raised so that neighbours meet at 1.
// At t = 2/2.75 the second arc gives 7.5625 * (0.5/2.75)^2 + 0.75 = 0.25 + 0.75 = 1, which is
// where the third starts. Changing one constant alone makes the curve jump.
float OutBounce(float t) {
    const float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1.0f / d1)
        return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

// Amplitude below 1 would not reach the target; the classic curve then uses 1 and a quarter
// period of phase shift.
void ElasticShape(float amplitude, float period, float& a, float& s) {
    a = amplitude;
    if (a < 1.0f) {
        a = 1.0f;
        s = period / 4.0f;
    } else {
        // Picks the shift for which a * sin(2 * pi * s / period) is 1, so the wave cancels the
        // constant 1 in OutElastic at t = 0.
        s = period / (2.0f * kPi) * std::asin(1.0f / a);
    }
}

const char* const kNames[] = {
    "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",    "OutQuad",
    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",   "OutQuart",
    "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",    "OutExpo",
    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic", "OutElastic",
    "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",  "OutBounce",
    "InOutBounce",
};
// Catches a missing or extra name, but not two names in the wrong order.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == EaseCurve::kCount);
} // namespace

// Results may leave 0..1 in between for the Back and Elastic curves, so callers must not use them
// as a clamped fraction.
float EaseCurve::Evaluate(Ease ease, float t, float overshoot, float period) {
    // The exact ends matter: the InExpo formula would give 2^-10 at t = 0, not 0.
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
        return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2.0f - t);
    case Ease::InOutQuad:
        // The second half is the first one mirrored about (0.5, 0.5): t = 0.25 gives 0.125 and t =
        // 0.75 gives 0.875.
        return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart:
        return 1.0f - std::pow(1.0f - t, 4.0f);
    case Ease::InOutQuart:
        return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
    case Ease::InQuint:
        return t * t * t * t * t;
    case Ease::OutQuint:
        return 1.0f - std::pow(1.0f - t, 5.0f);
    case Ease::InOutQuint:
        return t < 0.5f ? 16.0f * t * t * t * t * t
                        : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) / 2.0f;
    case Ease::InExpo:
        return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
        return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                        : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc:
        return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
        return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
        return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                        : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
    case Ease::InElastic: {
        float p = period > 0.0f ? period : 0.3f, a, s;
        ElasticShape(overshoot, p, a, s);
        // u runs from -1 to 0, so the wave grows from about a thousandth of its size to full size
        // at the end.
        float u = t - 1.0f;
        return -(a * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * (2.0f * kPi) / p));
    }
    case Ease::OutElastic: {
        float p = period > 0.0f ? period : 0.3f, a, s;
        ElasticShape(overshoot, p, a, s);
        return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p) + 1.0f;
    }
    case Ease::InOutElastic: {
        float p = period > 0.0f ? period : 0.45f, a, s;
        ElasticShape(overshoot, p, a, s);
        // u runs from -1 to 1 and its sign picks the half; both halves give 0.5 at u = 0.
        float u = 2.0f * t - 1.0f;
        if (u < 0.0f)
            return -0.5f * (a * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * (2.0f * kPi) / p));
        return a * std::pow(2.0f, -10.0f * u) * std::sin((u - s) * (2.0f * kPi) / p) * 0.5f + 1.0f;
    }
    case Ease::InBack: {
        // c3 - c1 is 1, so the curve still ends at 1. With the default overshoot, t = 0.5 gives
        // about -0.088, the pull back before the move.
        float c1 = overshoot, c3 = c1 + 1.0f;
        return c3 * t * t * t - c1 * t * t;
    }
    case Ease::OutBack: {
        float c1 = overshoot, c3 = c1 + 1.0f, u = t - 1.0f;
        return 1.0f + c3 * u * u * u + c1 * u * u;
    }
    case Ease::InOutBack: {
        float c2 = overshoot * 1.525f;
        return t < 0.5f
                   ? (std::pow(2.0f * t, 2.0f) * ((c2 + 1.0f) * 2.0f * t - c2)) / 2.0f
                   : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c2 + 1.0f) * (t * 2.0f - 2.0f) + c2) +
                      2.0f) /
                         2.0f;
    }
    case Ease::InBounce:
        return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                        : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value cast from outside the enum, which then moves linearly.
    return t;
}

std::optional<Ease> EaseCurve::FromName(std::string_view name) {
    for (int i = 0; i < kCount; ++i)
        if (name == kNames[i])
            return static_cast<Ease>(i);
    return std::nullopt;
}

// An out-of-range value gives an empty string, never null.
const char* EaseCurve::Name(Ease ease) {
    int i = static_cast<int>(ease);
    return i >= 0 && i < kCount ? kNames[i] : "";
}

} // namespace engine
