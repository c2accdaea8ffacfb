#include "game/scenes/GameScenes.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/services/Settings.h"
#include "game/core/DontDestroyOnLoad.h"
#include "game/core/M_EventManager.h"
#include "game/core/M_GameManager.h"
#include "game/core/O_Load.h"
#include "game/core/VarList.h"

namespace {

void BuildBoot(const std::shared_ptr<const engine::Settings>& settings) {
    engine::GameObject* managers = engine::GameObject::Create("Managers");
    managers->AddComponent<DontDestroyOnLoad>();
    auto* gameManager = managers->AddComponent<M_GameManager>();
    if (settings)
        gameManager->ApplySettings(*settings);
    managers->AddComponent<M_EventManager>();

    auto* loader = engine::GameObject::Create("Loader")->AddComponent<O_Load>();
    loader->goOnStart = true;
    loader->isAsync = false;
}

} // namespace

void RegisterGameScenes(const engine::Settings* settings) {
    std::shared_ptr<const engine::Settings> copy;
    if (settings) {
        copy = std::make_shared<engine::Settings>(*settings);
        VarList::ApplySettings(*settings);
    }
    engine::SceneManager::RegisterScene(
        GameScenes::kBoot, [copy](engine::Scene) { BuildBoot(copy); }, 0);
    if (!engine::SceneManager::IsRegistered(GameScenes::kLogIn))
        RegisterLogInPlaceholder();
}

void RegisterLogInPlaceholder() {
    engine::SceneManager::RegisterScene(
        GameScenes::kLogIn, [](engine::Scene) { Debug::Log("LogIn scene not built yet"); }, 1);
}
