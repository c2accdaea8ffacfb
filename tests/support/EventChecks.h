#pragma once
// Compile-time probes of the event bus's typing: whether a post or a listener of a given type
// builds. A wrongly typed post is a build error, so tests state it with static_assert.
//
//   static_assert(!Posts<EVENT_TYPE::USE_ITEM, int>);
#include "game/core/EventManager.h"

namespace event_checks {

using VarnelLibrary::EventSystem::EventManager;

// PostNotification<E>(sender, value) with a value of type P builds.
template <EVENT_TYPE E, class P>
concept Posts = requires(EventManager& bus, P value) {
    bus.PostNotification<E>(nullptr, value);
};

// PostNotification<E>(sender) with no value builds.
template <EVENT_TYPE E>
concept PostsNothing = requires(EventManager& bus) {
    bus.PostNotification<E>(nullptr);
};

// AddListener<E>(owner, method) with this method of T builds.
template <EVENT_TYPE E, class T, class Method>
concept Hears = requires(EventManager& bus, T* owner, Method method) {
    bus.AddListener<E>(owner, method);
};

} // namespace event_checks
