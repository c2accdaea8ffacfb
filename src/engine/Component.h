#pragma once
// Base of all behaviour attached to a GameObject. Override the hooks you need; the engine calls
// them in this order: Awake (once, when the object is first active in the hierarchy), OnEnable,
// Start (once, before the first Update), Update / LateUpdate each frame, OnDisable, OnDestroy.
#include "engine/ComponentCast.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class World;

class Component : public Object {
public:
    Component();
    ~Component() override;

    // Null only inside the constructor; use Awake for setup that needs the object.
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    // A disabled component keeps its place but gets no Start/Update/LateUpdate; toggling calls
    // OnEnable/OnDisable while the object is active in the hierarchy. Routines keep running.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // True once destruction has begun; from then on GetComponents and the searches skip it.
    bool IsBeingDestroyed() const { return destroyCalled_; }

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // Each component of type T on this object, in order, with no list built.
    template <class T, class F> void ForEachComponent(F&& f) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // Starts a routine on this component; its first segment runs before this returns. Fails
    // (logs an error, returns an empty handle) when the object is inactive in the hierarchy.
    // The routine ends when the object becomes inactive or this component is destroyed.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& routine);
    void StopAllCoroutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    // After this object's Transform moved to another parent.
    virtual void OnTransformParentChanged() {}
    // After a child was added to or removed from (or reordered in) this object's Transform.
    virtual void OnTransformChildrenChanged() {}

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    friend class RoutineScheduler;
    template <class T> friend T* ComponentCast(Component* c);

    // Dense id of this object's dynamic class (see ComponentCast.h); set on first use.
    std::uint32_t classId() const {
        if (classId_ == 0)
            classId_ = detail::ComponentClassId(typeid(*this));
        return classId_;
    }

    GameObject* gameObject_ = nullptr;
    mutable std::uint32_t classId_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false; // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyCalled_ = false;
    std::size_t updateSlot_ = static_cast<std::size_t>(-1);
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

} // namespace engine

namespace engine {

template <class T> T* ComponentCast(Component* c) {
    static_assert(std::is_base_of_v<Component, T> || std::is_polymorphic_v<T>,
                  "ComponentCast needs a component or an interface type");
    if (!c)
        return nullptr;
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        const std::uint32_t id = c->classId();
        auto& table = detail::CastTable<T>();
        if (id >= table.size())
            table.resize(id + 1, detail::kCastUnknown);
        std::ptrdiff_t& offset = table[id];
        if (offset == detail::kCastUnknown) {
            T* t = dynamic_cast<T*>(c);
            offset =
                t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : detail::kCastNone;
        }
        return offset == detail::kCastNone
                   ? nullptr
                   : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }
}

} // namespace engine

// The template members above need GameObject.
#include "engine/GameObject.h"
