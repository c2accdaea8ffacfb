#pragma once
// Objects the player picks by tapping. A SelectableObject carries the selected flag and fires
// its signals; a TapSelector turns a tap into a selection: it casts the camera's ray against its
// layer mask, deselects the old selection first, then selects the hit object's selectable (on
// it or its parents). A tap on nothing selectable deselects.
//
//   auto* sel = piece->AddComponent<SelectableObject>();
//   sel->onSelect.Subscribe([](const Finger* f) { ... });
//   selector->Tap(finger);   // from the touch layer's tap
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Signal.h"
#include "engine/input/Finger.h"

namespace engine {

class Camera;

class SelectableObject : public Component {
public:
    Signal<const Finger*> onSelect;
    Signal<> onDeselect;

    bool isSelected() const { return selected_; }
    // Fires onSelect once per change; `finger` may be null (selected by code).
    void Select(const Finger* finger);
    void Deselect();

protected:
    void OnDestroy() override;

private:
    bool selected_ = false;
};

class TapSelector : public Component {
public:
    int layerMask = -1;
    Ref<Camera> camera; // null: the main camera

    SelectableObject* selected() const { return selected_.get(); }
    // Selects what the finger's screen position hits; returns it (null when nothing).
    SelectableObject* Tap(const Finger& finger);
    // Selects `s` (deselecting the old one first); null only deselects.
    void Select(SelectableObject* s, const Finger* finger);
    void Deselect() { Select(nullptr, nullptr); }

private:
    Ref<SelectableObject> selected_;
};

} // namespace engine
