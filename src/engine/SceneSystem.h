#pragma once
// The Driver's side of SceneManager: registry of scene builders, loaded scenes, pending loads.
#include "engine/AsyncOperation.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Signal.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Driver;
class GameObject;

class SceneSystem {
public:
    explicit SceneSystem(Driver& driver);
    ~SceneSystem();

    struct SceneData {
        int id = 0;
        std::string name;
        int buildIndex = -1;
        bool loaded = false;
        bool persistent = false;
        std::vector<GameObject*> roots;
    };

    void Register(std::string name, SceneBuilder builder, int buildIndex);
    bool IsRegistered(std::string_view name) const;
    int buildCount() const;
    std::vector<std::string> RegisteredNames() const; // by build index

    AsyncOperationPtr Load(std::string_view name, LoadSceneMode mode, bool async);
    AsyncOperationPtr Load(int buildIndex, LoadSceneMode mode, bool async);
    AsyncOperationPtr Unload(Scene scene);

    // End of frame: carries out due loads and unloads.
    void ProcessPending();

    Scene active() const { return Scene(activeId_); }
    bool SetActive(Scene s);
    // Scene that new root objects go to: the one being built, else the active one.
    int creationTarget() const { return buildingId_ ? buildingId_ : activeId_; }
    int persistentId();
    std::vector<Scene> loaded() const; // excluding the persistent scene, load order

    SceneData* Find(int id);
    const SceneData* Find(int id) const;

    // Root bookkeeping, called by GameObject/Transform.
    void AddRoot(int sceneId, GameObject* go, int index = -1);
    void RemoveRoot(int sceneId, GameObject* go);

    Signal<Scene, LoadSceneMode> sceneLoaded;
    Signal<Scene> sceneUnloaded;
    Signal<Scene, Scene> activeSceneChanged;

private:
    struct Entry {
        std::string name;
        int buildIndex;
        SceneBuilder builder;
    };
    struct Pending {
        enum class Kind { Load, Unload } kind;
        const Entry* entry = nullptr; // load
        int sceneId = 0;              // unload
        LoadSceneMode mode = LoadSceneMode::Single;
        bool async = false;
        AsyncOperationPtr op;
        std::int64_t askedFrame = 0;
    };
    const Entry* FindEntry(std::string_view name) const;
    const Entry* FindEntry(int buildIndex) const;
    AsyncOperationPtr Queue(const Entry* e, LoadSceneMode mode, bool async);
    void DoLoad(const Entry& e, LoadSceneMode mode);
    void DoUnload(int sceneId);
    int NewScene(std::string name, int buildIndex);

    Driver& driver_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<SceneData>> scenes_; // all scenes ever made (unloaded kept)
    std::vector<Pending> pending_;
    int activeId_ = 0;
    int buildingId_ = 0;
    int persistentId_ = 0;
    int nextId_ = 1;
};

} // namespace engine
