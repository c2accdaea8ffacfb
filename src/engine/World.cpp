/*
 * Keeps a Driver's objects in owned_ and takes their components through awake, enable, start,
 * update and destroy. Creation and activation lead to Wake, which registers a component for
 * updates and goes on to Enable, which queues it for RunStarts; the update loops skip whatever is
 * not started and enabled. Hooks can create or destroy objects at will, so walks over trees and
 * queues hold LifeBlock handles and test them again before use. Destruction runs the hooks, clears
 * the handles and parks the memory in graveyard_, which Collect frees once no hook loop is
 * running.
 */
#include "engine/World.h"

#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/Driver.h"
#include "engine/FrameHooks.h"
#include "engine/GameObject.h"
#include "engine/SceneSystem.h"
#include "engine/Transform.h"
#include "engine/UiChanges.h"

#include <algorithm>
#include <typeinfo>

namespace engine {

namespace {
// Marks a component that is not in updatables_; no real index gets this large.
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

// Destruction sets the block's object to null while holders still share the block itself, so a
// handle can be tested even after the object's memory is freed.
bool Alive(const std::shared_ptr<LifeBlock>& b) {
    return b && b->object;
}

// Hooks may add or remove components, so walk a snapshot of handles.
std::vector<std::shared_ptr<LifeBlock>> ComponentHandles(const GameObject* go) {
    std::vector<std::shared_ptr<LifeBlock>> out;
    out.reserve(go->componentCount());
    for (std::size_t i = 0; i < go->componentCount(); ++i)
        if (Component* c = go->GetComponentAt(i))
            out.push_back(c->lifeBlock());
    return out;
}
} // namespace

World::World(Driver& driver) : driver_(driver) {}

World::~World() {
    // The hooks run here, while the lists and the Driver reference still exist; only then is the
    // parked memory freed.
    DestroyAll();
    graveyard_.clear();
}

GameObject* World::CreateObject(std::string name, Transform* parent, int sceneId) {
    // A parent that belongs to another World is refused like a dead one, and the new object
    // becomes a root of sceneId instead.
    if (parent && (!parent->IsAlive() || parent->gameObject()->world_ != this)) {
        Debug::LogError("GameObject '" + name + "': parent is gone; created as a root object");
        parent = nullptr;
    }
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    go->world_ = this;
    // The slot in owned_, taken before the push, lets Release find the object without a search.
    go->worldIndex_ = owned_.size();
    owned_.push_back(std::move(owned));
    ++liveObjects_;

    // Placed by hand rather than through Attach, because Attach would wake it before the parent
    // link and the activity flag below are set.
    auto t = std::make_unique<Transform>();
    t->gameObject_ = go;
    go->transform_ = t.get();
    go->components_.push_back(std::move(t));

    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
        go->activeInHierarchy_ = go->activeSelf_ && parent->gameObject()->activeInHierarchy_;
    } else {
        go->sceneId_ = sceneId;
        driver_.scenes().AddRoot(sceneId, go);
        go->activeInHierarchy_ = go->activeSelf_;
    }
    uichanges::Bump();
    // Wake reads activeInHierarchy_, and Awake may look at the hierarchy, so both must be complete
    // by now.
    Wake(go->transform_);
    if (parent)
        parent->NotifyChildrenChanged();
    return go;
}

// The component joins the list before Wake, so its own Awake can already find it on the object. In
// a batch or on an inactive object the hooks come later.
Component* World::Attach(GameObject* go, std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = go;
    go->components_.push_back(std::move(c));
    uichanges::Bump();
    Wake(raw);
    return raw;
}

// Swaps the object's Transform for another one in place: local values, parent, children, sibling
// position and handles carry over. The old one leaves without OnDisable or OnDestroy, while the
// new one is woken like a fresh component.
Transform* World::ReplaceTransform(GameObject* go, std::unique_ptr<Transform> t) {
    Transform* old = go->transform_;
    Transform* nt = t.get();
    nt->gameObject_ = go;
    nt->localPosition_ = old->localPosition_;
    nt->localRotation_ = old->localRotation_;
    nt->localScale_ = old->localScale_;
    nt->parent_ = old->parent_;
    nt->children_ = std::move(old->children_);
    old->children_.clear();
    for (Transform* child : nt->children_) {
        child->parent_ = nt;
        child->InvalidateSubtree();
    }
    uichanges::Bump();
    if (nt->parent_)
        std::replace(nt->parent_->children_.begin(), nt->parent_->children_.end(), old, nt);

    // Handles to the old Transform now reach the new one.
    nt->life_ = old->life_;
    nt->life_->object = nt;
    old->life_ = std::make_shared<LifeBlock>();

    Unregister(old);
    old->StopAllCoroutines();
    // Makes Wake and Enable refuse the old Transform from now on.
    old->destroyCalled_ = true;
    auto it = std::find_if(go->components_.begin(), go->components_.end(),
                           [old](const std::unique_ptr<Component>& c) { return c.get() == old; });
    // The old Transform must move to the graveyard before its slot is overwritten; otherwise the
    // assignment would delete it while OnAdoptedFrom still needs it.
    graveyard_.push_back(std::move(*it));
    *it = std::move(t);
    go->transform_ = nt;
    nt->OnAdoptedFrom(*old);
    Wake(nt);
    return nt;
}

