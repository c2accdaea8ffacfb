#pragma once
// The object store of a Driver: owns every GameObject, runs the component hooks in order and
// carries out destruction. Game code uses GameObject/Component; this is the engine side.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Driver;
class GameObject;
class Component;
class Transform;
class Object;
struct LifeBlock;

class World {
public:
    explicit World(Driver& driver);
    ~World();

    Driver& driver() { return driver_; }

    GameObject* CreateObject(std::string name, Transform* parent, int sceneId);
    Component* Attach(GameObject* go, std::unique_ptr<Component> c);
    Transform* ReplaceTransform(GameObject* go, std::unique_ptr<Transform> t);

    // Inside a batch, Awake/OnEnable of new components wait for the outermost EndBatch.
    void BeginBatch();
    void EndBatch();
    bool inBatch() const { return batchDepth_ > 0; }

    void SetActive(GameObject* go, bool active);
    void SetEnabled(Component* c, bool enabled);
    // After a reparent: re-evaluates activeInHierarchy below `go` and runs the hooks.
    void RefreshActivation(GameObject* go);

    void RequestDestroy(Object* obj, std::int64_t delayFlicks);
    void DestroyNow(Object* obj);
    // Destroys every object whose root lives in `sceneId`.
    void DestroyScene(int sceneId);
    void DestroyAll();

    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    // Deferred destroys that are due (end of frame).
    void ProcessDestroys();
    // Frees destroyed objects' memory and compacts lists; only between hooks.
    void Collect();
    void ApplicationPause(bool paused);

    // Live objects in creation order.
    std::vector<GameObject*> objects() const;
    std::size_t objectCount() const { return liveObjects_; }

private:
    struct PendingDestroy {
        std::shared_ptr<LifeBlock> block;
        std::int64_t dueFlicks; // game time; -1 = this frame's end
    };
    void Wake(Component* c); // Awake, then OnEnable, when the object is active
    void Enable(Component* c);
    void Disable(Component* c);
    void ActivateTree(GameObject* go);
    void DeactivateTree(GameObject* go);
    void DestroyTree(GameObject* go);
    void DestroyComponent(Component* c);
    void CollectTree(GameObject* go, std::vector<GameObject*>& out) const;
    void Register(Component* c);
    void Unregister(Component* c);
    void Release(GameObject* go);

    Driver& driver_;
    std::vector<std::unique_ptr<GameObject>> owned_; // creation order; null = released
    std::vector<Component*> updatables_;             // null = removed
    std::vector<std::shared_ptr<LifeBlock>> startQueue_;
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<std::shared_ptr<LifeBlock>> batchPending_;
    std::vector<std::unique_ptr<Object>> graveyard_; // destroyed, freed at Collect
    std::size_t liveObjects_ = 0;
    int batchDepth_ = 0;
    int iterating_ = 0;
    bool needsCompact_ = false;
};

} // namespace engine
