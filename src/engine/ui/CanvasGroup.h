#pragma once
// Fades and gates a whole subtree: alpha multiplies down the hierarchy; interactable and
// blocksRaycasts are and-ed with the groups above unless ignoreParentGroups.
#include "engine/Component.h"
#include "engine/ComponentRegistry.h"
#include "engine/TweenTargets.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component, public IAlphaTarget {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }

    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // What the enabled groups on `go` and its parents do to it.
    static Effect EffectOn(const GameObject* go);

private:
    // The layout cache watches these for changes to their public fields.
    ComponentRegistry<CanvasGroup>::Entry registryEntry_{this};
};

} // namespace engine