// Batches nest, so each call needs its own EndBatch.
void World::BeginBatch() {
    ++batchDepth_;
}

void World::EndBatch() {
    // At depth 2 the first call only lowers the count to 1 and the second does the waking. A call
    // without an open batch does nothing.
    if (batchDepth_ == 0 || --batchDepth_ > 0)
        return;
    while (!batchPending_.empty()) {
        std::vector<std::shared_ptr<LifeBlock>> pending;
        // The swap leaves pending untouched when a hook opens a batch of its own and queues more
        // components.
        pending.swap(batchPending_);
        for (auto& b : pending)
            if (Alive(b)) {
                auto* c = static_cast<Component*>(b->object);
                if (!c->awoken_ && !c->destroyCalled_)
                    Wake(c);
            }
    }
}

void World::Register(Component* c) {
    // Engine classes with no per-frame work stay out of the frame loop.
    if (c->updateSlot_ != kNoSlot || detail::WithoutFrameHooks(typeid(*c)))
        return;
    c->updateSlot_ = updatables_.size();
    updatables_.push_back(c);
}

// Empties the slot instead of erasing it, so the index loops over updatables_ keep their place
// when a hook removes a component. Collect closes the gap later.
void World::Unregister(Component* c) {
    if (c->updateSlot_ != kNoSlot && c->updateSlot_ < updatables_.size() &&
        updatables_[c->updateSlot_] == c) {
        updatables_[c->updateSlot_] = nullptr;
        needsCompact_ = true;
    }
    c->updateSlot_ = kNoSlot;
}

void World::Wake(Component* c) {
    if (c->awoken_ || c->destroyCalled_)
        return;
    // Only the handle is queued, as the component may be destroyed before the batch ends.
    if (batchDepth_ > 0) {
        batchPending_.push_back(c->lifeBlock());
        return;
    }
    if (!c->gameObject_->activeInHierarchy_)
        return; // woken on first activation
    // Held across the hook because Awake may destroy its own component; after that, c may be read
    // only if the handle is still alive.
    auto life = c->lifeBlock();
    // Set before the hook, so a call back into Wake from Awake cannot run Awake twice.
    c->awoken_ = true;
    Register(c);
    c->Awake();
    if (!Alive(life) || c->destroyCalled_)
        return;
    Enable(c);
}

// Checks all conditions for OnEnable itself, so callers may ask at any time: a component switched
// on under an inactive object simply waits for ActivateTree.
void World::Enable(Component* c) {
    if (c->enableCalled_ || !c->awoken_ || !c->enabled_ || c->destroyCalled_ ||
        !c->gameObject_->activeInHierarchy_)
        return;
    auto life = c->lifeBlock();
    // Set before the hook, so that a component switching itself off in OnEnable gets its matching
    // OnDisable.
    c->enableCalled_ = true;
    c->OnEnable();
    if (!Alive(life))
        return;
    // OnEnable may have switched the component off again, hence the second look at enableCalled_.
    // startQueued_ keeps an off-and-on before the first Start from queueing it twice.
    if (!c->started_ && !c->startQueued_ && c->enableCalled_) {
        c->startQueued_ = true;
        startQueue_.push_back(life);
    }
}

void World::Disable(Component* c) {
    if (!c->enableCalled_)
        return;
    // Cleared first, so a nested Disable from the hook returns at once and OnDisable runs once per
    // OnEnable.
    c->enableCalled_ = false;
    c->OnDisable();
}

void World::SetActive(GameObject* go, bool active) {
    if (go->activeSelf_ == active || go->destroying_)
        return;
    go->activeSelf_ = active;
    RefreshActivation(go);
}

