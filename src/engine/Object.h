#pragma once
// Base of everything the engine owns (game objects and components). The engine owns the
// memory; code keeps Ref<T> handles, which read as null once the object is destroyed.
#include <cstdint>
#include <memory>

namespace engine {

class Object;

// Shared between an object and every handle to it; the engine clears `object` when the
// object is destroyed, so handles never see freed memory.
struct LifeBlock {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique per process, never reused.
    std::uint64_t GetInstanceID() const { return instanceId_; }
    const std::shared_ptr<LifeBlock>& lifeBlock() const { return life_; }
    // True between creation and the moment the engine actually destroys the object (a deferred
    // Destroy keeps it alive until the end of the frame).
    bool IsAlive() const { return life_->object != nullptr; }
    // True once Destroy has been asked for (the object may still be alive until frame end).
    bool IsDestroyRequested() const { return destroyRequested_; }

private:
    friend class GameObject;
    friend class World;
    std::shared_ptr<LifeBlock> life_;
    std::uint64_t instanceId_;
    bool destroyRequested_ = false;
};

// Deferred destruction: the object (with its children) or component is destroyed at the end
// of the current frame, or `delaySeconds` of game time later. OnDestroy runs for each.
void Destroy(Object* obj, float delaySeconds = 0.0f);
// Destroys now (OnDisable/OnDestroy run before this returns).
void DestroyImmediate(Object* obj);

} // namespace engine
