/*
 * Forwards static scene calls to the SceneSystem of whichever Driver is current, keeping no state
 * of its own. Plain queries go through Sys and give an empty or false answer when there is no
 * Driver; registering, loading, unloading and the signals go through Need, which throws instead.
 * Searches for a loaded scene walk a fresh copy of the loaded list.
 */
#include "engine/SceneManager.h"

#include "engine/Debug.h"
#include "engine/Driver.h"
#include "engine/SceneSystem.h"

#include <stdexcept>

namespace engine {

namespace {
SceneSystem* Sys() {
    Driver* d = Driver::Current();
    return d ? &d->scenes() : nullptr;
}
// For calls that have no sensible neutral result without a Driver; throws std::logic_error.
SceneSystem& Need() {
    SceneSystem* s = Sys();
    if (!s)
        throw std::logic_error("SceneManager needs a current engine::Driver");
    return *s;
}
} // namespace

void SceneManager::RegisterScene(std::string name, SceneBuilder builder, int buildIndex) {
    Need().Register(std::move(name), std::move(builder), buildIndex);
}

bool SceneManager::IsRegistered(std::string_view name) {
    auto* s = Sys();
    return s && s->IsRegistered(name);
}

std::vector<std::string> SceneManager::RegisteredSceneNames() {
    auto* s = Sys();
    return s ? s->RegisteredNames() : std::vector<std::string>{};
}

int SceneManager::sceneCountInBuildSettings() {
    auto* s = Sys();
    return s ? s->buildCount() : 0;
}

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    // A non-null operation means the load was queued, not that the scene is there yet.
    return Need().Load(name, mode, false) != nullptr;
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    return Need().Load(buildIndex, mode, false) != nullptr;
}

AsyncOperationPtr SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    return Need().Load(name, mode, true);
}

AsyncOperationPtr SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    return Need().Load(buildIndex, mode, true);
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(Scene scene) {
    return Need().Unload(scene);
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(std::string_view name) {
    // An unmatched name becomes the empty Scene, whose id 0 belongs to no scene, so Unload logs a
    // warning and returns null.
    return Need().Unload(GetSceneByName(name));
}

Scene SceneManager::GetActiveScene() {
    auto* s = Sys();
    return s ? s->active() : Scene();
}

bool SceneManager::SetActiveScene(Scene scene) {
    auto* s = Sys();
    return s && s->SetActive(scene);
}

std::size_t SceneManager::sceneCount() {
    auto* s = Sys();
    return s ? s->loaded().size() : 0;
}

Scene SceneManager::GetSceneAt(std::size_t index) {
    auto* s = Sys();
    if (!s)
        return {};
    // Taken once, so the bounds check and the access see the same list.
    auto all = s->loaded();
    return index < all.size() ? all[index] : Scene();
}

Scene SceneManager::GetSceneByName(std::string_view name) {
    auto* s = Sys();
    if (!s)
        return {};
    // When a scene is loaded more than once, the earliest load still present is returned.
    // Registered scenes that aren't loaded are not found.
    for (Scene sc : s->loaded())
        if (sc.name() == name)
            return sc;
    return {};
}

Scene SceneManager::GetSceneByBuildIndex(int buildIndex) {
    auto* s = Sys();
    if (!s)
        return {};
    for (Scene sc : s->loaded())
        if (sc.buildIndex() == buildIndex)
            return sc;
    return {};
}

// The signal belongs to the current Driver's SceneSystem, so connections made here don't carry
// over to another Driver.
Signal<Scene, LoadSceneMode>& SceneManager::sceneLoaded() {
    return Need().sceneLoaded;
}
Signal<Scene>& SceneManager::sceneUnloaded() {
    return Need().sceneUnloaded;
}
Signal<Scene, Scene>& SceneManager::activeSceneChanged() {
    return Need().activeSceneChanged;
}

} // namespace engine
