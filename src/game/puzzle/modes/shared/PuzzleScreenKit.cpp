/*
 * Gives the puzzle scenes' controllers small screen helpers, most of them built on tweens. Panels,
 * the colour picker and fading covers take one of two paths: showing animates towards full size,
 * while hiding shrinks or fades and, for covers and the picker, deactivates the object when the
 * tween ends. Helpers that can interrupt each other kill the target's tweens first, so a stale
 * completion cannot undo the newer state. Only the login watch and the scene fade keep state, a
 * single flag each; the rest work on what the caller passes in.
 */
#include "game/puzzle/modes/shared/PuzzleScreenKit.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "game/backend/firebase/FirebaseCoreManager.h"
#include "game/backend/firebase/FirebaseDBManager.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/S_PopUpController.h"
#include "game/core/VarList.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/player/M_DataManager.h"
#include "game/puzzle/modes/once/OnceSceneParts.h"

namespace PuzzleScreenKit {

namespace {
constexpr float kPanelSeconds = 0.2f;
constexpr float kPickerSeconds = 0.1f;
} // namespace

// The flag is set only after the database and uid checks pass, so a call made before sign-in
// changes nothing and Start can be called again later.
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
    // Cleared before the lookup, so the watch counts as stopped even when the manager no longer
    // exists. Removal goes by tag alone, which must match the one Start registered.
    watching_ = false;
    if (auto* core = FirebaseCoreManager::Instance())
        if (auto* db = core->DBManager())
            db->RemoveValueChangedEventHandler(kTag);
}

bool SceneFadeOut::Start(const engine::Ref<engine::Image>& fadeImage,
                         const std::string& sceneName) {
    if (started_)
        return false;
    // Set before either branch and not reset, so one object starts one scene load, with or without
    // a cover.
    started_ = true;
    if (!fadeImage) {
        engine::SceneManager::LoadScene(sceneName);
        return true;
    }
    fadeImage->gameObject()->SetActive(true);
    // FadeAwayCover may still be running on this image; left alive, it would pull the alpha back
    // to 0 and deactivate the cover.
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
    // "Exit" is toggled only when closing the last layer reports that nothing was closed, so one
    // press never does both.
    if (!popUps->ClosePopUpLastLayer())
        popUps->OnOffPopUp("Exit");
}

