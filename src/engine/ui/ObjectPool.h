#pragma once
// A pool of objects built by a prefab factory. Get() reuses an inactive member (or builds a new
// one) and activates it; deactivating a member returns it to the pool, so effects and list rows
// simply hide themselves when done. Members are created under the pool's object unless a parent
// is given; a member destroyed elsewhere just leaves the pool.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

#include <vector>

namespace engine {

class ObjectPool : public Component {
public:
    PrefabFactory prefab;
    int initialSize = 0; // built (inactive) at Awake when a prefab is set
    Transform* parentForNew = nullptr;

    // Activates an inactive member at its current place, or builds one. Null without a prefab.
    GameObject* Get();
    // Places (world position and rotation) before activating, so OnEnable sees the place.
    GameObject* Get(Vector3 position, Quaternion rotation = Quaternion::identity());
    // Deactivates `go` when it belongs to this pool; false otherwise.
    bool Return(GameObject* go);
    void Prewarm(int count);

    int countAll() const;
    int countActive() const;
    int countInactive() const;
    std::vector<GameObject*> members() const;

protected:
    void Awake() override;

private:
    friend class PooledObject;
    GameObject* Create(bool active);
    GameObject* TakeFree();
    std::vector<Ref<GameObject>> members_;
};

// Marks a pool member; added by the pool.
class PooledObject : public Component {
public:
    ObjectPool* pool() const { return pool_.get(); }

private:
    friend class ObjectPool;
    Ref<ObjectPool> pool_;
};

} // namespace engine
