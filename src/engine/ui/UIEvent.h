#pragma once
// A scene-wirable callback list, as buttons and fields expose them:
//   button->onClick.AddListener([] { ... });  onClick.RemoveAllListeners();
#include "engine/Signal.h"

#include <functional>

namespace engine {

template <class... Args> class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    SubscriptionId AddListener(Listener fn) { return signal_.Subscribe(std::move(fn)); }
    bool RemoveListener(SubscriptionId id) { return signal_.Unsubscribe(id); }
    void RemoveAllListeners() { signal_.Clear(); }
    void Invoke(Args... args) { signal_.Fire(args...); }
    std::size_t listenerCount() const { return signal_.size(); }

private:
    Signal<Args...> signal_;
};

} // namespace engine
