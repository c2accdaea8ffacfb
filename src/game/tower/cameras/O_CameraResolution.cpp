/*
 * Fits a 9:16 viewport into the screen once at start, shrinking one side by the aspect ratio and
 * splitting the spare part equally.
 */
#include "game/tower/cameras/O_CameraResolution.h"

#include "engine/services/Application.h"

engine::Rect O_CameraResolution::ViewportFor(int screenWidth, int screenHeight, engine::Rect rect) {
    if (screenWidth <= 0 || screenHeight <= 0)
        return rect;
    // A 1080 by 2400 screen gives 0.45 / 0.5625 = 0.8, so height 0.8 and y 0.1. At 3:4 the ratio
    // is 1.33, so width 0.75 and x 0.125.
    const float ratio = (static_cast<float>(screenWidth) / screenHeight) / kAspect;
    if (ratio < 1) {
        rect.height = ratio;
        rect.y = (1 - ratio) / 2;
    } else {
        rect.width = 1 / ratio;
        rect.x = (1 - 1 / ratio) / 2;
    }
    return rect;
}

void O_CameraResolution::Start() {
    engine::Camera* cam = targetCamera ? targetCamera.get() : GetComponent<engine::Camera>();
    if (!cam)
        return;
    cam->rect = ViewportFor(engine::Application::screenWidth(), engine::Application::screenHeight(),
                            cam->rect);
    cam->clearScreenBeforePass = true;
}
