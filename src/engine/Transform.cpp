/*
 * Keeps the parent/child tree and converts between local and world space. World setters translate
 * their value through the parent and store it as a local one; a changed value then goes through
 * Moved, which marks cached matrices stale and reports interface changes. Reparenting first
 * checks, then relinks, then restores the world pose, and only then notifies components, so
 * callbacks see a finished hierarchy. Roots have no parent list to sit in, so their order lives in
 * the scene's list, reached through the current Driver.
 */
#include "engine/Transform.h"

#include "engine/Debug.h"
#include "engine/Driver.h"
#include "engine/GameObject.h"
#include "engine/SceneSystem.h"
#include "engine/UiChanges.h"
#include "engine/World.h"

#include <algorithm>

namespace engine {

Transform::Transform() = default;
Transform::~Transform() = default;

namespace {
SceneSystem* Scenes(const Transform*) {
    Driver* d = Driver::Current();
    return d ? &d->scenes() : nullptr;
}

// Works on a snapshot because fn may add or remove components. Those gone before their turn are
// skipped, and those added meanwhile are not visited.
void ForEachComponentOf(GameObject* go, void (*fn)(Component*)) {
    std::vector<Ref<Component>> comps;
    for (std::size_t i = 0; i < go->componentCount(); ++i)
        comps.emplace_back(go->GetComponentAt(i));
    for (auto& c : comps)
        if (c)
            fn(c.get());
}
} // namespace

void Transform::InvalidateSubtree() {
    // A stale transform's subtree is stale already (a read freshens the ancestors first).
    if (worldDirty_)
        return;
    // Several writes in a row without a read walk the subtree once; the later ones stop at the
    // flag above.
    worldDirty_ = true;
    for (Transform* c : children_)
        c->InvalidateSubtree();
}

bool Transform::HasRectBelow() const {
    for (const Transform* c : children_)
        if (c->isRect_ || c->HasRectBelow())
            return true;
    return false;
}

void Transform::Moved() {
    InvalidateSubtree();
    // Only rects are laid out and hit; a plain transform moves the interface only through
    // rects below it (a canvas under a plain parent).
    if (isRect_ || HasRectBelow())
        uichanges::Bump();
}

// Asking the parent for its matrix refreshes stale ancestors first, which keeps the rule that a
// fresh transform never sits below a stale one. InvalidateSubtree depends on that rule for its
// early return.
const Matrix4& Transform::RecomputeWorld() const {
    // Same product as parent world * local, so the cached value equals the uncached one.
    world_ = parent_ ? parent_->localToWorldMatrix() * localMatrix() : localMatrix();
    worldDirty_ = false;
    static std::uint64_t versions = 0;
    // The counter is shared by all transforms, so a cache that compares versions also notices when
    // it is pointed at a different transform.
    worldVersion_ = ++versions;
    return world_;
}

void Transform::NotifyChildrenChanged() {
    if (!gameObject() || !IsAlive())
        return;
    struct Call {
        static void Run(Component* c) {
            if (c->awoken_ && !c->destroyCalled_)
                c->OnTransformChildrenChanged();
        }
    };
    ForEachComponentOf(gameObject(), &Call::Run);
}

// Collects the whole subtree before the first callback runs, so callbacks may rearrange the
// hierarchy without disturbing the walk.
void Transform::NotifyParentChanged() {
    std::vector<Ref<GameObject>> tree;
    std::vector<Transform*> stack{this};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        tree.emplace_back(t->gameObject());
        // Pushed in reverse so the first child is popped first. With children A and B, and C under
        // A, the order is this, A, C, B.
        for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it)
            stack.push_back(*it);
    }
    struct Call {
        static void Run(Component* c) {
            if (c->awoken_ && !c->destroyCalled_)
                c->OnTransformParentChanged();
        }
    };
    for (auto& go : tree)
        if (go)
            ForEachComponentOf(go.get(), &Call::Run);
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = gameObject();
    if (!go || !IsAlive() || go->destroying_)
        return false;
    // Already in place counts as success, with no move and no notification.
    if (newParent == parent_)
        return true;
    if (newParent) {
        if (!newParent->IsAlive() || newParent->gameObject()->destroying_) {
            Debug::LogError("SetParent: the new parent of '" + go->name() + "' is being destroyed");
            return false;
        }
        // IsChildOf is true for the transform itself too, so this one test covers both kinds of
        // cycle.
        if (newParent->IsChildOf(this)) {
            Debug::LogError("SetParent: '" + go->name() +
                            "' can't become a child of itself or of " + "its own descendant");
            return false;
        }
        if (newParent->gameObject()->world_ != go->world_)
            return false;
    }
    // Read before relinking, because these values are computed through the old parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    int sceneId = go->scene().handle();

    Transform* oldParent = parent_;
    SceneSystem* scenes = Scenes(this);
    if (oldParent) {
        auto& sib = oldParent->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else if (scenes) {
        scenes->RemoveRoot(go->sceneId_, go);
    }
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
    } else {
        // A new root is filed under the scene it belonged to before the move.
        go->sceneId_ = sceneId;
        if (scenes)
            scenes->AddRoot(sceneId, go);
    }
    Moved();
    uichanges::Bump(); // the old parent's side may hold an interface too

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // A zero parent scale can't be undone, so the world value is stored as it is. Otherwise a
        // world scale of 2 under a parent scale of 4 gives a local 0.5.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }

    // The notifications run component code that may destroy this object, so self is tested before
    // the later steps use it.
    Ref<Transform> self(this);
    if (oldParent && oldParent->IsAlive())
        oldParent->NotifyChildrenChanged();
    if (newParent && newParent->IsAlive())
        newParent->NotifyChildrenChanged();
    if (self)
        NotifyParentChanged();
    if (self && go->world_)
        go->world_->RefreshActivation(go);
    return true;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    // A root is looked up in its scene's list; without a Driver or a listing the answer is 0.
    SceneSystem* scenes = Scenes(this);
    if (!scenes || !gameObject())
        return 0;
    if (auto* s = scenes->Find(gameObject()->sceneId_)) {
        auto it = std::find(s->roots.begin(), s->roots.end(), gameObject());
        if (it != s->roots.end())
            return static_cast<int>(it - s->roots.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find(sib.begin(), sib.end(), this);
        if (it == sib.end())
            return;
        sib.erase(it);
        int n = static_cast<int>(sib.size());
        // Clamped after the removal, so index is the final position: moving A to 2 in A, B, C
        // gives B, C, A.
        index = index < 0 ? 0 : (index > n ? n : index);
        sib.insert(sib.begin() + index, this);
        uichanges::Bump(); // drawing and hit order follow sibling order
        parent_->NotifyChildrenChanged();
        return;
    }
    SceneSystem* scenes = Scenes(this);
    if (!scenes || !gameObject())
        return;
    if (auto* s = scenes->Find(gameObject()->sceneId_)) {
        auto& roots = s->roots;
        auto it = std::find(roots.begin(), roots.end(), gameObject());
        if (it == roots.end())
            return;
        roots.erase(it);
        int n = static_cast<int>(roots.size());
        index = index < 0 ? 0 : (index > n ? n : index);
        roots.insert(roots.begin() + index, gameObject());
        uichanges::Bump();
    }
}

