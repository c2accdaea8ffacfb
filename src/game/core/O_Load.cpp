/*
 * Leaves the boot scene either with one direct load call or through a coroutine that delays
 * activation.
 */
#include "game/core/O_Load.h"

namespace {
constexpr int kFirstSceneIndex = 1;
}

void O_Load::Start() {
    if (!goOnStart)
        return;
    if (!isAsync) {
        engine::SceneManager::LoadScene(kFirstSceneIndex);
        return;
    }
    StartCoroutine(LoadAsync());
}

engine::Routine O_Load::LoadAsync() {
    async = engine::SceneManager::LoadSceneAsync(kFirstSceneIndex);
    if (!async)
        co_return; // no such scene; the engine has logged it
    async->SetAllowSceneActivation(false);
    // Watches progress rather than completion, because activation is still held back here.
    while (async->progress() < 0.9f)
        co_await engine::NextFrame{};
    co_await engine::WaitForSeconds{loadSec};
    async->SetAllowSceneActivation(true);
}
