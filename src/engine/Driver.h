#pragma once
// Owns one running engine: the clock, the objects and scenes, routines, tweens, frame hooks and
// services. Constructing a Driver makes it current (static facades such as Time, SceneManager,
// Destroy and GameObject::Create use the current one); destroying it destroys all objects
// (OnDisable/OnDestroy run) and clears it.
//
// One Step(dt) is one frame:
//   Input hooks -> Start (for components not yet started) -> Update -> PostUpdate hooks ->
//   routines resumed -> main-thread queue drained -> LateUpdate -> PostLateUpdate hooks ->
//   tweens -> end of frame (EndOfFrame waits, EndOfFrame hooks, deferred destroys, pending
//   scene loads) -> Render hooks
#include "engine/Time.h"

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class World;
class SceneSystem;
class RoutineScheduler;
class TweenManager;

enum class FramePhase { Input, PostUpdate, PostLateUpdate, EndOfFrame, Render };

using HookId = std::uint64_t;

class Driver {
public:
    Driver();
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // The current Driver, or null.
    static Driver* Current();
    // Makes this Driver current (the newest one is current after construction).
    void MakeCurrent();

    // One frame: `dt` seconds of unscaled time (scaled by timeScale for game time) and `realDt`
    // seconds of real time (defaults to dt).
    void Step(double dt);
    void Step(double dt, double realDt);
    // `frames` frames of `dt` each.
    void Run(int frames, double dt);

    // Registers a per-frame system for a phase; hooks of a phase run in `order`, then in the
    // order they were added. Remove with RemoveHook (safe inside a hook).
    HookId AddHook(FramePhase phase, std::function<void()> fn, int order = 0);
    bool RemoveHook(HookId id);

    // Thread-safe: `fn` runs on the main thread in the next frame, before LateUpdate.
    void PostToMainThread(std::function<void()> fn);

    // Tells every enabled component on an active object about app pause / resume.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }

    // Services: one instance per type, created on first use when default constructible, or
    // installed by the owner (service<T>() throws std::logic_error for a missing one that can't
    // be default constructed). Destroyed with the Driver (after the objects, newest first).
    template <class T> T& service();
    template <class T> T* FindService() const;
    template <class T> T& SetService(std::unique_ptr<T> instance);

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    World& world() { return *world_; }
    SceneSystem& scenes() { return *scenes_; }
    RoutineScheduler& routines() { return *routines_; }
    TweenManager& tweens() { return *tweens_; }
    // True from the clock advance to the end-of-frame phase of a Step.
    bool inFrame() const { return inFrame_; }

private:
    struct Hook {
        HookId id;
        FramePhase phase;
        int order;
        std::function<void()> fn;
    };
    struct ServiceSlot {
        std::size_t key;
        std::shared_ptr<void> instance;
    };
    void RunHooks(FramePhase phase);
    void DrainMainThreadQueue();
    // Services by a dense key per type (see ServiceKey): a lookup is an index, as the engine
    // asks for its services many times a frame.
    void* FindServiceRaw(std::size_t key) const {
        return key < serviceByKey_.size() ? serviceByKey_[key] : nullptr;
    }
    void* StoreService(std::size_t key, std::shared_ptr<void> instance);

    Clock clock_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SceneSystem> scenes_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::vector<Hook> hooks_;
    HookId lastHookId_ = 0;
    bool hooksDirty_ = false;
    std::mutex queueMutex_;
    std::vector<std::function<void()>> mainThreadQueue_;
    std::vector<ServiceSlot> services_; // in the order made; they die in reverse
    std::vector<void*> serviceByKey_;
    Driver* previous_ = nullptr;
    bool paused_ = false;
    bool inFrame_ = false;
};

namespace detail {
std::size_t NextServiceKey();
// One key per service type for the life of the process.
template <class T> std::size_t ServiceKey() {
    static const std::size_t key = NextServiceKey();
    return key;
}
} // namespace detail

template <class T> T* Driver::FindService() const {
    return static_cast<T*>(FindServiceRaw(detail::ServiceKey<T>()));
}

template <class T> T& Driver::SetService(std::unique_ptr<T> instance) {
    std::shared_ptr<T> sp(std::move(instance));
    return *static_cast<T*>(StoreService(detail::ServiceKey<T>(), std::move(sp)));
}

template <class T> T& Driver::service() {
    if (T* found = FindService<T>())
        return *found;
    if constexpr (std::is_default_constructible_v<T>)
        return SetService<T>(std::make_unique<T>());
    else
        throw std::logic_error(std::string("service not installed: ") + typeid(T).name());
}

} // namespace engine
