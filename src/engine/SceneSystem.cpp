/*
 * Keeps the registered scene builders, the scenes made from them and a queue of load and unload
 * requests. Load and Unload check a request and queue it; ProcessPending carries it out through
 * DoLoad and DoUnload, which create or clear the scene data, move the active scene and fire the
 * signals. Scenes refer to each other by id, and the records of unloaded scenes are kept, so an id
 * is not reused. Builders, object hooks and signal listeners can call back in here, which decides
 * the order of many steps.
 */
#include "engine/SceneSystem.h"

#include "engine/Debug.h"
#include "engine/Driver.h"
#include "engine/GameObject.h"
#include "engine/World.h"

#include <algorithm>

namespace engine {

SceneSystem::SceneSystem(Driver& driver) : driver_(driver) {
    // Gives root objects a scene to land in before anything has been loaded.
    activeId_ = NewScene("Untitled", -1);
}

SceneSystem::~SceneSystem() = default;

int SceneSystem::NewScene(std::string name, int buildIndex) {
    auto s = std::make_unique<SceneData>();
    // Ids count up from 1, which leaves 0 free to mean no scene.
    s->id = nextId_++;
    s->name = std::move(name);
    s->buildIndex = buildIndex;
    s->loaded = true;
    int id = s->id;
    scenes_.push_back(std::move(s));
    return id;
}

SceneSystem::SceneData* SceneSystem::Find(int id) {
    for (auto& s : scenes_)
        if (s->id == id)
            return s.get();
    return nullptr;
}

const SceneSystem::SceneData* SceneSystem::Find(int id) const {
    for (auto& s : scenes_)
        if (s->id == id)
            return s.get();
    return nullptr;
}

int SceneSystem::persistentId() {
    // Made on first use; loaded() leaves it out, so it is neither counted nor unloaded with the
    // others.
    if (!persistentId_) {
        persistentId_ = NewScene("DontDestroyOnLoad", -1);
        Find(persistentId_)->persistent = true;
    }
    return persistentId_;
}

void SceneSystem::Register(std::string name, SceneBuilder builder, int buildIndex) {
    for (auto& e : entries_)
        if (e->name == name) {
            // Changed in place because queued loads hold a pointer to this entry; they will run
            // the new builder. A negative index keeps the old one.
            e->builder = std::move(builder);
            if (buildIndex >= 0)
                e->buildIndex = buildIndex;
            return;
        }
    // Picks one above the highest index in use: with 0 and 5 taken the next is 6, and the first
    // scene gets 0.
    if (buildIndex < 0) {
        buildIndex = 0;
        for (auto& e : entries_)
            buildIndex = std::max(buildIndex, e->buildIndex + 1);
    } else if (FindEntry(buildIndex)) {
        // The earlier scene keeps its number and can still be loaded by name, but a lookup by
        // index now finds the new one.
        Debug::LogWarning("Scene '" + name + "' takes build index " + std::to_string(buildIndex) +
                          " from an earlier registration");
    }
    entries_.push_back(
        std::make_unique<Entry>(Entry{std::move(name), buildIndex, std::move(builder)}));
}

bool SceneSystem::IsRegistered(std::string_view name) const {
    return FindEntry(name) != nullptr;
}

std::vector<std::string> SceneSystem::RegisteredNames() const {
    std::vector<const Entry*> sorted;
    for (const auto& e : entries_)
        sorted.push_back(e.get());
    // Stable, so scenes that share an index stay in registration order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry* a, const Entry* b) { return a->buildIndex < b->buildIndex; });
    std::vector<std::string> names;
    for (const Entry* e : sorted)
        names.push_back(e->name);
    return names;
}

int SceneSystem::buildCount() const {
    return static_cast<int>(entries_.size());
}

const SceneSystem::Entry* SceneSystem::FindEntry(std::string_view name) const {
    for (auto& e : entries_)
        if (e->name == name)
            return e.get();
    return nullptr;
}

const SceneSystem::Entry* SceneSystem::FindEntry(int buildIndex) const {
    // The newest registration wins an index.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if ((*it)->buildIndex == buildIndex)
            return it->get();
    return nullptr;
}

AsyncOperationPtr SceneSystem::Queue(const Entry* e, LoadSceneMode mode, bool async) {
    auto op = std::make_shared<AsyncOperation>();
    Pending p;
    p.kind = Pending::Kind::Load;
    p.entry = e;
    p.mode = mode;
    p.async = async;
    p.op = op;
    p.askedFrame = driver_.clock().frameCount();
    pending_.push_back(std::move(p));
    return op;
}

AsyncOperationPtr SceneSystem::Load(std::string_view name, LoadSceneMode mode, bool async) {
    const Entry* e = FindEntry(name);
    if (!e) {
        Debug::LogError("Scene '" + std::string(name) + "' can't be loaded: it is not registered");
        return nullptr;
    }
    return Queue(e, mode, async);
}

AsyncOperationPtr SceneSystem::Load(int buildIndex, LoadSceneMode mode, bool async) {
    const Entry* e = FindEntry(buildIndex);
    if (!e) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " can't be loaded: it is not registered");
        return nullptr;
    }
    return Queue(e, mode, async);
}