void World::RefreshActivation(GameObject* go) {
    Transform* parent = go->transform_->parent_;
    // An object with activeSelf_ true under an inactive parent gives false. If the result equals
    // the stored flag, nothing below can change on its account and the hooks are left alone.
    bool now = go->activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
    if (now == go->activeInHierarchy_)
        return;
    uichanges::Bump();
    if (now)
        ActivateTree(go);
    else
        DeactivateTree(go);
}

// Objects below `go` whose activeInHierarchy follows go's (children inactive by themselves
// keep their subtree out).
static void CollectFollowing(GameObject* go, std::vector<std::shared_ptr<LifeBlock>>& out) {
    out.push_back(go->lifeBlock());
    for (Transform* child : go->transform()->children())
        if (child->gameObject()->activeSelf())
            CollectFollowing(child->gameObject(), out);
}

// Sets the flags of the whole subtree before the first hook, so that a hook sees a consistent
// tree. The flag pass needs no Alive test because no hook has run yet.
void World::ActivateTree(GameObject* go) {
    std::vector<std::shared_ptr<LifeBlock>> objs;
    CollectFollowing(go, objs);
    for (auto& b : objs)
        static_cast<GameObject*>(b->object)->activeInHierarchy_ = true;
    for (auto& b : objs) {
        if (!Alive(b))
            continue;
        auto* o = static_cast<GameObject*>(b->object);
        for (auto& cb : ComponentHandles(o)) {
            // A hook may have switched the object off again; its remaining components are then
            // passed over.
            if (!Alive(cb) || !o->activeInHierarchy_)
                continue;
            auto* c = static_cast<Component*>(cb->object);
            // Components created while the object was inactive have not had Awake yet, and Wake
            // goes on to Enable by itself.
            if (!c->awoken_)
                Wake(c);
            else
                Enable(c);
        }
    }
}

// Mirrors ActivateTree: all flags first, then the hooks.
void World::DeactivateTree(GameObject* go) {
    std::vector<std::shared_ptr<LifeBlock>> objs;
    CollectFollowing(go, objs);
    for (auto& b : objs)
        static_cast<GameObject*>(b->object)->activeInHierarchy_ = false;
    for (auto& b : objs) {
        if (!Alive(b))
            continue;
        auto* o = static_cast<GameObject*>(b->object);
        for (auto& cb : ComponentHandles(o)) {
            if (!Alive(cb))
                continue;
            auto* c = static_cast<Component*>(cb->object);
            // Done for disabled components too, and even if a hook has just switched the object
            // back on; only OnDisable depends on the object still being inactive. SetEnabled makes
            // no such call.
            c->StopAllCoroutines();
            if (!o->activeInHierarchy_)
                Disable(c);
        }
    }
}

void World::SetEnabled(Component* c, bool enabled) {
    if (c->enabled_ == enabled)
        return;
    // Stored before Enable runs, which refuses a component whose enabled_ is false.
    c->enabled_ = enabled;
    uichanges::Bump();
    if (enabled)
        Enable(c);
    else
        Disable(c);
}

void World::RequestDestroy(Object* obj, std::int64_t delayFlicks) {
    if (auto* t = dynamic_cast<Transform*>(obj)) {
        (void)t;
        Debug::LogError("Destroying a Transform is not allowed; destroy its GameObject instead");
        return;
    }
    obj->destroyRequested_ = true;
    // A delay of 0 or less gives -1, due at the next ProcessDestroys. At time 1000 a delay of 500
    // gives 1500, in game time.
    std::int64_t due = delayFlicks > 0 ? driver_.clock().timeFlicks() + delayFlicks : -1;
    destroyQueue_.push_back({obj->lifeBlock(), due});
}

void World::DestroyNow(Object* obj) {
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        DestroyTree(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError(
                "Destroying a Transform is not allowed; destroy its GameObject instead");
            return;
        }
        DestroyComponent(c);
    }
}

// Lists a parent ahead of its children, which gives DestroyTree its hook order.
void World::CollectTree(GameObject* go, std::vector<GameObject*>& out) const {
    out.push_back(go);
    for (Transform* child : go->transform_->children_)
        CollectTree(child->gameObject(), out);
}

