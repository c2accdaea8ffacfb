#pragma once
// Value handle to a loaded (or once loaded) scene. Cheap to copy; a handle to an unloaded
// scene stays comparable but reads as invalid and empty.
#include <string>
#include <vector>

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    Scene() = default;
    explicit Scene(int id) : id_(id) {}

    bool IsValid() const;  // names a scene that is loading or loaded
    bool isLoaded() const; // its objects exist
    const std::string& name() const;
    int buildIndex() const; // -1 for scenes not in the build list
    std::size_t rootCount() const;
    std::vector<GameObject*> GetRootGameObjects() const;

    int handle() const { return id_; }
    bool operator==(const Scene& o) const { return id_ == o.id_; }

private:
    int id_ = 0; // 0 = no scene
};

} // namespace engine
