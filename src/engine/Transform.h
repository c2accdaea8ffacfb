#pragma once
// Position, rotation and scale of a GameObject relative to its parent, and the hierarchy
// itself (parent, ordered children). Every GameObject has exactly one Transform.
#include "engine/Component.h"
#include "engine/Math.h"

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
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) { localRotation_ = q; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }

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
    Matrix4 localToWorldMatrix() const;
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

protected:
    // Called on a Transform subclass when it takes over an object's previous Transform.
    virtual void OnAdoptedFrom(const Transform& previous) {}

private:
    friend class GameObject;
    friend class World;
    void NotifyChildrenChanged();
    void NotifyParentChanged();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
};

} // namespace engine