engine::Tweener ScaleYTo(engine::Transform* t, float y, float seconds, engine::Ease ease) {
    engine::Ref<engine::Transform> keep = t;
    return engine::Tween::To([keep] { return keep ? keep->localScale().y : 0.0f; },
                             [keep](float v) {
                                 if (auto* tr = keep.get()) {
                                     // The scale is read afresh on each step, so changes made to x
                                     // or z during the tween survive.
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
    // The new tween starts from the current height: a panel reopened while closing at y 0.4 grows
    // from 0.4 instead of jumping.
    engine::Tween::Kill(panel);
    ScaleYTo(panel, shown ? 1.0f : 0.0f, kPanelSeconds,
             shown ? engine::Ease::OutBack : engine::Ease::InBack);
}

void PunchText(engine::Transform* text) {
    if (!text)
        return;
    engine::Tween::Kill(text);
    // A punch killed midway leaves the scale off 1; without this reset, quick repeats would build
    // on that offset.
    text->SetLocalScale(engine::Vector3{1, 1, 1});
    engine::Tween::PunchScale(text, engine::Vector3{0.1f, 0.1f, 0.1f}, kPanelSeconds, 1, 1.0f);
}

void FadeAwayCover(const engine::Ref<engine::Image>& fadeImage) {
    if (!fadeImage)
        return;
    engine::Ref<engine::Image> cover = fadeImage;
    engine::Tween::Fade(fadeImage.get(), 0.0f, SceneFadeOut::kFadeSeconds).OnComplete([cover] {
        if (auto* image = cover.get())
            image->gameObject()->SetActive(false);
    });
}

void MoveTo(const engine::Ref<engine::Transform>& what, const engine::Ref<engine::Transform>& where,
            float seconds) {
    if (!what || !where)
        return;
    // The target position is read once here, so the tween does not follow `where` if it moves
    // later.
    engine::Tween::Move(what.get(), where->position(), seconds).SetEase(engine::Ease::OutBack);
}

void ShowFocusPanel(engine::Transform* panel, engine::Image* icon, engine::Text* text,
                    bool isActive, int blockCount, int gainScore, BlockType blockType,
                    bool plainPicture) {
    // Icon and text stay untouched on hiding, so the panel shrinks with its last content.
    if (!isActive) {
        ShowPanelY(panel, false);
        return;
    }
    if (icon) {
        const M_DataManager* data = M_DataManager::Instance();
        const bool colorBlind = !plainPicture && data && data->IsOnColorBlindMode();
        if (const S_ResourceTable* table = S_ResourceTable::Instance())
            icon->sprite = table->BlockPicture(blockType, colorBlind);
    }
    if (text) {
        text->text = "x " + std::to_string(blockCount);
        // With 5 blocks, a score of 20 gives "x 5 = 20", 0 gives "x 5 = 0" and -1 gives just "x
        // 5".
        if (gainScore >= 0)
            text->text += " = " + std::to_string(gainScore);
    }
    ShowPanelY(panel, true);
    if (text)
        PunchText(text->transform());
}

void ShowItemDescription(engine::Transform* panel, engine::Text* text, bool isActive,
                         const std::string& content) {
    if (isActive && !content.empty()) {
        if (panel)
            panel->gameObject()->SetActive(true);
        if (text) {
            text->text = content;
            engine::Tween::Kill(text->transform());
            // Hiding leaves the text at height 0, so it grows from flat; if it is already at full
            // size, only the wording changes.
            engine::Tween::Scale(text->transform(), 1.0f, kPanelSeconds)
                .SetEase(engine::Ease::OutBack);
        }
        return;
    }
    if (panel)
        panel->gameObject()->SetActive(false);
    if (text)
        text->transform()->SetLocalScale(engine::Vector3{1, 0, 1});
}

void ShowColorPicker(engine::Component* picker, bool isActive, engine::Vector3 screenPos,
                     BlockType focusColor) {
    if (!picker)
        return;
    engine::Transform* t = picker->transform();
    if (isActive) {
        picker->gameObject()->SetActive(true);
        // Stops a closing tween whose completion would deactivate the picker just opened.
        engine::Tween::Kill(t);
        t->SetLocalScale(engine::Vector3{1, 0, 1});
        ScaleYTo(t, 1.0f, kPickerSeconds, engine::Ease::OutBack);
        if (auto* colors = dynamic_cast<IOnceColorPicker*>(picker))
            colors->Init(screenPos, focusColor);
        return;
    }
    engine::Tween::Kill(t);
    engine::Ref<engine::Component> keep = picker;
    ScaleYTo(t, 0.0f, kPickerSeconds, engine::Ease::InBack).OnComplete([keep] {
        if (auto* p = keep.get())
            p->gameObject()->SetActive(false);
    });
}

void CloseItemDescription(engine::Object* sender) {
    using VarnelLibrary::EventSystem::EventManager;
    EventManager* events = EventManager::Instance();
    ERR_RETURN_IF(!events, "No event bus; the armed item stays armed");
    events->PostNotification<EVENT_TYPE::USE_ITEM>(sender, ItemType::None);
}

// `shown` is read and written across frames, so it must outlive the routine. When it already
// equals `to`, the loop is skipped and `show` runs once.
engine::Routine CountUp(int* shown, int to, std::function<void(int)> show) {
    const int from = *shown;
    float timer = 0.0f;
    while (*shown != to) {
        timer += engine::Time::deltaTime();
        const float t = std::min(timer * (1.0f / kCountUpSeconds), 1.0f);
        // Interpolates from the starting value, not the last shown one, so truncation does not add
        // up: 10 to 20 after 0.125 s gives t 0.25, value 12.5, shown 12. At t 1 the exact integer
        // is used, free of float rounding.
        const float value =
            static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
        *shown = t >= 1.0f ? to : static_cast<int>(value);
        if (show)
            show(*shown);
        // Leaves without waiting another frame; `show` then receives the final value a second time
        // below, so it must tolerate a repeat.
        if (*shown == to)
            break;
        co_await engine::NextFrame{};
    }
    if (show)
        show(to);
}

} // namespace PuzzleScreenKit