void World::DestroyComponent(Component* c) {
    if (c->destroyCalled_ || !c->IsAlive())
        return;
    auto life = c->lifeBlock();
    // Set before any hook, so a hook that destroys the same component again gets no further than
    // the test above, and Enable refuses to revive it.
    c->destroyCalled_ = true;
    uichanges::Bump();
    c->StopAllCoroutines();
    Disable(c);
    // A component that was never woken gets no OnDestroy.
    if (c->awoken_ && Alive(life))
        c->OnDestroy();
    // A hook may have destroyed the whole object, in which case DestroyTree has already done the
    // steps below.
    if (!Alive(life))
        return;
    c->StopAllCoroutines(); // OnDestroy may have started one
    Unregister(c);
    GameObject* go = c->gameObject_;
    // Looked up only now, since the hooks may have added or removed components.
    auto it = std::find_if(go->components_.begin(), go->components_.end(),
                           [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    // From here on handles report the component as gone, though its memory stays until Collect.
    life->object = nullptr;
    if (it != go->components_.end()) {
        graveyard_.push_back(std::move(*it));
        go->components_.erase(it);
    }
}

void World::DestroyTree(GameObject* root) {
    if (root->destroying_ || !root->IsAlive())
        return;
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    std::vector<std::shared_ptr<LifeBlock>> blocks;
    for (GameObject* go : tree) {
        // The whole tree is marked before the first hook, so a nested destroy or SetActive on any
        // of these objects does nothing.
        go->destroying_ = true;
        blocks.push_back(go->lifeBlock());
    }
    uichanges::Bump();
    // OnDisable for the whole tree, then OnDestroy, parents before children.
    for (auto& b : blocks) {
        if (!Alive(b))
            continue;
        auto* go = static_cast<GameObject*>(b->object);
        // Keeps Enable from switching components back on while the tree goes down.
        go->activeInHierarchy_ = false;
        for (auto& cb : ComponentHandles(go))
            if (Alive(cb)) {
                auto* c = static_cast<Component*>(cb->object);
                c->StopAllCoroutines();
                Disable(c);
            }
    }
    for (auto& b : blocks) {
        if (!Alive(b))
            continue;
        auto* go = static_cast<GameObject*>(b->object);
        for (auto& cb : ComponentHandles(go))
            if (Alive(cb)) {
                auto* c = static_cast<Component*>(cb->object);
                // Already set if this component's own destruction set off the tree's, so OnDestroy
                // is not run twice.
                if (c->destroyCalled_)
                    continue;
                c->destroyCalled_ = true;
                if (c->awoken_)
                    c->OnDestroy();
            }
    }
    // A hook may have destroyed an ancestor, which takes this tree with it.
    if (!Alive(blocks.front()))
        return;

    // Detach the root, then free the whole tree (including anything hooks added under it).
    Transform* parent = root->transform_->parent_;
    if (parent) {
        auto& sib = parent->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), root->transform_), sib.end());
        root->transform_->parent_ = nullptr;
    } else {
        driver_.scenes().RemoveRoot(root->sceneId_, root);
    }
    tree.clear();
    CollectTree(root, tree);
    for (GameObject* go : tree)
        for (auto& c : go->components_) {
            c->StopAllCoroutines();
            c->destroyCalled_ = true;
            Unregister(c.get());
            c->life_->object = nullptr;
        }
    for (GameObject* go : tree) {
        go->life_->object = nullptr;
        go->destroying_ = true;
        go->activeInHierarchy_ = false;
    }
    // Children are released with their root (the root's object owns nothing of them, but all
    // of them leave owned_ here).
    for (GameObject* go : tree)
        Release(go);
    if (parent && parent->IsAlive())
        parent->NotifyChildrenChanged();
}

void World::Release(GameObject* go) {
    // The move below leaves null in the slot, so a second release finds no match and liveObjects_
    // is lowered once per object.
    if (go->worldIndex_ < owned_.size() && owned_[go->worldIndex_].get() == go) {
        graveyard_.push_back(std::move(owned_[go->worldIndex_]));
        needsCompact_ = true;
        --liveObjects_;
    }
}

void World::DestroyScene(int sceneId) {
    SceneSystem::SceneData* s = driver_.scenes().Find(sceneId);
    if (!s)
        return;
    // Hooks may add new roots to the scene, so it is searched again until empty; the limit of 64
    // rounds ends the loop if hooks keep creating objects.
    for (int guard = 0; guard < 64 && !s->roots.empty(); ++guard) {
        // A copy is needed because DestroyTree takes each root out of s->roots.
        std::vector<std::shared_ptr<LifeBlock>> roots;
        for (GameObject* go : s->roots)
            roots.push_back(go->lifeBlock());
        for (auto& b : roots)
            if (Alive(b))
                DestroyTree(static_cast<GameObject*>(b->object));
    }
}

