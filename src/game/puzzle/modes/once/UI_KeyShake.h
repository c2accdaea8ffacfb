#pragma once
#include "engine/Engine.h"

// A key icon's repeating call for attention: 3 s after it shows, and every 3 s after
// that, it grows to three times its size over 1 s.
class UI_KeyShake : public engine::Component {
public:
    static constexpr float kInterval = 3.0f;
    static constexpr float kGrowSeconds = 1.0f;
    static constexpr float kScale = 3.0f;

    engine::Routine ShakeCor();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Ref<engine::Transform> rectTrans;
};
