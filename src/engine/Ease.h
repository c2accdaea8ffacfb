#pragma once
// The standard set of easing curves. Each maps 0 -> 0 and 1 -> 1.
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

struct EaseCurve {
    static constexpr float kDefaultOvershoot = 1.70158f;
    // `overshoot` drives the Back curves and, for Elastic, the amplitude (values below 1 count
    // as 1); `period` is the Elastic period (0 = the curve's default).
    static float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot,
                          float period = 0.0f);
    // "OutQuad" etc., exact spelling.
    static std::optional<Ease> FromName(std::string_view name);
    static const char* Name(Ease ease);
    static constexpr int kCount = static_cast<int>(Ease::InOutBounce) + 1;
};

} // namespace engine
