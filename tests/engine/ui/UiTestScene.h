#pragma once
// A Driver with a known screen and helpers to build interface trees in tests.
#include "engine/Engine.h"
#include "engine/services/ApplicationService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace uitest {

using namespace engine;

struct UiScene {
    Driver driver;

    explicit UiScene(int width = 1080, int height = 1920) {
        Debug::SetEchoToStderr(false);
        SetScreen(width, height);
    }
    void SetScreen(int width, int height) {
        driver.service<ApplicationService>().SetScreenSize(width, height);
    }

    // A root canvas at the reference resolution 1080x1920 (scale 1 on the default screen).
    Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name);
        Canvas* c = go->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        c->FitToScreen();
        return c;
    }

    static RectTransform* Rect(GameObject* go) {
        return static_cast<RectTransform*>(go->transform());
    }

    // Anchored at the parent's centre unless told otherwise; `pos` is the anchored position.
    static RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 size,
                                   Vector2 pos = {}, Vector2 anchorMin = {0.5f, 0.5f},
                                   Vector2 anchorMax = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f}) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        RectTransform* rt = Rect(go);
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }

    static Image* MakeImage(const std::string& name, Transform* parent, Vector2 size,
                            Vector2 pos = {}) {
        return MakeRect(name, parent, size, pos)->gameObject()->AddComponent<Image>();
    }

    static Button* MakeButton(const std::string& name, Transform* parent, Vector2 size,
                              Vector2 pos = {}) {
        Image* img = MakeImage(name, parent, size, pos);
        return img->gameObject()->AddComponent<Button>();
    }
};

// Screen point of a position relative to the screen centre of a 1080x1920 canvas at scale 1.
inline Vector2 Screen(Vector2 fromCentre) {
    return {540 + fromCentre.x, 960 + fromCentre.y};
}

} // namespace uitest