void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}
void Transform::SetAsLastSibling() {
    // Any index beyond the end works, as SetSiblingIndex clamps it.
    SetSiblingIndex(1 << 30);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor)
            return true;
    return false;
}

// Empty parts are skipped, so "/a//b" means "a/b". Each step takes the first child with a matching
// name and never backtracks: if two children are called "a" and only the second has a "b", "a/b"
// finds nothing.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty())
            continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next)
            return nullptr;
        cur = next;
    }
    // A path without any name yields null, not this transform.
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

void Transform::DetachChildren() {
    // SetParent erases from children_, so the loop needs its own copy. The refs cover children
    // destroyed by callbacks along the way.
    std::vector<Ref<Transform>> kids(children_.begin(), children_.end());
    for (auto& k : kids)
        if (k)
            k->SetParent(nullptr, true);
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion q) {
    // Removes the parent's turn from the left: a world turn of 120 degrees about y under a parent
    // turned 90 about y leaves a local 30.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_)
        s = Vector3::Scale(s, t->localScale_);
    return s;
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
    // A local delta is turned but not scaled, so its length is in world units whatever the
    // parents' scale.
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(Vector3 e, bool worldSpace) {
    // World turns multiply on the left and local ones on the right. Normalizing keeps rounding
    // errors from building up over many small turns.
    Quaternion q = Quaternion::Euler(e);
    if (worldSpace)
        SetRotation(Quaternion::Normalize(q * rotation()));
    else
        SetLocalRotation(Quaternion::Normalize(localRotation_ * q));
}

} // namespace engine
