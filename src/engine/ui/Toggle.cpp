/*
 * Keeps an on/off state, shows it through a graphic's object and lets a group turn its other
 * members off. Clicks and setters all end in Set, which checks the group's rule, stores the state,
 * has the group switch the others off and then fires the event. The group uses the same setters,
 * so its calls come back into Set.
 */
#include "engine/ui/Toggle.h"

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

ToggleGroup* Toggle::group() const {
    return group_.get();
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.get())
        old->Unregister(this);
    group_ = g;
    if (g) {
        // A toggle that joins while on wins: members already on go off, with their events.
        g->Register(this);
        if (isOn_)
            g->NotifyToggleOn(this, true);
    }
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on)
        return;
    ToggleGroup* g = group_.get();
    // The last toggle on in a group that must keep one stays on.
    if (!on && g && !g->allowSwitchOff && g->AnyTogglesOn() && g->ActiveToggles().size() == 1 &&
        g->ActiveToggles().front() == this)
        return;
    // Stored before the group is told, so listeners of the toggles going off already see this one
    // on; its own event comes last.
    isOn_ = on;
    UpdateGraphic();
    if (on && g)
        g->NotifyToggleOn(this, notify);
    if (notify)
        onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.get())
        g->gameObject()->SetActive(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable())
        return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // Set returns early when the state is unchanged, so a toggle that starts off would not hide
    // its graphic without this call.
    UpdateGraphic();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get())
        g->Unregister(this);
}

void ToggleGroup::Register(Toggle* t) {
    if (std::none_of(toggles_.begin(), toggles_.end(),
                     [t](const Ref<Toggle>& r) { return r == t; }))
        toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    // Entries whose toggle is gone are dropped along the way.
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t != on && t->isOn()) {
            bool keep = allowSwitchOff;
            allowSwitchOff = true; // let the others go off even in a must-keep-one group
            if (notify)
                t->SetIsOn(false);
            else
                t->SetIsOnWithoutNotify(false);
            allowSwitchOff = keep;
        }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [](const Ref<Toggle>& r) { return r && r->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (r && r->isOn())
            out.push_back(r.get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool keep = allowSwitchOff;
    // With the flag down, Set would refuse to turn off the last toggle that is on.
    allowSwitchOff = true;
    for (auto& r : toggles_)
        if (Toggle* t = r.get()) {
            if (notify)
                t->SetIsOn(false);
            else
                t->SetIsOnWithoutNotify(false);
        }
    allowSwitchOff = keep;
}

} // namespace engine
