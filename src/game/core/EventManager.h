#pragma once
#include <array>
#include <concepts>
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
// synchronously, before the post returns. Each event carries the one parameter type that
// EventParam (EVENT_TYPE.h) gives it, checked when a post or a listener is built. A scene
// singleton; the scenes carry its component M_EventManager. It never drops listeners on its own:
// each listening component removes its listeners when it goes inactive or is destroyed.
class EventManager : public L_Singletone<EventManager> {
public:
    // A handler of event E on a T: the event, the sender and E's parameter.
    template <class T, EVENT_TYPE E>
    using Handler = void (T::*)(EVENT_TYPE, engine::Object*, const EventParam_t<E>&);

    // A listener: one method of one engine object, heard for one event. It holds the object
    // weakly, so a listener whose object is gone is passed over instead of being called.
    // Two listeners are equal when they name the same event, object and method, so one
    // built anew for removal matches the one that was added.
    class OnEvent {
    public:
        template <EVENT_TYPE E, class T>
        requires std::is_base_of_v<engine::Object, T>
        static OnEvent Of(T* owner, std::type_identity_t<Handler<T, E>> method) {
            OnEvent listener(E, owner, typeid(method), &Call<T, E>);
            static_assert(sizeof(method) <= sizeof(MethodBytes));
            std::memcpy(listener.bytes_.data(), &method, sizeof(method));
            return listener;
        }

        EVENT_TYPE Event() const { return event_; }
        // True while the owner object lives.
        bool IsPresent() const { return owner_.get() != nullptr; }

        friend bool operator==(const OnEvent& a, const OnEvent& b) {
            return a.event_ == b.event_ && a.owner_.block() == b.owner_.block() &&
                   a.method_ == b.method_ && a.bytes_ == b.bytes_;
        }

    private:
        friend class EventManager;
        using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;
        // `param` points at a value of the event's parameter type: only a listener of that
        // event's handler type is ever put in the event's list.
        using Thunk = void (*)(engine::Object*, const MethodBytes&, EVENT_TYPE, engine::Object*,
                               const void*);

        OnEvent(EVENT_TYPE event, engine::Object* owner, std::type_index method, Thunk call)
            : event_(event), owner_(owner), method_(method), call_(call) {}

        template <class T, EVENT_TYPE E>
        static void Call(engine::Object* owner, const MethodBytes& bytes, EVENT_TYPE eventType,
                         engine::Object* sender, const void* param) {
            Handler<T, E> method;
            std::memcpy(&method, bytes.data(), sizeof(method));
            (static_cast<T*>(owner)->*method)(eventType, sender,
                                              *static_cast<const EventParam_t<E>*>(param));
        }

        void operator()(EVENT_TYPE eventType, engine::Object* sender, const void* param) const {
            if (engine::Object* owner = owner_.get())
                call_(owner, bytes_, eventType, sender, param);
        }

        EVENT_TYPE event_;
        engine::Ref<engine::Object> owner_;
        std::type_index method_;
        MethodBytes bytes_{};
        Thunk call_;
    };

    using ListenerList = std::vector<OnEvent>;

    // Appends `owner`'s `method` to E's list (duplicates included: a listener added twice is
    // called twice). The method takes E's parameter type, or this does not build.
    //   bus->AddListener<EVENT_TYPE::USE_ITEM>(this, &UI_ItemButton::OnEvent);
    template <EVENT_TYPE E, class T>
    void AddListener(T* owner, std::type_identity_t<Handler<T, E>> method) {
        AddListener(OnEvent::Of<E>(owner, method));
    }
    // Removes the first equal entry, if the event has a list and it is in it. An emptied
    // list stays.
    template <EVENT_TYPE E, class T>
    void RemoveListener(T* owner, std::type_identity_t<Handler<T, E>> method) {
        RemoveListener(OnEvent::Of<E>(owner, method));
    }
    // The same with a listener built beforehand (OnEvent::Of), for the listener's own event.
    void AddListener(const OnEvent& listener);
    void RemoveListener(const OnEvent& listener);

    // Walks E's list by index, re-reading its length at each step, and calls each present
    // entry with `param`, which must be of E's parameter type. A listener appended during the
    // post is called in the same post; one removed at or before the current index shifts the
    // rest down, so the entry after it is passed over this time. A nested post runs to its
    // end first.
    //   bus->PostNotification<EVENT_TYPE::USE_ITEM>(this, ItemType::None);
    template <EVENT_TYPE E, class P = EventParam_t<E>>
    requires std::same_as<std::remove_cvref_t<P>, EventParam_t<E>>
    void PostNotification(engine::Object* sender, P&& param) {
        const EventParam_t<E>& value = param;
        Walk(E, sender, &value);
    }
    // An event that carries nothing.
    template <EVENT_TYPE E>
    requires std::same_as<EventParam_t<E>, NoParam>
    void PostNotification(engine::Object* sender) { PostNotification<E>(sender, NoParam{}); }

    void RemoveEvent(EVENT_TYPE eventType);
    void RemoveAllExceptEvent(EVENT_TYPE eventType);
    void RemoveAllEvent();

    // The event's current list, or nullptr when it has none.
    const ListenerList* GetListeners(EVENT_TYPE eventType) const;

private:
    void Walk(EVENT_TYPE eventType, engine::Object* sender, const void* param);

    // Lists are shared so a post keeps walking its list even if a listener drops
    // the event's entry (RemoveEvent and friends) in the middle of it.
    std::map<EVENT_TYPE, std::shared_ptr<ListenerList>> listenerList;
};

} // namespace VarnelLibrary::EventSystem
