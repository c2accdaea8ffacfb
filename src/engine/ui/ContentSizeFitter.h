#pragma once
// Sizes its own rect to the content's min or preferred size (a layout group or a text on the
// same object), e.g. a scroll list's content that grows with its rows.
#include "engine/Component.h"
#include "engine/ComponentRegistry.h"

namespace engine {

class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout(int axis); // run by the canvas layout

private:
    // The layout cache watches these for changes to their public fields.
    ComponentRegistry<ContentSizeFitter>::Entry registryEntry_{this};
};

} // namespace engine
