#pragma once
// Position, rotation and scale of a GameObject relative to its parent, and the hierarchy
// itself (parent, ordered children). Every GameObject has exactly one Transform.
//
// The local-to-world matrix is cached: a change of a local value or of the parent marks the
// transform and its subtree stale, and the next read recomputes from the nearest fresh ancestor,
// with the same arithmetic as the uncached product, so readers see identical values. Writes that
// change nothing leave the cache (and the interface's layout) alone.
#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class Transform : public Component {
public:
    Transform();
    ~Transform() override;

    // --- hierarchy ---
    Transform* parent() const { return parent_; }
    // `worldPositionStays` keeps the world position/rotation/scale by adjusting the local ones.
    // Refuses (returns false) to parent under itself or a descendant, or across worlds.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    std::size_t childCount() const { return children_.size(); }
    Transform* GetChild(std::size_t index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Index among the parent's children (or among the scene's roots for a root).
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index); // clamped to the valid range
    void SetAsFirstSibling();
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const; // true for itself too
    // Child by name, or by path "a/b/c" relative to this transform; inactive ones included.
    Transform* Find(std::string_view nameOrPath) const;
    void DetachChildren();

    // --- local space ---
    // Setters store the value; only a different one marks anything stale.
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { Store(localPosition_, p); }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) { Store(localRotation_, q); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { Store(localScale_, s); }

    // --- world space ---
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    // World scale, approximated as the product of the local scales (exact without rotations).
    Vector3 lossyScale() const;

    Matrix4 localMatrix() const {
        return Matrix4::TRS(localPosition_, localRotation_, localScale_);
    }
    const Matrix4& localToWorldMatrix() const { return worldDirty_ ? RecomputeWorld() : world_; }
    // A number that changes whenever the world matrix may have (each recomputation takes a
    // new one), for caches of what follows from it.
    std::uint64_t worldVersion() const {
        localToWorldMatrix();
        return worldVersion_;
    }
    Matrix4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const {
        return worldToLocalMatrix().MultiplyPoint3x4(p);
    }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const {
        return Quaternion::Inverse(rotation()) * d;
    }

    void Translate(Vector3 delta, bool worldSpace = false);
    void Rotate(Vector3 eulerDegrees, bool worldSpace = false);

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    // True for interface rect transforms (a cheap test in place of a cast).
    bool isRect() const { return isRect_; }

protected:
    // Called on a Transform subclass when it takes over an object's previous Transform.
    virtual void OnAdoptedFrom(const Transform& previous) {}
    explicit Transform(bool isRect) : isRect_(isRect) {}
    // After a change that moves this transform or its subtree: stale matrices below, and a
    // changed interface when it sits in one.
    void Moved();

private:
    friend class GameObject;
    friend class World;
    void NotifyChildrenChanged();
    void NotifyParentChanged();
    const Matrix4& RecomputeWorld() const;
    void InvalidateSubtree();
    bool HasRectBelow() const;
    template <class V> void Store(V& field, V value) {
        const bool changed = !(value == field);
        field = value;
        if (changed)
            Moved();
    }

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    bool isRect_ = false;
    mutable bool worldDirty_ = true; // a stale transform's whole subtree is stale too
    mutable Matrix4 world_;
    mutable std::uint64_t worldVersion_ = 0;
};

} // namespace engine
