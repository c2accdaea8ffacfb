#include "game/core/CoroutineHandler.h"

CoroutineHandler* CoroutineHandler::Start_Coroutine(engine::Routine coro) {
    engine::GameObject* host = engine::GameObject::Create("CoroutineHandler");
    auto* handler = host->AddComponent<CoroutineHandler>();
    handler->Coroutine(std::move(coro));
    return handler;
}

void CoroutineHandler::Coroutine(engine::Routine coro) {
    watching_ = true;
    enumerator = StartCoroutine(std::move(coro));
}

void CoroutineHandler::Stop() {
    watching_ = false;
    StopCoroutine(enumerator);
    engine::Destroy(gameObject());
}

void CoroutineHandler::Update() {
    if (!watching_)
        return;
    // A routine that ran to its end without the final one-frame wait would otherwise
    // leave its host behind for the rest of the scene.
    if (enumerator.IsLastWaitEmpty() || !enumerator.IsRunning())
        Stop();
}
