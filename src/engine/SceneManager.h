#pragma once
// Scene registry and loading, as static calls routed to the current Driver.
//
// A scene is a registered builder function that creates the scene's objects. Loads finish at
// the end of the frame they are asked in (async ones possibly later, see AsyncOperation).
// A single load first destroys every object of the loaded scenes (OnDisable/OnDestroy run,
// sceneUnloaded fires), then builds the new scene, runs Awake/OnEnable for its objects, makes
// it the active scene and fires sceneLoaded; Start runs in the next frame's update.
#include "engine/AsyncOperation.h"
#include "engine/Scene.h"
#include "engine/Signal.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Builds a scene's objects; GameObject::Create inside it places roots in `scene`.
using SceneBuilder = std::function<void(Scene scene)>;

class SceneManager {
public:
    // Registers a scene for loading by name and by build index (its order in the build list:
    // the first registered gets 0 unless an index is given). Re-registering a name replaces it.
    static void RegisterScene(std::string name, SceneBuilder builder, int buildIndex = -1);
    static bool IsRegistered(std::string_view name);
    static int sceneCountInBuildSettings();
    // Names of the registered scenes in build-index order.
    static std::vector<std::string> RegisteredSceneNames();

    // Queue a load; false (with an error logged) for an unknown scene.
    static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Null (with an error logged) for an unknown scene.
    static AsyncOperationPtr LoadSceneAsync(std::string_view name,
                                            LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperationPtr LoadSceneAsync(int buildIndex,
                                            LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys the scene's objects at this frame's end. Null when the scene isn't loaded or is
    // the only loaded scene.
    static AsyncOperationPtr UnloadSceneAsync(Scene scene);
    static AsyncOperationPtr UnloadSceneAsync(std::string_view name);

    static Scene GetActiveScene();
    static bool SetActiveScene(Scene scene); // false unless the scene is loaded
    static std::size_t sceneCount();         // loaded scenes, not counting the persistent one
    static Scene GetSceneAt(std::size_t index);
    static Scene GetSceneByName(std::string_view name);
    static Scene GetSceneByBuildIndex(int buildIndex);

    static Signal<Scene, LoadSceneMode>& sceneLoaded();
    static Signal<Scene>& sceneUnloaded();
    static Signal<Scene, Scene>& activeSceneChanged();
};

} // namespace engine
