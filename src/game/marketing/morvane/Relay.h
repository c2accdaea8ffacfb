#pragma once
// A callback that runs a member of a component while the component lives: what the SDK's parts
// subscribe to each other's state changes with.
//
//   life->SubscribeStateChange(Relay(this, &ImageView::onViewStateChange));
#include <functional>

#include "engine/Ref.h"

namespace Morvane {

template <class T, class... Args>
std::function<void(Args...)> Relay(T* self, void (T::*method)(Args...)) {
    return [ref = engine::Ref<T>(self), method](Args... args) {
        if (T* target = ref.get())
            (target->*method)(args...);
    };
}

} // namespace Morvane
