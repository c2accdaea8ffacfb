/*
 * Shared arithmetic for layout groups, and the row and column layout built on it. CalcAlongAxis
 * adds up the children's sizes into the group's own min, preferred and flexible totals;
 * SetChildrenAlongAxis reads those totals back to divide the real space, so it must run after
 * CalcAlongAxis for the same axis. Both take their children from RectChildren and their sizes from
 * GetChildSizes, which keeps totals and placement in agreement. Positions count from the top-left
 * corner, with down as positive, until SetChildAlongAxis converts them.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

RectTransform* LayoutGroup::rect() const {
    return AsRect(transform());
}

std::vector<RectTransform*> LayoutGroup::RectChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform()->children()) {
        auto* rt = AsRect(t);
        // Children left out here take up neither space nor a gap.
        if (rt && rt->gameObject()->activeInHierarchy() && !LayoutUtility::IgnoresLayout(rt))
            out.push_back(rt);
    }
    return out;
}

void LayoutGroup::SetLayoutInput(float min, float preferred, float flexible, int axis) {
    totalMin_[axis] = min;
    totalPreferred_[axis] = preferred;
    totalFlexible_[axis] = flexible;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    // The alignment is read as row * 3 + column, each step worth half the surplus: 5 gives 1
    // horizontally and 0.5 vertically.
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required =
        requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    Rect r = rect()->rect();
    float available = axis == 0 ? r.width : r.height;
    // With width 300, padding 10 on both sides and content of 200, the surplus is 80, so centred
    // content starts at 10 + 40 = 50. Content that is too large makes the surplus negative, and
    // centring then lets it stick out on both sides.
    float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    float size = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
    SetChildAlongAxis(child, axis, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    // Children hang from the group's top-left corner.
    if (child->anchorMin() != Vector2{0, 1} || child->anchorMax() != Vector2{0, 1})
        child->SetAnchors({0, 1}, {0, 1});
    Vector2 sd = child->sizeDelta();
    Vector2 ap = child->anchoredPosition();
    Vector2 pivot = child->pivot();
    if (axis == 0) {
        sd.x = size;
        // The anchored position refers to the pivot, not the edge: pos 20, size 100 and pivot 0.5
        // give 70.
        ap.x = pos + size * pivot.x;
    } else {
        sd.y = size;
        // The y axis points up while `pos` counts down, hence the signs: pos 20, size 100 and
        // pivot 0.5 give -70.
        ap.y = -pos - size * (1 - pivot.y);
    }
    if (sd != child->sizeDelta())
        child->SetSizeDelta(sd);
    child->SetAnchoredPosition(ap);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis,
                                                    bool controlSize, bool forceExpand, float& min,
                                                    float& preferred, float& flexible) const {
    // A child whose size is not controlled asks for exactly what it has now.
    if (!controlSize) {
        min = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Forced expansion gives every child a share of at least 1, also where its size is not
    // controlled.
    if (forceExpand)
        flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when the axis runs across the stacking direction: the width of a column or the height
    // of a row.
    bool alongOtherAxis = isVertical ^ (axis == 1);
    auto kids = RectChildren();
    for (RectTransform* child : kids) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        // Across the stack the largest child decides; along it the sizes add up.
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    if (!alongOtherAxis && !kids.empty()) {
        // The loop adds a gap after each child, one too many: three children of 50 with spacing 10
        // come to 180, less 10.
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInput(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    Rect r = rect()->rect();
    float size = axis == 0 ? r.width : r.height;
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignment = AlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical ^ (axis == 1);
    auto kids = RectChildren();
    if (alongOtherAxis) {
        float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
        for (RectTransform* child : kids) {
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            // The upper bound is never below `min`, as std::clamp requires. With 200 inside, min
            // 50 and preferred 120, a child gets 120, or all 200 if it is flexible; with only 30
            // inside it still gets 50.
            float required = std::clamp(
                inner, min, flexible > 0 ? std::max(min, size) : std::max(min, preferred));
            float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                float own = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
                // The child keeps its own size and is aligned within the space computed for it.
                SetChildAlongAxis(child, axis, start + (required - own) * alignment);
            }
        }
        return;
    }
    float pos = axis == 0 ? padding.left : padding.top;
    float flexibleMultiplier = 0;
    float surplus = size - preferredSize(axis);
    if (surplus > 0) {
        // If no child can grow, the block is aligned as a whole. The preferred size includes the
        // padding, which GetStartOffset adds itself, so it is taken off first. Otherwise the
        // surplus is split by weight: 90 over a total of 3 gives a child of weight 2 another 60.
        if (flexibleSize(axis) == 0)
            pos = GetStartOffset(axis, preferredSize(axis) -
                                           (axis == 0 ? padding.horizontal() : padding.vertical()));
        else
            flexibleMultiplier = surplus / flexibleSize(axis);
    }
    float minMaxLerp = 0;
    // Below the preferred size all children shrink by the same fraction: min 100, preferred 200
    // and size 150 put each halfway between its own two values. The test avoids dividing by zero.
    if (minSize(axis) != preferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - minSize(axis)) / (preferredSize(axis) - minSize(axis)));
    for (RectTransform* child : kids) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = min + (preferred - min) * minMaxLerp + flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            float own = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
            SetChildAlongAxis(child, axis, pos + (childSize - own) * alignment);
        }
        // Advances by the computed share, not by the child's own size, so uncontrolled children
        // stay evenly distributed.
        pos += childSize + spacing;
    }
}

} // namespace engine
