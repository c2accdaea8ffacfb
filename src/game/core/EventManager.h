#pragma once
#include <any>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/Ref.h"
#include "game/core/EVENT_TYPE.h"
#include "game/core/L_Singletone.h"

namespace VarnelLibrary::EventSystem {

// The game's event bus: components post an EVENT_TYPE with themselves as sender
// and one parameter, and every listener added for that event is called in order,
// synchronously, before the post returns. A scene singleton; the scenes carry its
// component M_EventManager. It never drops listeners on its own: each listening
// component removes its listeners when it goes inactive or is destroyed.
class EventManager : public L_Singletone<EventManager> {
public:
    // A listener: one method of one engine object. It holds the object weakly, so
    // a listener whose object is gone is passed over instead of being called.
    // Two listeners are equal when they name the same object and the same method,
    // so one built anew for removal matches the one that was added.
    class OnEvent {
    public:
        template <class T, class M>
        requires std::is_base_of_v<M, T> && std::is_base_of_v<engine::Object, T>
        OnEvent(T* owner, void (M::*method)(EVENT_TYPE, engine::Object*, const std::any&))
            : owner_(owner), method_(typeid(method)), call_(&Call<T, M>) {
            static_assert(sizeof(method) <= sizeof(MethodBytes));
            std::memcpy(bytes_.data(), &method, sizeof(method));
        }

        // True while the owner object lives.
        bool IsPresent() const { return owner_.get() != nullptr; }
        void operator()(EVENT_TYPE eventType, engine::Object* sender, const std::any& param) const {
            if (engine::Object* owner = owner_.get())
                call_(owner, bytes_, eventType, sender, param);
        }

        friend bool operator==(const OnEvent& a, const OnEvent& b) {
            return a.owner_.block() == b.owner_.block() && a.method_ == b.method_ &&
                   a.bytes_ == b.bytes_;
        }

    private:
        using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;
        using Thunk = void (*)(engine::Object*, const MethodBytes&, EVENT_TYPE, engine::Object*,
                               const std::any&);

        template <class T, class M>
        static void Call(engine::Object* owner, const MethodBytes& bytes, EVENT_TYPE eventType,
                         engine::Object* sender, const std::any& param) {
            void (M::*method)(EVENT_TYPE, engine::Object*, const std::any&);
            std::memcpy(&method, bytes.data(), sizeof(method));
            (static_cast<T*>(owner)->*method)(eventType, sender, param);
        }

        engine::Ref<engine::Object> owner_;
        std::type_index method_;
        MethodBytes bytes_{};
        Thunk call_;
    };

    using ListenerList = std::vector<OnEvent>;

    // Appends the listener (duplicates included: a listener added twice is called twice).
    void AddListener(EVENT_TYPE eventType, const OnEvent& listener);
    // Removes the first equal entry, if the event has a list and it is in it. An
    // emptied list stays.
    void RemoveListener(EVENT_TYPE eventType, const OnEvent& listener);
    // Walks the event's list by index, re-reading its length at each step, and calls
    // each present entry. A listener appended during the post is called in the same
    // post; one removed at or before the current index shifts the rest down, so the
    // entry after it is passed over this time. A nested post runs to its end first.
    void PostNotification(EVENT_TYPE eventType, engine::Object* sender, const std::any& param = {});

    void RemoveEvent(EVENT_TYPE eventType);
    void RemoveAllExceptEvent(EVENT_TYPE eventType);
    void RemoveAllEvent();

    // The event's current list, or nullptr when it has none.
    const ListenerList* GetListeners(EVENT_TYPE eventType) const;

private:
    // Lists are shared so a post keeps walking its list even if a listener drops
    // the event's entry (RemoveEvent and friends) in the middle of it.
    std::map<EVENT_TYPE, std::shared_ptr<ListenerList>> listenerList;
};

} // namespace VarnelLibrary::EventSystem
