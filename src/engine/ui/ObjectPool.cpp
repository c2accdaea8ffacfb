/*
 * Hands out objects built by a factory and takes them back, using each member's own active flag as
 * the only record of whether it is free. Both forms of Get look for an inactive member through
 * TakeFree and fall back on Create, which adds a marker naming the pool and stores the object in
 * the member list. Return checks that marker and just switches the object off.
 */
#include "engine/ui/ObjectPool.h"

#include "engine/Debug.h"
#include "engine/Transform.h"

#include <algorithm>

namespace engine {

void ObjectPool::Awake() {
    if (prefab && initialSize > 0)
        Prewarm(initialSize);
}

GameObject* ObjectPool::Create(bool active) {
    if (!prefab) {
        Debug::LogError("ObjectPool \"" + name() + "\" has no prefab");
        return nullptr;
    }
    Transform* parent = parentForNew ? parentForNew : transform();
    // Built inactive when asked, so its OnEnable first runs when it is taken.
    const PrefabFactory& factory = prefab;
    GameObject* go = Instantiate(
        [&factory, active]() -> GameObject* {
            GameObject* root = factory();
            if (root && !active)
                root->SetActive(false);
            return root;
        },
        parent);
    if (!go)
        return nullptr;
    // The marker is what Return later checks, so an object that did not come through Create is
    // refused.
    auto* marker = go->AddComponent<PooledObject>();
    marker->pool_ = this;
    members_.push_back(go);
    return go;
}

void ObjectPool::Prewarm(int count) {
    for (int i = 0; i < count; ++i)
        Create(false);
}

// Drops members that are gone or about to be destroyed, then finds the first inactive one. The
// result is still inactive and still listed, so the caller must activate it or the next call finds
// it again.
GameObject* ObjectPool::TakeFree() {
    std::erase_if(members_, [](const Ref<GameObject>& r) { return !r || r->IsDestroyRequested(); });
    for (auto& r : members_)
        if (!r->activeSelf())
            return r.get();
    return nullptr;
}

GameObject* ObjectPool::Get() {
    if (GameObject* go = TakeFree()) {
        go->SetActive(true);
        return go;
    }
    return Create(true);
}

GameObject* ObjectPool::Get(Vector3 position, Quaternion rotation) {
    GameObject* go = TakeFree();
    if (!go) {
        go = Create(false);
        if (!go)
            return nullptr;
    }
    // The member is still inactive here, whether reused or just built.
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(rotation);
    go->SetActive(true);
    return go;
}

bool ObjectPool::Return(GameObject* go) {
    if (!go)
        return false;
    auto* marker = go->GetComponent<PooledObject>();
    if (!marker || marker->pool() != this)
        return false;
    go->SetActive(false);
    return true;
}

std::vector<GameObject*> ObjectPool::members() const {
    std::vector<GameObject*> out;
    for (auto& r : members_)
        if (r && !r->IsDestroyRequested())
            out.push_back(r.get());
    return out;
}

int ObjectPool::countAll() const {
    return static_cast<int>(members().size());
}

int ObjectPool::countActive() const {
    auto m = members();
    return static_cast<int>(
        std::count_if(m.begin(), m.end(), [](GameObject* g) { return g->activeSelf(); }));
}

int ObjectPool::countInactive() const {
    return countAll() - countActive();
}

} // namespace engine
