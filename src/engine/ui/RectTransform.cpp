/*
 * Converts between anchors, pivot, size delta and local position, and passes size changes down the
 * tree. Rects and anchored positions are not stored but computed on demand from the parent's rect
 * and the local position. The setters for anchors, pivot and size delta go through
 * ChangeKeepingAnchoredPosition, which restores the anchored position and then lets rect children
 * follow. The offset, inset and stretch setters are built on those, and the last functions map
 * between local and world space.
 */
#include "engine/ui/RectTransform.h"

#include "engine/GameObject.h"
#include "engine/UiChanges.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
// Exact comparison, so even a tiny change of the rect is passed on to the children.
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
} // namespace

RectTransform* RectTransform::parentRect() const {
    Transform* p = parent();
    return p && p->isRect() ? static_cast<RectTransform*>(p) : nullptr;
}

// The empty rect makes the anchor reference zero, so without a rect parent the anchored position
// equals the local x and y, and the size is just the size delta.
Rect RectTransform::ParentRect() const {
    RectTransform* p = parentRect();
    return p ? p->rect() : Rect{};
}

// The point anchored positions are measured from. With a parent rect from -100 to 100, anchors 0
// and 1 and pivot 0.5, it is -100 + 0.5 * 200 = 0.
Vector2 RectTransform::AnchorReference(const Rect& P) const {
    return {P.x + Lerp(anchorMin_.x, anchorMax_.x, pivot_.x) * P.width,
            P.y + Lerp(anchorMin_.y, anchorMax_.y, pivot_.y) * P.height};
}

