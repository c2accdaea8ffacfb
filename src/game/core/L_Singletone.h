#pragma once
#include "engine/Engine.h"

// Makes one component of type T the single reachable instance of its type. The first
// T to be created registers itself; a later copy removes its own component at once
// (its object and the object's other components stay). An instance whose object has
// been destroyed reads as absent, so the next T created registers itself.
//
// Subclasses that need their own creation step override Awake and start it with
//     if (!AwakeSingleton()) return;
// so that a removed copy stops there: its component no longer exists. The engine still
// calls OnDestroy on a removed copy, so an OnDestroy that undoes what the creation step
// did should first check that Instance() is this component.
template <class T> class L_Singletone : public engine::Component {
public:
    // The registered instance, or null before the first one or once it is destroyed.
    static T* Instance() { return Slot().get(); }

protected:
    void Awake() override { AwakeSingleton(); }

    // Registers this component, or removes it when a live instance exists already.
    // Returns whether this component is (now) the registered instance.
    bool AwakeSingleton() {
        T* current = Slot().get();
        if (current && current != static_cast<T*>(this)) {
            engine::DestroyImmediate(this);
            return false;
        }
        Slot() = static_cast<T*>(this);
        return true;
    }

private:
    static engine::Ref<T>& Slot() {
        static engine::Ref<T> instance;
        return instance;
    }
};