void World::DestroyAll() {
    // Works like DestroyScene, but finds roots by their missing parent and so covers all scenes.
    for (int guard = 0; guard < 64 && liveObjects_ > 0; ++guard) {
        std::vector<std::shared_ptr<LifeBlock>> roots;
        for (auto& go : owned_)
            if (go && go->IsAlive() && !go->transform_->parent_)
                roots.push_back(go->lifeBlock());
        for (auto& b : roots)
            if (Alive(b))
                DestroyTree(static_cast<GameObject*>(b->object));
    }
    destroyQueue_.clear();
    startQueue_.clear();
    batchPending_.clear();
}

void World::RunStarts() {
    // While this is above zero Collect returns at once, so the memory of a component destroyed in
    // its own hook outlasts the call.
    ++iterating_;
    // Start may queue further components; the size is read anew each round, so they start in this
    // same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        // Copied, not referenced, because a push from Start can move the queue's storage.
        std::shared_ptr<LifeBlock> b = startQueue_[i];
        if (!Alive(b))
            continue;
        auto* c = static_cast<Component*>(b->object);
        c->startQueued_ = false;
        if (c->started_ || !c->enableCalled_ || c->destroyCalled_)
            continue; // queued again by its next OnEnable
        c->started_ = true;
        c->Start();
    }
    startQueue_.clear();
    --iterating_;
}

void World::RunUpdates() {
    ++iterating_;
    // Components registered by an Update are reached in the same loop but skipped until RunStarts
    // has set started_.
    for (std::size_t i = 0; i < updatables_.size(); ++i) {
        Component* c = updatables_[i];
        if (c && c->started_ && c->enableCalled_)
            c->Update();
    }
    --iterating_;
}

void World::RunLateUpdates() {
    ++iterating_;
    for (std::size_t i = 0; i < updatables_.size(); ++i) {
        Component* c = updatables_[i];
        if (c && c->started_ && c->enableCalled_)
            c->LateUpdate();
    }
    --iterating_;
}

void World::ProcessDestroys() {
    const std::int64_t now = driver_.clock().timeFlicks();
    // Hooks may ask for more destroys; those due now go in the same pass.
    for (int guard = 0; guard < 64; ++guard) {
        std::vector<PendingDestroy> due;
        // Moves entries to keep to the front, in order. With now at 1000, one due at 1500 stays,
        // while those due at 1000 or marked -1 go, as do entries whose object is already gone.
        auto keep = std::stable_partition(
            destroyQueue_.begin(), destroyQueue_.end(), [now](const PendingDestroy& p) {
                return p.dueFlicks >= 0 && p.dueFlicks > now && Alive(p.block);
            });
        for (auto it = keep; it != destroyQueue_.end(); ++it)
            due.push_back(std::move(*it));
        // The due entries leave the queue before any hook runs, since hooks may push new ones onto
        // it.
        destroyQueue_.erase(keep, destroyQueue_.end());
        if (due.empty())
            break;
        for (auto& p : due)
            if (Alive(p.block))
                DestroyNow(p.block->object);
    }
}

void World::Collect() {
    if (iterating_ > 0)
        return;
    graveyard_.clear();
    if (!needsCompact_)
        return;
    // Closes the gaps without changing the order: A, null, B becomes A, B, and B's worldIndex_
    // drops from 2 to 1. Stored indices must change with the slots, or Release and Unregister
    // would miss their entries.
    std::size_t w = 0;
    for (std::size_t r = 0; r < owned_.size(); ++r)
        if (owned_[r]) {
            owned_[r]->worldIndex_ = w;
            if (w != r)
                owned_[w] = std::move(owned_[r]);
            ++w;
        }
    owned_.resize(w);
    w = 0;
    for (std::size_t r = 0; r < updatables_.size(); ++r)
        if (Component* c = updatables_[r]) {
            c->updateSlot_ = w;
            updatables_[w++] = c;
        }
    updatables_.resize(w);
    needsCompact_ = false;
}

void World::ApplicationPause(bool paused) {
    ++iterating_;
    for (std::size_t i = 0; i < updatables_.size(); ++i) {
        Component* c = updatables_[i];
        // started_ is not asked for, so a component enabled but still waiting for Start hears of
        // the pause too.
        if (c && c->enableCalled_)
            c->OnApplicationPause(paused);
    }
    --iterating_;
}

std::vector<GameObject*> World::objects() const {
    std::vector<GameObject*> out;
    out.reserve(liveObjects_);
    // Released slots stay null until Collect, hence the test.
    for (auto& go : owned_)
        if (go && go->IsAlive())
            out.push_back(go.get());
    return out;
}

} // namespace engine
