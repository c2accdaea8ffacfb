#include "game/puzzle/modes/shared/PuzzleScreenKit.h"

#include "engine/input/Input.h"
#include "game/backend/firebase/FirebaseCoreManager.h"
#include "game/backend/firebase/FirebaseDBManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/VarList.h"

namespace PuzzleScreenKit {

namespace {
constexpr float kPanelSeconds = 0.2f;
} // namespace

void LastLoginWatch::Start(std::function<void()> onChange) {
    if (watching_)
        return;
    auto* core = FirebaseCoreManager::Instance();
    auto* db = core ? core->DBManager() : nullptr;
    if (!db || VarList::GetUid().empty())
        return;
    watching_ = true;
    db->AddValueChangedEventHandler(
        FBDBType::User, kTag, VarList::FBDBLastLoginPath(), true, [](const cloud::DataSnapshot&) {},
        [onChange = std::move(onChange)] {
            if (onChange)
                onChange();
        },
        [] {});
}

void LastLoginWatch::Stop() {
    if (!watching_)
        return;
    watching_ = false;
    if (auto* core = FirebaseCoreManager::Instance())
        if (auto* db = core->DBManager())
            db->RemoveValueChangedEventHandler(kTag);
}

bool SceneFadeOut::Start(const engine::Ref<engine::Image>& fadeImage,
                         const std::string& sceneName) {
    if (started_)
        return false;
    started_ = true;
    if (!fadeImage) {
        engine::SceneManager::LoadScene(sceneName);
        return true;
    }
    fadeImage->gameObject()->SetActive(true);
    engine::Tween::Kill(fadeImage.get());
    engine::Tween::Fade(fadeImage.get(), 1.0f, kFadeSeconds).OnComplete([sceneName] {
        engine::SceneManager::LoadScene(sceneName);
    });
    return true;
}

void HandleBackKey(std::span<const char* const> blocking) {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape))
        return;
    S_PopUpController* popUps = S_PopUpController::Instance();
    if (!popUps)
        return;
    for (const char* id : blocking)
        if (popUps->IsNowOpen(id))
            return;
    if (!popUps->ClosePopUpLastLayer())
        popUps->OnOffPopUp("Exit");
}

engine::Tweener ScaleYTo(engine::Transform* t, float y, float seconds, engine::Ease ease) {
    engine::Ref<engine::Transform> keep = t;
    return engine::Tween::To([keep] { return keep ? keep->localScale().y : 0.0f; },
                             [keep](float v) {
                                 if (auto* tr = keep.get()) {
                                     engine::Vector3 s = tr->localScale();
                                     s.y = v;
                                     tr->SetLocalScale(s);
                                 }
                             },
                             y, seconds)
        .SetEase(ease)
        .SetTarget(t);
}

void ShowPanelY(engine::Transform* panel, bool shown) {
    if (!panel)
        return;
    engine::Tween::Kill(panel);
    ScaleYTo(panel, shown ? 1.0f : 0.0f, kPanelSeconds,
             shown ? engine::Ease::OutBack : engine::Ease::InBack);
}

void PunchText(engine::Transform* text) {
    if (!text)
        return;
    engine::Tween::Kill(text);
    text->SetLocalScale(engine::Vector3{1, 1, 1});
    engine::Tween::PunchScale(text, engine::Vector3{0.1f, 0.1f, 0.1f}, kPanelSeconds, 1, 1.0f);
}

} // namespace PuzzleScreenKit
