#pragma once
#include "engine/Engine.h"
#include "engine/render/Camera.h"

// Keeps its camera at a 9:16 picture: at start the viewport is narrowed (wide screens) or
// lowered (tall screens) about the centre, and the whole screen is cleared black before the
// camera's pass so the bars stay black.
class O_CameraResolution : public engine::Component {
public:
    static constexpr float kAspect = 0.5625f;
    engine::Ref<engine::Camera> targetCamera; // null: the camera on this object

    // The viewport for a screen: full on a 9:16 screen.
    static engine::Rect ViewportFor(int screenWidth, int screenHeight, engine::Rect rect);

protected:
    void Start() override;
};
