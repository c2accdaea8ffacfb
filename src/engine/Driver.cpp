/*
 * Owns one engine instance and advances it frame by frame. Step fixes the order in which the
 * clock, hooks, World, routines, posted work, tweens and scene changes take their turn, and makes
 * this Driver current meanwhile, because engine code finds its Driver through Current().
 * LiveDrivers lists those still existing, so destroying one can hand the role to another.
 */
#include "engine/Driver.h"

#include "engine/Debug.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneSystem.h"
#include "engine/TweenManager.h"
#include "engine/World.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
Driver* g_current = nullptr;
std::vector<Driver*>& LiveDrivers() {
    static std::vector<Driver*> live;
    return live;
}
} // namespace

Driver::Driver() {
    previous_ = g_current;
    g_current = this;
    LiveDrivers().push_back(this);
    world_ = std::make_unique<World>(*this);
    scenes_ = std::make_unique<SceneSystem>(*this);
    routines_ = std::make_unique<RoutineScheduler>(*this);
    tweens_ = std::make_unique<TweenManager>(*this);
}

Driver::~Driver() {
    Driver* before = g_current;
    g_current = this; // hooks that run now must see this Driver
    // Objects go while tweens, routines and services still exist, since their OnDestroy hooks and
    // destructors may use them.
    world_->DestroyAll();
    world_->Collect();
    tweens_.reset();
    routines_.reset();
    // Services go newest first while the Driver is still reachable.
    while (!services_.empty()) {
        // Unlisted before it dies: its destructor may look services up.
        std::shared_ptr<void> dying = std::move(services_.back().instance);
        serviceByKey_[services_.back().key] = nullptr;
        services_.pop_back();
        dying.reset();
    }
    world_.reset();
    scenes_.reset();
    std::erase(LiveDrivers(), this);
    // Hand "current" back to the newest Driver still alive.
    if (before == this || before == nullptr)
        g_current = LiveDrivers().empty() ? nullptr : LiveDrivers().back();
    else
        g_current = before;
}

Driver* Driver::Current() {
    return g_current;
}

void Driver::MakeCurrent() {
    g_current = this;
}

void Driver::Step(double dt) {
    Step(dt, dt);
}

void Driver::Step(double dt, double realDt) {
    Driver* before = g_current;
    g_current = this;
    inFrame_ = true;
    clock_.Advance(dt, realDt);
    RunHooks(FramePhase::Input);
    world_->RunStarts();
    world_->RunUpdates();
    RunHooks(FramePhase::PostUpdate);
    routines_->ResumeFrame();
    DrainMainThreadQueue();
    world_->RunLateUpdates();
    RunHooks(FramePhase::PostLateUpdate);
    tweens_->Update();
    routines_->ResumeEndOfFrame();
    RunHooks(FramePhase::EndOfFrame);
    world_->ProcessDestroys();
    scenes_->ProcessPending();
    // Scene changes can destroy objects too, so destruction is processed again before collecting.
    world_->ProcessDestroys();
    world_->Collect();
    inFrame_ = false;
    RunHooks(FramePhase::Render);
    world_->Collect();
    // With no Driver current before, this one stays current after the step.
    if (before && before != this)
        g_current = before;
}

void Driver::Run(int frames, double dt) {
    for (int i = 0; i < frames; ++i)
        Step(dt);
}

HookId Driver::AddHook(FramePhase phase, std::function<void()> fn, int order) {
    HookId id = ++lastHookId_;
    hooks_.push_back({id, phase, order, std::move(fn)});
    return id;
}

bool Driver::RemoveHook(HookId id) {
    for (auto& h : hooks_)
        if (h.id == id && h.fn) {
            // Only emptied here; the entry is erased when a RunHooks pass ends. A second removal
            // finds no function and returns false.
            h.fn = nullptr;
            hooksDirty_ = true;
            return true;
        }
    return false;
}

void Driver::RunHooks(FramePhase phase) {
    // Ids are collected rather than references, since a hook may add others and reallocate hooks_.
    // One added now waits for the next pass of its phase; one removed before its turn is skipped.
    std::vector<std::pair<int, HookId>> due;
    for (auto& h : hooks_)
        if (h.phase == phase && h.fn)
            due.emplace_back(h.order, h.id);
    if (!due.empty()) {
        // Stable, so equal orders keep registration order: A, B, C added with orders 5, 0, 0 run
        // as B, C, A.
        std::stable_sort(due.begin(), due.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [order, id] : due) {
            std::function<void()> fn;
            for (auto& h : hooks_)
                if (h.id == id) {
                    // Copied, so a hook that removes itself does not destroy the function being
                    // run.
                    fn = h.fn;
                    break;
                }
            if (fn)
                fn();
        }
    }
    if (hooksDirty_) {
        std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
        hooksDirty_ = false;
    }
}

void Driver::PostToMainThread(std::function<void()> fn) {
    if (!fn)
        return;
    std::lock_guard<std::mutex> lock(queueMutex_);
    mainThreadQueue_.push_back(std::move(fn));
}

void Driver::DrainMainThreadQueue() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // The lock covers just the swap, so a callback may post again without deadlock; that work
        // waits for the next drain.
        work.swap(mainThreadQueue_);
    }
    for (auto& fn : work)
        fn();
}

void Driver::SetApplicationPaused(bool paused) {
    Driver* before = g_current;
    g_current = this;
    paused_ = paused;
    world_->ApplicationPause(paused);
    g_current = before;
}

std::size_t detail::NextServiceKey() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void* Driver::StoreService(std::size_t key, std::shared_ptr<void> instance) {
    // Keys index this table directly: storing key 4 in a table of 2 grows it to 5, with null in
    // the gaps.
    if (serviceByKey_.size() <= key)
        serviceByKey_.resize(key + 1, nullptr);
    for (auto& s : services_)
        if (s.key == key) {
            // A replacement keeps its place, and so its turn in the newest-first teardown.
            s.instance = std::move(instance);
            return serviceByKey_[key] = s.instance.get();
        }
    services_.push_back({key, std::move(instance)});
    return serviceByKey_[key] = services_.back().instance.get();
}

} // namespace engine
