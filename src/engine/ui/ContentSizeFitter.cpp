/*
 * Resizes the fitter's own rect along one axis per call, 0 being horizontal, to the minimum or
 * preferred size that LayoutUtility reports.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::SetLayout(int axis) {
    auto* rt = AsRect(transform());
    if (!rt)
        return;
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained)
        return;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                          : LayoutUtility::GetPreferredSize(rt, axis);
    auto a = axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
    // Skipping equal sizes lets a settled layout pass finish without writing a rect.
    if ((axis == 0 ? rt->rect().width : rt->rect().height) != size)
        rt->SetSizeWithCurrentAnchors(a, size);
}

} // namespace engine
