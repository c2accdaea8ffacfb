#pragma once
// The transform of an interface element: a rectangle placed relative to its parent's rectangle
// by anchors (fractions of the parent's rect), a pivot (fraction of its own rect) and the
// anchored position (pivot relative to the anchor reference point). The local position stays the
// truth the tweens move; when a rectangle changes through these setters, its children keep
// their anchored positions, as they would on a resized screen.
//
// Rect geometry, per axis, with P the parent's rect in the parent's local space:
//   size = (anchorMax - anchorMin) * P.size + sizeDelta
//   localPosition = P.min + lerp(anchorMin, anchorMax, pivot) * P.size + anchoredPosition
//   rect (local, relative to the pivot) = { -pivot * size, size }
#include "engine/Transform.h"
#include "engine/TweenTargets.h"

#include <array>

namespace engine {

class Canvas;

class RectTransform : public Transform, public IRectSizeTarget {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform() : Transform(true) {}

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition() const;
    Vector3 anchoredPosition3D() const;

    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    // offsetMin: the lower-left corner relative to the lower-left anchor; offsetMax likewise.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Makes the rect `size` long on the axis with the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge: `inset` from it, `size` long.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Stretches over the whole parent with no offsets.
    void Stretch();

    // Local rect relative to the pivot.
    Rect rect() const;
    // Corners in world space: bottom-left, top-left, top-right, bottom-right. For elements of a
    // screen-space canvas world space is screen pixels.
    std::array<Vector3, 4> GetWorldCorners() const;
    std::array<Vector3, 4> GetLocalCorners() const;
    // Axis-aligned screen bounds of the world corners.
    Rect worldRect() const;
    // Inverse of the world matrix applied to a world (screen) point, then tested against rect().
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    // The world (screen) point turned into this rect's local space (relative to the pivot).
    bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const;

    // Nearest Canvas on this object or a parent; null outside any canvas.
    Canvas* canvas() const;
    RectTransform* parentRect() const;

    // IRectSizeTarget: the size tween drives sizeDelta.
    Vector2 GetRectSize() const override { return sizeDelta_; }
    void SetRectSize(Vector2 size) override { SetSizeDelta(size); }

protected:
    void OnAdoptedFrom(const Transform& previous) override;

private:
    friend class Canvas;
    // Parent rect in the parent's local space (zero-sized at the origin without a rect parent).
    Rect ParentRect() const;
    Vector2 AnchorReference(const Rect& parentRect) const;
    Rect RectFor(const Rect& parentRect) const;
    // Children keep their anchored positions after this rect changed from `before`.
    void ChildrenFollow(const Rect& before);
    void OnParentRectChanged(const Rect& oldParent, const Rect& newParent);
    template <class F> void ChangeKeepingAnchoredPosition(F&& mutate);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
};

// The transform as a rect transform, or null for a plain one (a flag test, not a cast).
inline RectTransform* AsRect(Transform* t) {
    return t && t->isRect() ? static_cast<RectTransform*>(t) : nullptr;
}
inline const RectTransform* AsRect(const Transform* t) {
    return t && t->isRect() ? static_cast<const RectTransform*>(t) : nullptr;
}

} // namespace engine
