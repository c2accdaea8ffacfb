/*
 * Creates, finds and moves scene objects by passing the work on to the current Driver's World and
 * SceneSystem. Creation and Instantiate throw without a Driver, while the searches then just come
 * back empty. Lookups by plain name or by tag scan the World's object list, whereas paths start at
 * scene roots and go down through Transform. Scene membership is stored on the root, so code that
 * moves a root between scenes has to keep its id and the scenes' root lists in step.
 */
#include "engine/GameObject.h"

#include "engine/Debug.h"
#include "engine/Driver.h"
#include "engine/SceneSystem.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <stdexcept>

namespace engine {

namespace {
Driver& RequireDriver(const char* what) {
    Driver* d = Driver::Current();
    if (!d)
        throw std::logic_error(std::string(what) + " needs a current engine::Driver");
    return *d;
}

bool Matches(const GameObject* go, std::string_view nameOrPath) {
    return go->name() == nameOrPath;
}
} // namespace

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

// Removes from the back, so components die in the reverse of their order in the list.
GameObject::~GameObject() {
    // Components go before the object so their destructors can still read gameObject().
    while (!components_.empty())
        components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Driver& d = RequireDriver("GameObject::Create");
    return d.world().CreateObject(std::move(name), parent, d.scenes().creationTarget());
}

// Does nothing on a destroyed object or one that no World has taken in.
void GameObject::SetActive(bool active) {
    if (world_ && IsAlive())
        world_->SetActive(this, active);
}

Scene GameObject::scene() const {
    const GameObject* root = this;
    while (root->transform_->parent())
        root = root->transform_->parent()->gameObject();
    return Scene(root->sceneId_);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    return world_->Attach(this, std::move(c));
}

Transform* GameObject::ReplaceTransform(std::unique_ptr<Transform> t) {
    return world_->ReplaceTransform(this, std::move(t));
}

GameObject* GameObject::FindChild(std::string_view nameOrPath) const {
    Transform* t = transform_->Find(nameOrPath);
    return t ? t->gameObject() : nullptr;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    Driver* d = Driver::Current();
    if (!d || nameOrPath.empty())
        return nullptr;
    bool fromRoot = nameOrPath.front() == '/';
    if (fromRoot)
        nameOrPath.remove_prefix(1);
    auto slash = nameOrPath.find('/');
    // A leading slash forces the path route even for one name: "Button" matches an object at any
    // depth, "/Button" only a root.
    if (slash == std::string_view::npos && !fromRoot) {
        for (GameObject* go : d->world().objects())
            if (go->activeInHierarchy() && Matches(go, nameOrPath))
                return go;
        return nullptr;
    }
    // "Canvas/Panel/Button" splits into "Canvas" and "Panel/Button". With no slash left, substr(0,
    // npos) takes the whole name and `rest` stays empty.
    std::string_view first = nameOrPath.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    for (Scene s : d->scenes().loaded()) {
        for (GameObject* root : s.GetRootGameObjects()) {
            if (!Matches(root, first))
                continue;
            GameObject* found = rest.empty() ? root : root->FindChild(rest);
            // An inactive or missing target does not end the search, because another root may have
            // the same name.
            if (found && found->activeInHierarchy())
                return found;
        }
    }
    // Persistent roots are tried last, so an active match in a loaded scene wins.
    if (auto* p = d->scenes().Find(d->scenes().persistentId()))
        for (GameObject* root : p->roots) {
            if (!Matches(root, first))
                continue;
            GameObject* found = rest.empty() ? root : root->FindChild(rest);
            if (found && found->activeInHierarchy())
                return found;
        }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    Driver* d = Driver::Current();
    if (!d)
        return nullptr;
    for (GameObject* go : d->world().objects())
        if (go->activeInHierarchy() && go->CompareTag(tag))
            return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    if (Driver* d = Driver::Current())
        for (GameObject* go : d->world().objects())
            if (go->activeInHierarchy() && go->CompareTag(tag))
                out.push_back(go);
    return out;
}

GameObject* Instantiate(const PrefabFactory& prefab, Transform* parent) {
    Driver& d = RequireDriver("Instantiate");
    if (!prefab) {
        Debug::LogError("Instantiate: the prefab factory is empty");
        return nullptr;
    }
    // The batch opens before the factory runs and closes after parenting, so Awake already sees
    // the final parent. Closing it earlier would run Awake while the tree is still a root.
    d.world().BeginBatch();
    GameObject* root = prefab();
    // The factory may return null or an object already destroyed; neither is parented.
    if (root && parent && root->IsAlive())
        root->transform()->SetParent(parent, false);
    d.world().EndBatch();
    return root;
}

void DontDestroyOnLoad(GameObject* obj) {
    Driver* d = Driver::Current();
    if (!d || !obj || !obj->IsAlive())
        return;
    if (obj->transform()->parent()) {
        Debug::LogWarning("DontDestroyOnLoad only works for root objects ('" + obj->name() +
                          "' has a parent)");
        return;
    }
    int target = d->scenes().persistentId();
    if (obj->sceneId_ == target)
        return;
    // The old id is needed to leave the old scene's root list, so it is overwritten only after the
    // removal. Children need no change, as scene() climbs to the root.
    d->scenes().RemoveRoot(obj->sceneId_, obj);
    obj->sceneId_ = target;
    d->scenes().AddRoot(target, obj);
}

namespace detail {
// Returns a list of the caller's own, so objects created while walking it do not disturb the loop.
std::vector<GameObject*> AllObjects() {
    Driver* d = Driver::Current();
    return d ? d->world().objects() : std::vector<GameObject*>{};
}
std::size_t ChildCount(const GameObject* go) {
    return go->transform()->childCount();
}
GameObject* ChildAt(const GameObject* go, std::size_t i) {
    return go->transform()->GetChild(i)->gameObject();
}
GameObject* ParentOf(const GameObject* go) {
    Transform* p = go->transform()->parent();
    return p ? p->gameObject() : nullptr;
}
} // namespace detail

} // namespace engine
