#pragma once
// Template bodies of GameObject.h.
#include "engine/Component.h"

namespace engine {

namespace detail {
std::size_t ChildCount(const GameObject* go);
GameObject* ChildAt(const GameObject* go, std::size_t i);
GameObject* ParentOf(const GameObject* go);
} // namespace detail

template <class T, class... Args> T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    if constexpr (std::is_base_of_v<Transform, T>) {
        if (T* existing = ComponentCast<T>(transform_))
            return existing;
        auto t = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = t.get();
        ReplaceTransform(std::move(t));
        return raw;
    } else {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
}

template <class TTransform>
GameObject* GameObject::CreateWith(std::string name, Transform* parent) {
    GameObject* go = Create(std::move(name), parent);
    go->AddComponent<TTransform>();
    return go;
}

template <class T> T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (c && !c->destroyCalled_)
            if (T* t = ComponentCast<T>(c.get()))
                return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    ForEachComponent<T>([&out](T* t) { out.push_back(t); });
    return out;
}

template <class T, class F> void GameObject::ForEachComponent(F&& f) const {
    // By index: `f` may add components (they are visited too), as a list taken first would not.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c && !c->destroyCalled_)
            if (T* t = ComponentCast<T>(c))
                f(t);
    }
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive,
                                   bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_)
        return;
    for (auto& c : components_)
        if (c && !c->destroyCalled_)
            if (T* t = ComponentCast<T>(c.get())) {
                out.push_back(t);
                if (firstOnly)
                    return;
            }
    for (std::size_t i = 0, n = detail::ChildCount(this); i < n; ++i) {
        detail::ChildAt(this, i)->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty())
            return;
    }
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T> T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* go = this; go; go = detail::ParentOf(go)) {
        if (!includeInactive && !go->activeInHierarchy())
            continue;
        if (T* found = go->GetComponent<T>())
            return found;
    }
    return nullptr;
}

template <class T> T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T> std::vector<T*> Component::GetComponents() const {
    return gameObject_ ? gameObject_->GetComponents<T>() : std::vector<T*>{};
}
template <class T, class F> void Component::ForEachComponent(F&& f) const {
    if (gameObject_)
        gameObject_->ForEachComponent<T>(std::forward<F>(f));
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>(includeInactive) : nullptr;
}

namespace detail {
std::vector<GameObject*> AllObjects(); // live objects of the current Driver, creation order
}

template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* go : detail::AllObjects()) {
        if (!includeInactive && !go->activeInHierarchy())
            continue;
        for (T* t : go->GetComponents<T>())
            out.push_back(t);
    }
    return out;
}

template <class T> T* FindObjectOfType(bool includeInactive) {
    for (GameObject* go : detail::AllObjects()) {
        if (!includeInactive && !go->activeInHierarchy())
            continue;
        if (T* t = go->GetComponent<T>())
            return t;
    }
    return nullptr;
}

} // namespace engine
