/*
 * Keeps the screen awake at a target of 60 frames per second, switches scenes and opens outside
 * links. Both ChangeScene overloads pass their load to Follow, which allows activation and starts
 * a coroutine that waits it out. The click handlers go through Open, which needs ApplySettings to
 * have filled in the addresses first.
 */
#include "game/core/M_GameManager.h"

#include "engine/services/Application.h"
#include "engine/services/Settings.h"

void M_GameManager::Awake() {
    if (!AwakeSingleton())
        return;
    engine::Application::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    engine::Application::SetTargetFrameRate(60);
}

void M_GameManager::ApplySettings(const engine::Settings& settings) {
    rateLinkAOS = settings.StorePageUrl();
    facebookLink = settings.FacebookUrl();
    youtubeLink = settings.YoutubeUrl();
    instagramLink = settings.InstagramUrl();
    privacyPolicyLink = settings.PrivacyPolicyUrl();
}

void M_GameManager::ChangeScene(int sceneNum) {
    Follow(engine::SceneManager::LoadSceneAsync(sceneNum));
}

void M_GameManager::ChangeScene(const std::string& sceneName) {
    Follow(engine::SceneManager::LoadSceneAsync(sceneName));
}

void M_GameManager::Follow(engine::AsyncOperationPtr load) {
    if (!load)
        return; // unknown scene; the engine has logged it
    load->SetAllowSceneActivation(true);
    // Comes after the activation call because load must not be used once it has been moved from.
    StartCoroutine(FollowLoad(std::move(load)));
}

// Takes the handle by value so that the coroutine holds its own across frames.
engine::Routine M_GameManager::FollowLoad(engine::AsyncOperationPtr load) {
    while (!load->isDone())
        co_await engine::NextFrame{};
}

void M_GameManager::Open(const std::string& url) {
    if (url.empty()) {
        Debug::LogWarning("M_GameManager: link is not set");
        return;
    }
    engine::Application::OpenURL(url);
}

void M_GameManager::ClickRate() {
    Open(rateLinkAOS);
}
void M_GameManager::ClickYoutube() {
    Open(youtubeLink);
}
void M_GameManager::ClickFacebook() {
    Open(facebookLink);
}
void M_GameManager::ClickInstagram() {
    Open(instagramLink);
}
void M_GameManager::ClickPrivacyPolicy() {
    Open(privacyPolicyLink);
}
