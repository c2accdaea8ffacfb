#pragma once
// A named node of a scene: an active flag, a Transform (its place in the hierarchy), a layer,
// a tag and components. Scenes own objects; keep Ref<GameObject> to hold on to one.
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Transform;
class World;

class GameObject final : public Object {
public:
    // A new root object in the active scene (the scene being built while a scene builder or a
    // prefab runs), or a child of `parent` when given. Throws std::logic_error with no Driver.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // The same, with its Transform replaced by a TTransform (e.g. a UI rect transform).
    template <class TTransform>
    static GameObject* CreateWith(std::string name, Transform* parent = nullptr);

    // First active object with this name in any loaded scene; a name with '/' is a path from
    // a root ("Canvas/Panel/Button"). Null when absent.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    Transform* transform() const { return transform_; }
    Scene scene() const;

    // Adds a component built from `args`. Awake (and OnEnable) run at once when the object is
    // active in the hierarchy, at the end of a scene build or prefab instantiation when one is in
    // progress, or when the object first becomes active. Adding a Transform subclass replaces
    // the object's Transform (handles to the old one then reach the new one).
    template <class T, class... Args> T* AddComponent(Args&&... args);

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // Each component of type T, in order, with no list built. A component `f` adds is visited
    // too; one destroyed on the way is skipped.
    template <class T, class F> void ForEachComponent(F&& f) const;
    // Self first, then children depth-first; inactive objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Self first, then each parent up to the root.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    std::size_t componentCount() const { return components_.size(); }
    Component* GetComponentAt(std::size_t i) const { return components_[i].get(); }

    // Child (any depth via "a/b/c") by name, inactive ones included; null when absent.
    GameObject* FindChild(std::string_view nameOrPath) const;

private:
    friend class World;
    friend class Component;
    friend class Transform;
    friend class SceneSystem;
    friend void DontDestroyOnLoad(GameObject* obj);
    explicit GameObject(std::string name);

    Component* AttachComponent(std::unique_ptr<Component> c);
    Transform* ReplaceTransform(std::unique_ptr<Transform> t);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    World* world_ = nullptr;
    std::size_t worldIndex_ = 0;
    int sceneId_ = 0; // meaningful on roots; children use their root's
    bool destroying_ = false;
};

// A prefab is a factory that builds an object tree and returns its root.
using PrefabFactory = std::function<GameObject*()>;

// Builds the prefab as one batch (Awake runs for every component after the whole tree exists),
// then places the root under `parent` keeping its local position, rotation and scale.
GameObject* Instantiate(const PrefabFactory& prefab, Transform* parent = nullptr);

// Moves a root object (and its children) to the scene that survives scene loads.
void DontDestroyOnLoad(GameObject* obj);

// Every live component of type T on active objects, in creation order (inactive ones too when
// asked).
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T> T* FindObjectOfType(bool includeInactive = false);

} // namespace engine

#include "engine/GameObject.inl"
// Most users of GameObject also walk its Transform.
#include "engine/Transform.h"
