#pragma once
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {

template <class T> T* GetEventHandlerComponent(GameObject* go) {
    for (GameObject* g = go; g;) {
        for (std::size_t i = 0; i < g->componentCount(); ++i) {
            Component* c = g->GetComponentAt(i);
            if (!c || c->IsDestroyRequested() || !c->isActiveAndEnabled())
                continue;
            if (T* t = dynamic_cast<T*>(c))
                return t;
        }
        Transform* p = g->transform()->parent();
        g = p ? p->gameObject() : nullptr;
    }
    return nullptr;
}

template <class T> GameObject* GetEventHandler(GameObject* go) {
    T* t = GetEventHandlerComponent<T>(go);
    return t ? dynamic_cast<Component*>(t)->gameObject() : nullptr;
}

} // namespace engine
