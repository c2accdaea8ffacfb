/*
 * Moves a content rect inside a view and keeps it in range. The drag and wheel handlers place the
 * content at once; Step, run from LateUpdate, glides and springs it while no drag is on, measures
 * the drag's speed for the later glide and reports a changed position. Range is judged in the
 * view's local space: ViewBounds and ContentBounds feed CalculateOffset, which gives the shift
 * that brings the content back. velocity_, dragging_ and scrolling_ carry state from the handlers
 * to the next Step.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Shown overshoot for a pull past the edge: it grows ever more slowly and stays below viewSize. A
// pull of 100 in a view of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0)
        return 0;
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
           Mathf::Sign(overStretching);
}

// One step of a damped spring that nears the target in about smoothTime, with velocity carried
// between calls. The polynomial approximates e^x, so a long dt still gives a factor between 0 and
// 1.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // A step that would pass the target lands on it with zero speed, so the spring does not swing
    // to the other side.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = dt > 0 ? (output - originalTo) / dt : 0;
    }
    return output;
}

float Get(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
void Put(Vector2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}

} // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get())
        return v;
    return AsRect(transform());
}

bool ScrollRect::ScreenToViewLocal(Vector2 screen, Vector2& local) const {
    RectTransform* v = viewRect();
    return v && v->ScreenPointToLocalPoint(screen, local);
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    RectTransform* v = viewRect();
    if (!v)
        return {};
    Rect r = v->rect();
    return {r.min(), r.max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v)
        return {};
    Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 hi{-lo.x, -lo.y};
    for (const Vector3& w : c->GetWorldCorners()) {
        Vector2 p;
        if (!v->ScreenPointToLocalPoint({w.x, w.y}, p))
            return {};
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Content smaller than the view counts as the view's size, placed by the content's pivot.
    Bounds view = ViewBounds();
    Bounds b{lo, hi};
    for (int axis = 0; axis < 2; ++axis) {
        float excess = Get(view.size(), axis) - Get(b.size(), axis);
        if (excess > 0) {
            // The box grows away from the pivot: content 60..100 with pivot 1 in a view 0..100 has
            // excess 60, so the center goes from 80 to 50 and the box becomes 0..100, its top edge
            // unmoved.
            float center = Get(b.center(), axis) - excess * (Get(c->pivot(), axis) - 0.5f);
            float half = Get(view.size(), axis) / 2;
            Put(b.min, axis, center - half);
            Put(b.max, axis, center + half);
        }
    }
    return b;
}

// The shift to add so that content moved by delta leaves no gap at an edge; zero while in range.
// With view 0..100 and content 0..300, a delta of 20 puts the lower edge at 20 and gives -20.
// Small content has been grown to the view's size, so an axis cannot show a gap at both ends.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted)
        return offset;
    Bounds view = ViewBounds();
    Bounds cb = ContentBounds();
    Vector2 min = cb.min, max = cb.max;
    if (horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        float maxOffset = view.max.x - max.x;
        float minOffset = view.min.x - min.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        min.y += delta.y;
        max.y += delta.y;
        float maxOffset = view.max.y - max.y;
        float minOffset = view.min.y - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.get();
    if (!c)
        return;
    Vector2 now = c->anchoredPosition();
    if (!horizontal)
        position.x = now.x;
    if (!vertical)
        position.y = now.y;
    if (position != now)
        c->SetAnchoredPosition(position);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content)
        return;
    EnsureBaseline();
    if (!ScreenToViewLocal(e.position, pointerStartLocal_))
        return;
    contentStartPosition_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled() || !content)
        return;
    Vector2 local;
    if (!ScreenToViewLocal(e.position, local))
        return;
    // Worked out from the drag's start, not from the last event, so the rubber effect is not
    // applied on top of itself.
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    // First back to the edge, then, when elastic, out again by the damped share: the offset points
    // inward, so subtracting moves the content outward.
    position += offset;
    if (movementType == MovementType::Elastic) {
        Bounds view = ViewBounds();
        if (offset.x != 0)
            position.x -= RubberDelta(offset.x, view.size().x);
        if (offset.y != 0)
            position.y -= RubberDelta(offset.y, view.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content)
        return;
    EnsureBaseline();
    Vector2 delta = e.scrollDelta;
    delta.y *= -1; // wheel up shows what lies above
    // A view that scrolls one way takes the stronger wheel axis, so a vertical wheel also moves a
    // horizontal list.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    if (movementType == MovementType::Clamped)
        position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
    // Makes the spring three times slower in the next Step, which clears the flag again.
    scrolling_ = true;
}

void ScrollRect::LateUpdate() {
    Step(Time::unscaledDeltaTime());
}

void ScrollRect::Step(float dt) {
    RectTransform* c = content.get();
    if (!c || dt <= 0)
        return;
    Vector2 offset = CalculateOffset({});
    if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float v = Get(velocity_, axis);
            if (movementType == MovementType::Elastic && Get(offset, axis) != 0) {
                float smoothTime = elasticity * (scrolling_ ? 3.0f : 1.0f);
                float now = Get(position, axis);
                Put(position, axis, SmoothDamp(now, now + Get(offset, axis), v, smoothTime, dt));
                if (std::fabs(v) < 1)
                    v = 0;
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of the frame rate: at 0.135,
                // 1000 units per second fall to 135 after one second.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1)
                    v = 0;
                Put(position, axis, Get(position, axis) + v * dt);
            } else {
                v = 0;
            }
            Put(velocity_, axis, v);
        }
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    // The drag's speed is blended in over several frames, so one jerky frame does not decide the
    // glide: at dt 0.02 a fifth is new, from 0.1 up all of it. hasPrev_ holds this back until a
    // previous position has been recorded.
    if (dragging_ && inertia && hasPrev_) {
        Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
        velocity_ = Vector2::LerpUnclamped(velocity_, newVelocity, std::min(1.0f, dt * 10));
    }
    prevPosition_ = c->anchoredPosition();
    hasPrev_ = true;
    NotifyIfMoved();
    scrolling_ = false;
}

// The position changes are reported against: taken the first time the scroll view is used.
void ScrollRect::EnsureBaseline() {
    // Has to run before the content is moved, or the first move would become the baseline and go
    // unreported.
    if (hasBaseline_ || !content)
        return;
    lastNotified_ = content->anchoredPosition();
    hasBaseline_ = true;
}

void ScrollRect::NotifyIfMoved() {
    RectTransform* c = content.get();
    if (!c)
        return;
    EnsureBaseline();
    Vector2 p = c->anchoredPosition();
    if (p != lastNotified_) {
        lastNotified_ = p;
        onValueChanged.Invoke(normalizedPosition());
    }
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    scrolling_ = false;
    velocity_ = {};
    // The content may move while this is disabled, and a stale position would later read as drag
    // speed. The notification baseline stays, so such a move is still reported by a later Step.
    hasPrev_ = false;
}

float ScrollRect::NormalizedAxis(int axis) {
    EnsureBaseline();
    Bounds view = ViewBounds();
    Bounds cb = ContentBounds();
    float contentSize = Get(cb.size(), axis), viewSize = Get(view.size(), axis);
    if (contentSize <= viewSize + 0.001f)
        return Get(view.min, axis) > Get(cb.min, axis) ? 1.0f : 0.0f;
    // Not clamped: content pulled past an edge reads below 0 or above 1. View 0..100 over content
    // -150..150 gives 150 / 200 = 0.75.
    return (Get(view.min, axis) - Get(cb.min, axis)) / (contentSize - viewSize);
}

// Places the content so that the given share of its hidden length lies before the view. With view
// 0..100 and content 0..300, value 1 moves the lower edge to -200. It writes the position
// directly, past the horizontal and vertical flags, stops the glide on that axis and leaves the
// notification to the next Step.
void ScrollRect::SetNormalizedAxis(int axis, float value) {
    RectTransform* c = content.get();
    if (!c)
        return;
    EnsureBaseline();
    Canvas::ForceUpdateCanvases();
    Bounds view = ViewBounds();
    Bounds cb = ContentBounds();
    float hidden = Get(cb.size(), axis) - Get(view.size(), axis);
    float newMin = Get(view.min, axis) - value * hidden;
    Vector2 ap = c->anchoredPosition();
    float target = Get(ap, axis) + newMin - Get(cb.min, axis);
    if (std::fabs(Get(ap, axis) - target) > 0.01f) {
        Put(ap, axis, target);
        c->SetAnchoredPosition(ap);
        Put(velocity_, axis, 0);
    }
}

Vector2 ScrollRect::normalizedPosition() {
    return {NormalizedAxis(0), NormalizedAxis(1)};
}
float ScrollRect::horizontalNormalizedPosition() {
    return NormalizedAxis(0);
}
float ScrollRect::verticalNormalizedPosition() {
    return NormalizedAxis(1);
}
void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalizedAxis(0, v.x);
    SetNormalizedAxis(1, v.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    SetNormalizedAxis(0, v);
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
    SetNormalizedAxis(1, v);
}

} // namespace engine
