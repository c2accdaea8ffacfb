/*
 * Connects a component to its object, the World and the routine scheduler. Enabling goes through
 * the World once the component is attached to an object there; otherwise, or when it is no longer
 * alive, just the flag changes. Routines run in the current Driver's scheduler, while routines_
 * keeps the states this component must end when it is destroyed.
 */
#include "engine/Component.h"

#include "engine/Debug.h"
#include "engine/Driver.h"
#include "engine/GameObject.h"
#include "engine/RoutineScheduler.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

namespace engine {

std::uint32_t detail::ComponentClassId(const std::type_info& type) {
    static std::unordered_map<std::type_index, std::uint32_t> ids;
    auto [it, added] = ids.try_emplace(std::type_index(type), 0);
    // The size already counts the new entry, so the first class gets 1 and the second 2.
    if (added)
        it->second = static_cast<std::uint32_t>(ids.size()); // 0 stays "not yet known"
    return it->second;
}

Component::Component() = default;

Component::~Component() {
    // A handle can outlive the component, so the state it shares must stop pointing here.
    for (auto& s : routines_) {
        s->finished = true;
        s->owner = nullptr;
        s->DestroyFrames();
    }
}

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

void Component::SetEnabled(bool enabled) {
    if (gameObject_ && gameObject_->world_ && IsAlive())
        gameObject_->world_->SetEnabled(this, enabled);
    else
        enabled_ = enabled;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && IsAlive();
}

Coroutine Component::StartCoroutine(Routine routine) {
    if (!routine)
        return {};
    Driver* d = Driver::Current();
    if (!d || !gameObject_ || !IsAlive() || destroyCalled_ || !gameObject_->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + name() +
                        "' is inactive");
        return {};
    }
    // Without this the list would grow with each start.
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return s->finished; });
    auto state = d->routines().Start(this, std::move(routine));
    // Start already ran the first segment, which may have been the whole routine.
    if (!state->finished)
        routines_.push_back(state);
    return Coroutine(state);
}

void Component::StopCoroutine(const Coroutine& routine) {
    const auto& s = routine.state();
    if (!s || s->owner != this)
        return;
    if (Driver* d = Driver::Current())
        d->routines().Stop(s);
    std::erase(routines_, s);
}

void Component::StopAllCoroutines() {
    if (routines_.empty())
        return;
    // Swapped out first, so a destructor in a dying frame may touch routines_ without upsetting
    // the loop.
    std::vector<std::shared_ptr<RoutineState>> all;
    all.swap(routines_);
    Driver* d = Driver::Current();
    for (auto& s : all) {
        if (d)
            d->routines().Stop(s);
        else {
            s->finished = true;
            s->DestroyFrames();
        }
    }
}

} // namespace engine