// Takes the parent rect as an argument so that OnParentRectChanged can also work out the rect as
// it was under the old parent.
Rect RectTransform::RectFor(const Rect& P) const {
    Vector2 size{(anchorMax_.x - anchorMin_.x) * P.width + sizeDelta_.x,
                 (anchorMax_.y - anchorMin_.y) * P.height + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    return RectFor(ParentRect());
}

Vector2 RectTransform::anchoredPosition() const {
    Vector2 ref = AnchorReference(ParentRect());
    Vector3 lp = localPosition();
    return {lp.x - ref.x, lp.y - ref.y};
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Vector2 ref = AnchorReference(ParentRect());
    Vector3 lp = localPosition();
    SetLocalPosition({ref.x + v.x, ref.y + v.y, lp.z});
}

// Changing an anchor or pivot moves the reference point, so the anchored position is read before
// the change and written back after it. With a parent from -100 to 100, moving both x anchors from
// 0.5 to 0 shifts the reference from 0 to -100, and an anchored x of 10 turns local x from 10 into
// -90.
template <class F> void RectTransform::ChangeKeepingAnchoredPosition(F&& mutate) {
    Rect before = rect();
    Vector2 anchored = anchoredPosition();
    const Vector2 was[4] = {anchorMin_, anchorMax_, pivot_, sizeDelta_};
    mutate();
    // Setting the same values again is not reported as an interface change.
    if (!(was[0] == anchorMin_ && was[1] == anchorMax_ && was[2] == pivot_ && was[3] == sizeDelta_))
        uichanges::Bump();
    SetAnchoredPosition(anchored);
    if (!SameRect(before, rect()))
        ChildrenFollow(before);
}

void RectTransform::ChildrenFollow(const Rect& before) {
    Rect now = rect();
    for (Transform* c : children())
        if (c->isRect())
            static_cast<RectTransform*>(c)->OnParentRectChanged(before, now);
}

// Shifts the local position by as much as the anchor reference moved. If a centred parent grows
// from 100 to 200 wide, a child anchored to its right edge moves by 100 - 50 = 50. The recursion
// ends where the own rect stays the same, as it does when both anchors coincide.
void RectTransform::OnParentRectChanged(const Rect& oldParent, const Rect& newParent) {
    Vector2 oldRef = AnchorReference(oldParent);
    Vector2 newRef = AnchorReference(newParent);
    Vector3 lp = localPosition();
    SetLocalPosition({lp.x + newRef.x - oldRef.x, lp.y + newRef.y - oldRef.y, lp.z});
    // The parent has already changed, so the old rect must be rebuilt from the old parent's rect;
    // rect() would give the new one.
    Rect oldRect = RectFor(oldParent);
    if (!SameRect(oldRect, RectFor(newParent)))
        ChildrenFollow(oldRect);
}

void RectTransform::SetAnchorMin(Vector2 v) {
    ChangeKeepingAnchoredPosition([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vector2 v) {
    ChangeKeepingAnchoredPosition([&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    ChangeKeepingAnchoredPosition([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}
void RectTransform::SetPivot(Vector2 v) {
    ChangeKeepingAnchoredPosition([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vector2 v) {
    ChangeKeepingAnchoredPosition([&] { sizeDelta_ = v; });
}

Vector2 RectTransform::offsetMin() const {
    Vector2 a = anchoredPosition();
    return {a.x - sizeDelta_.x * pivot_.x, a.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
    Vector2 a = anchoredPosition();
    return {a.x + sizeDelta_.x * (1 - pivot_.x), a.y + sizeDelta_.y * (1 - pivot_.y)};
}

// Moves the lower-left corner while the upper-right one stays. With pivot 0.5, size delta 100 and
// anchored position 0, the offsets are -50 and 50; setting the minimum to -30 gives size 80 and
// position 10, so the maximum is still 10 + 40 = 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    Vector2 a = anchoredPosition();
    Vector2 newSize = sizeDelta_ - offset;
    Vector2 newAnchored{a.x + offset.x * (1 - pivot_.x), a.y + offset.y * (1 - pivot_.y)};
    SetSizeDelta(newSize);
    SetAnchoredPosition(newAnchored);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    Vector2 a = anchoredPosition();
    Vector2 newSize = sizeDelta_ + offset;
    Vector2 newAnchored{a.x + offset.x * pivot_.x, a.y + offset.y * pivot_.y};
    SetSizeDelta(newSize);
    SetAnchoredPosition(newAnchored);
}

// Solves the size formula for the size delta: a target of 300 in a 400 wide parent with anchors 0
// and 1 gives -100. The other axis keeps its value.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Rect P = ParentRect();
    Vector2 sd = sizeDelta_;
    if (i == 0)
        sd.x = size - P.width * (anchorMax_.x - anchorMin_.x);
    else
        sd.y = size - P.height * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchorValue = end ? 1.0f : 0.0f;
    Vector2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_, ap = anchoredPosition();
    if (axis == 0) {
        amin.x = amax.x = anchorValue;
        sd.x = size;
        // The anchored position is that of the pivot, so the pivot's share of the size is added to
        // the inset. For the right edge with inset 10, size 50 and pivot 0.5 it is -10 - 25 = -35,
        // which puts the right side 10 inside the parent.
        ap.x = end ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
    } else {
        amin.y = amax.y = anchorValue;
        sd.y = size;
        ap.y = end ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
    }
    SetAnchors(amin, amax);
    SetSizeDelta(sd);
    // Must come last, since the two setters before it restore the previous anchored position.
    SetAnchoredPosition(ap);
}

void RectTransform::Stretch() {
    SetAnchors({0, 0}, {1, 1});
    SetSizeDelta({0, 0});
    SetAnchoredPosition({0, 0});
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0},
            Vector3{r.xMax(), r.yMax(), 0}, Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    Matrix4 m = localToWorldMatrix();
    for (auto& p : c)
        p = m.MultiplyPoint3x4(p);
    return c;
}

// All four corners are compared because rotation or a negative scale can make any of them the
// outermost.
Rect RectTransform::worldRect() const {
    auto c = GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const {
    // Solve p = o + a*u + b*v on the xy plane; a collapsed rect (scale 0) has no inside.
    Matrix4 m = localToWorldMatrix();
    Vector3 o = m.MultiplyPoint3x4({0, 0, 0});
    Vector3 u = m.MultiplyVector({1, 0, 0});
    Vector3 v = m.MultiplyVector({0, 1, 0});
    // The determinant of the two axis vectors. With scale 2 and origin (10, 10) it is 4, and the
    // point (30, 10) gives dx = 20 and local x = 20 * 2 / 4 = 10. When it is near zero, `local` is
    // left untouched.
    float det = u.x * v.y - u.y * v.x;
    if (std::fabs(det) < 1e-12f)
        return false;
    float dx = screenPoint.x - o.x, dy = screenPoint.y - o.y;
    local = {(dx * v.y - dy * v.x) / det, (u.x * dy - u.y * dx) / det};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    Vector2 local;
    if (!ScreenPointToLocalPoint(screenPoint, local))
        return false;
    Rect r = rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Canvas* RectTransform::canvas() const {
    for (const Transform* t = this; t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>())
            return c;
    return nullptr;
}

void RectTransform::OnAdoptedFrom(const Transform& previous) {
    // One rect transform replacing another keeps its rect; from a plain transform the local
    // position stays as it was (the defaults anchor it to the parent's centre).
    if (auto* r = AsRect(&previous)) {
        // Written straight to the fields, so neither the local position nor the children are
        // adjusted here.
        anchorMin_ = r->anchorMin_;
        anchorMax_ = r->anchorMax_;
        pivot_ = r->pivot_;
        sizeDelta_ = r->sizeDelta_;
    }
}

} // namespace engine