AsyncOperationPtr SceneSystem::Unload(Scene scene) {
    SceneData* s = Find(scene.handle());
    if (!s || !s->loaded || s->persistent) {
        Debug::LogWarning("UnloadSceneAsync: the scene is not loaded");
        return nullptr;
    }
    // Unloads already queued count as done: with two scenes loaded and one unload waiting, 2 - 1
    // leaves 1 and a second unload is refused.
    std::size_t loadedCount = loaded().size();
    for (auto& p : pending_)
        if (p.kind == Pending::Kind::Unload)
            --loadedCount;
    if (loadedCount <= 1) {
        Debug::LogWarning("UnloadSceneAsync: '" + s->name + "' is the only loaded scene");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    Pending p;
    p.kind = Pending::Kind::Unload;
    p.sceneId = s->id;
    p.async = true;
    p.op = op;
    p.askedFrame = driver_.clock().frameCount();
    pending_.push_back(std::move(p));
    return op;
}

bool SceneSystem::SetActive(Scene scene) {
    SceneData* s = Find(scene.handle());
    if (!s || !s->loaded || s->persistent)
        return false;
    // Choosing the scene that is already active succeeds without firing the signal.
    if (s->id != activeId_) {
        Scene old(activeId_);
        // Set before the signal fires, so listeners that ask for the active scene get the new one.
        activeId_ = s->id;
        activeSceneChanged.Fire(old, Scene(activeId_));
    }
    return true;
}

std::vector<Scene> SceneSystem::loaded() const {
    std::vector<Scene> out;
    for (auto& s : scenes_)
        if (s->loaded && !s->persistent)
            out.emplace_back(s->id);
    return out;
}

void SceneSystem::AddRoot(int sceneId, GameObject* go, int index) {
    SceneData* s = Find(sceneId);
    // An object whose scene is gone moves to the active scene, or to the persistent one as a last
    // resort. Its sceneId_ is rewritten to match the list that holds it.
    if (!s || !s->loaded) {
        s = Find(activeId_);
        if (!s || !s->loaded)
            s = Find(persistentId());
        go->sceneId_ = s->id;
    }
    // A negative index, or one at or past the end, appends.
    if (index < 0 || index >= static_cast<int>(s->roots.size()))
        s->roots.push_back(go);
    else
        s->roots.insert(s->roots.begin() + index, go);
}

void SceneSystem::RemoveRoot(int sceneId, GameObject* go) {
    if (SceneData* s = Find(sceneId))
        std::erase(s->roots, go);
}

void SceneSystem::ProcessPending() {
    // Requests made while this runs (e.g. from Awake of a new scene) wait for the next frame.
    std::size_t count = pending_.size();
    std::size_t i = 0;
    bool held = false; // an async load waits for activation; later async loads wait behind it
    while (i < count && i < pending_.size()) {
        Pending& p = pending_[i];
        // A held async load blocks only the async loads behind it; unloads and plain loads still
        // run. With held A followed by plain B, A is stepped over, B is erased and run, count
        // drops from 2 to 1 and A stays for the next frame.
        if (p.kind == Pending::Kind::Load && p.async && (held || !p.op->allowSceneActivation())) {
            p.op->progress_ = 0.9f;
            held = true;
            ++i;
            continue;
        }
        // Moved out and erased first, because the work below may queue requests and reallocate
        // pending_, which would leave p dangling.
        Pending cur = std::move(p);
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        --count;
        if (cur.kind == Pending::Kind::Load) {
            cur.op->progress_ = 0.9f;
            DoLoad(*cur.entry, cur.mode);
        } else {
            SceneData* s = Find(cur.sceneId);
            // Checked again, since requests carried out after the asking may have unloaded this
            // scene or left it the only one.
            if (s && s->loaded && loaded().size() > 1)
                DoUnload(cur.sceneId);
        }
        cur.op->Finish();
    }
}

void SceneSystem::DoUnload(int sceneId) {
    SceneData* s = Find(sceneId);
    if (!s || !s->loaded)
        return;
    // Objects go while the scene still counts as loaded, so their destroy hooks can still query
    // it.
    driver_.world().DestroyScene(sceneId);
    s = Find(sceneId);
    s->loaded = false;
    s->roots.clear();
    if (activeId_ == sceneId) {
        auto rest = loaded();
        // The earliest loaded scene that remains takes over. With none left the active id becomes
        // 0 and no change is signalled.
        activeId_ = rest.empty() ? 0 : rest.front().handle();
        if (activeId_)
            activeSceneChanged.Fire(Scene(sceneId), Scene(activeId_));
    }
    sceneUnloaded.Fire(Scene(sceneId));
}

void SceneSystem::DoLoad(const Entry& entry, LoadSceneMode mode) {
    // Copied because destroy hooks, listeners or the builder may register this name again and
    // overwrite the entry during the load.
    const Entry e = entry;
    // The new scene exists (empty) before the old ones go, so objects made by their OnDestroy
    // hooks have a scene to land in.
    int id = NewScene(e.name, e.buildIndex);
    int previousBuilding = buildingId_;
    // Makes creationTarget return the new scene, both for the destroy hooks below and for the
    // builder.
    buildingId_ = id;
    if (mode == LoadSceneMode::Single)
        for (Scene s : loaded())
            if (s.handle() != id)
                DoUnload(s.handle());
    // Unloading the old active scene may already have made the new one active; then no second
    // change is signalled. An additive load takes over only when no scene is active.
    if (activeId_ != id && (mode == LoadSceneMode::Single || !activeId_)) {
        Scene old(activeId_);
        activeId_ = id;
        activeSceneChanged.Fire(old, Scene(id));
    }
    World& world = driver_.world();
    // The batch spans the whole builder, so the objects it creates are handled together at
    // EndBatch, before sceneLoaded fires.
    world.BeginBatch();
    SceneBuilder builder = e.builder; // a builder may re-register its own scene
    if (builder)
        builder(Scene(id));
    // Restored before EndBatch: root objects created from there on go to the active scene, which
    // after an additive load is usually not the new one.
    buildingId_ = previousBuilding;
    world.EndBatch();
    sceneLoaded.Fire(Scene(id), mode);
}

} // namespace engine
