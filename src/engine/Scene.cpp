/*
 * Answers Scene queries by looking the id up afresh in the current Driver's SceneSystem, so a
 * handle holds no pointer that could dangle. Without a Driver, or with id 0 or an unknown id, the
 * lookup gives null and the query returns a neutral value.
 */
#include "engine/Scene.h"

#include "engine/Driver.h"
#include "engine/SceneSystem.h"

namespace engine {

namespace {
const SceneSystem::SceneData* Data(int id) {
    Driver* d = Driver::Current();
    return d && id ? d->scenes().Find(id) : nullptr;
}
} // namespace

bool Scene::IsValid() const {
    auto* s = Data(id_);
    return s && s->loaded;
}

bool Scene::isLoaded() const {
    return IsValid();
}

const std::string& Scene::name() const {
    // Static, so the returned reference outlives the call.
    static const std::string empty;
    auto* s = Data(id_);
    return s ? s->name : empty;
}

int Scene::buildIndex() const {
    auto* s = Data(id_);
    return s ? s->buildIndex : -1;
}

std::size_t Scene::rootCount() const {
    auto* s = Data(id_);
    return s ? s->roots.size() : 0;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    auto* s = Data(id_);
    return s ? s->roots : std::vector<GameObject*>{};
}

} // namespace engine
