/*
 * Finds buttons and sends presses, moves and clicks through the current EventSystem at screen
 * points. TapButton aims at the button's centre, checks by raycast that the button would receive
 * the click, and then confirms it by counting onClick calls. Without an EventSystem the actions do
 * nothing and report false or null.
 */
#include "engine/ui/UiActions.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

Vector2 CenterOf(const RectTransform* rect) {
    if (!rect)
        return {};
    auto c = rect->GetWorldCorners();
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

Button* FindButton(std::string_view nameOrPath) {
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* go = GameObject::Find(nameOrPath);
        return go ? go->GetComponent<Button>() : nullptr;
    }
    for (Button* b : FindObjectsOfType<Button>())
        if (b->gameObject()->name() == nameOrPath)
            return b;
    return nullptr;
}

bool TapButton(std::string_view nameOrPath) {
    Button* b = FindButton(nameOrPath);
    EventSystem* es = EventSystem::current();
    if (!b || !es)
        return false;
    // Brings the layout up to date first, since the tap point is read from the button's corners.
    Canvas::ForceUpdateCanvases();
    auto* rt = AsRect(b->transform());
    if (!rt)
        return false;
    Vector2 p = CenterOf(rt);
    // Only a tap that lands on this button's own handler counts.
    RaycastResult hit = es->Raycast(p);
    if (!hit || GetEventHandler<IPointerClickHandler>(hit.gameObject) != b->gameObject())
        return false;
    // A click listener may destroy the button, so the counter is removed only if this reference
    // still holds. It captures a local by reference and must not outlive the call.
    Ref<Button> keep(b);
    int clicks = 0;
    SubscriptionId id = b->onClick.AddListener([&clicks] { ++clicks; });
    es->Click(p);
    if (keep)
        keep->onClick.RemoveListener(id);
    return clicks > 0;
}

bool TapAt(Vector2 screenPoint) {
    EventSystem* es = EventSystem::current();
    return es && es->Click(screenPoint);
}

void DragAcross(Vector2 from, Vector2 to, int steps) {
    EventSystem* es = EventSystem::current();
    if (!es)
        return;
    if (steps < 1)
        steps = 1;
    es->PointerDown(0, from);
    // Starts at 1 because the press already happened at `from`: with 5 steps from x 0 to 100 the
    // moves land on 20, 40, 60, 80 and 100.
    for (int i = 1; i <= steps; ++i)
        es->PointerMove(0, Vector2::LerpUnclamped(from, to, static_cast<float>(i) / steps));
    es->PointerUp(0, to);
}

GameObject* HitAt(Vector2 screenPoint) {
    EventSystem* es = EventSystem::current();
    return es ? es->Raycast(screenPoint).gameObject : nullptr;
}

} // namespace engine::ui
