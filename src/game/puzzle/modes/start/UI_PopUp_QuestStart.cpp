/*
 * Plays the quest-start pop-up from a collapsed state, through a staged reveal, to a key
 * count-down and the change of scene. OpenPopUp sets the button sprite, key text and gauge from
 * the player's current keys, then EnableShow grows the parts one after another. An accepted click
 * sets isStarted, which blocks closing and further clicks, and runs QuestStartShow. That routine
 * counts down a local copy only; the real keys are charged after the animation, just before the
 * scene changes. EnterKey runs beside it for each flying key, so the waits in the two routines
 * depend on each other.
 */
#include "game/puzzle/modes/start/UI_PopUp_QuestStart.h"

#include <any>

#include "game/core/Guard.h"
#include "game/core/M_GameManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/VarList.h"
#include "game/player/M_DataManager.h"
#include "game/player/C_AssetData.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/GiftMotion.h"
#include "game/core/widgets/KeyGauge.h"
#include "game/core/widgets/PopUpMotion.h"

namespace {

using engine::Ease;
using engine::Transform;
using engine::Vector3;
using popup_motion::Axis;
using popup_motion::Collapse;
using popup_motion::Grow;

void PlaySfx(SFX sfx) {
    if (auto* sound = M_SoundManager::Instance())
        sound->PlaySFX(sfx, 1.0f, false);
}

// Missing asset data counts as no keys, so with a price above zero the pop-up shows the inactive
// button and a click leads to the notice.
int NowKeys() {
    const C_AssetData* assets = M_DataManager::CurrentAssets();
    return assets ? int(assets->nowKey) : 0;
}

} // namespace

void UI_PopUp_QuestStart::Awake() {
    UI_PopUp::Awake();
    // The width the gauge has now is kept as its full width. ShowGauge scales from this value, so
    // it has to be read before the first resize.
    if (keyGauge)
        if (engine::RectTransform* rect = keyGauge->rectTransform())
            firstKeyGaugeWidth = rect->rect().width;
    CollapseAll();
}

void UI_PopUp_QuestStart::OnDisable() {
    CollapseAll();
    // Ends a reveal that would otherwise go on growing parts after the collapse. It also ends a
    // running QuestStartShow, so a disable during the count-down means no charge and no scene
    // change.
    StopAllCoroutines();
}

void UI_PopUp_QuestStart::CollapseAll() {
    Collapse(topHeaderTrans.get(), Axis::Width);
    Collapse(keyGaugeTrans.get(), Axis::Height);
    Collapse(contentTextTrans.get(), Axis::Height);
    for (Transform* t :
         {closeButtonTrans.get(), giftImageTrans.get(), giftBackgroundBack.get(),
          giftBackgroundFront.get(), startButtonTrans.get(), startButtonFrameTrans.get()})
        Collapse(t, Axis::Uniform);
}

void UI_PopUp_QuestStart::ShowGauge(float ratio, bool tween) {
    engine::Image* gauge = keyGauge.get();
    engine::RectTransform* rect = gauge ? gauge->rectTransform() : nullptr;
    if (!rect)
        return;
    // Only the width follows the ratio: a full width of 520 at ratio 0.4 gives 208, and the height
    // stays as it is.
    const engine::Vector2 size{firstKeyGaugeWidth * ratio, rect->sizeDelta().y};
    if (tween) {
        // The count-down calls this about every 0.1 s, as long as the tween itself lasts, so the
        // previous one may still be running and would pull towards an older width.
        engine::Tween::Kill(rect);
        engine::Tween::RectSize(rect, size, 0.1f).SetTarget(rect);
    } else {
        rect->SetSizeDelta(size);
    }
}

void UI_PopUp_QuestStart::OpenPopUp(const std::any& sendData) {
    const int keys = NowKeys();
    if (startButtonImage)
        startButtonImage->sprite =
            keys < VarList::useKeyCount ? inactiveStartButtonSprite : activeStartButtonSprite;
    // Cleared on each opening; left over from an earlier start, it would make the pop-up ignore
    // both its buttons.
    isStarted = false;
    UI_PopUp::OpenPopUp(sendData);
    if (nowKeyText)
        nowKeyText->text = key_gauge::Text(keys);
    const float ratio = key_gauge::Ratio(static_cast<float>(keys));
    ShowGauge(ratio, false);
    if (keyGauge)
        keyGauge->gameObject()->SetActive(ratio > 0);
    StartCoroutine(EnableShow());
}

void UI_PopUp_QuestStart::ClosePopUp() {
    // If closing disabled the object now, OnDisable would stop QuestStartShow before it charges
    // the keys and loads the scene.
    if (isStarted)
        return;
    UI_PopUp::ClosePopUp();
}

// The waits add up: header at 0.1 s, gauge at 0.25 s, gift at 0.35 s and the start button last, at
// about 0.85 s.
engine::Routine UI_PopUp_QuestStart::EnableShow() {
    // The same 8 degrees are passed to SwingGift at the end of this routine; change the two
    // together.
    if (Transform* gift = giftImageTrans.get())
        gift->SetLocalEulerAngles(Vector3(0, 0, 8));
    co_await engine::WaitForSeconds{0.1f};
    Grow(topHeaderTrans.get());
    co_await engine::WaitForSeconds{0.1f};
    Grow(closeButtonTrans.get());
    co_await engine::WaitForSeconds{0.05f};
    Grow(keyGaugeTrans.get());
    co_await engine::WaitForSeconds{0.1f};
    Grow(giftImageTrans.get());
    co_await engine::WaitForSeconds{0.2f};
    Grow(giftBackgroundBack.get());
    co_await engine::WaitForSeconds{0.1f};
    // Started rather than awaited, so the glow can turn while the remaining parts appear.
    StartCoroutine(gift_motion::TurnGlow(giftBackgroundFront));
    Grow(giftBackgroundFront.get());
    co_await engine::WaitForSeconds{0.1f};
    Grow(contentTextTrans.get());
    co_await engine::WaitForSeconds{0.1f};
    Grow(startButtonTrans.get());
    Grow(startButtonFrameTrans.get());
    StartCoroutine(gift_motion::SwingGift(giftImageTrans, 8.0f, -25.0f, true));
}

void UI_PopUp_QuestStart::ClickQuestGameStart() {
    if (isStarted)
        return;
    // Holding exactly the price is enough. This return comes before isStarted is set, so after the
    // notice the player can still close the pop-up or click again.
    if (NowKeys() < VarList::useKeyCount) {
        if (auto* popUps = S_PopUpController::Instance())
            popUps->OpenPopUp("SimpleNotice", std::any(Translate::Text(kNoKeyTextKey)));
        return;
    }
    if (IAssetBar* bar = assetPanel.get())
        bar->SetIsTouchPossible(false);
    PlaySfx(SFX::GameStartButtonClick);
    // Set before the routine starts, so another tap finds the start already accepted.
    isStarted = true;
    StartCoroutine(QuestStartShow());
}

// Takes one key off the shown count per 0.1 s step. With 12 keys and a price of 10 the text runs
// from 11 down to 2, and keys fly at 9, 6 and 3. The click has already checked the price, which
// keeps the count from going below zero.
engine::Routine UI_PopUp_QuestStart::QuestStartShow() {
    const int target = VarList::useKeyCount;
    int shown = NowKeys();
    int taken = 0;
    engine::Ref<engine::GameObject> lastCompleteKey;
    shownCounts_.clear();
    flights_.clear();
    for (int i = 0; i < target; ++i) {
        --shown;
        ++taken;
        shownCounts_.push_back(shown);
        if (nowKeyText)
            nowKeyText->text = key_gauge::Text(shown, target);
        const float ratio = key_gauge::Ratio(static_cast<float>(shown), target);
        ShowGauge(ratio, true);
        if (ratio <= 0 && keyGauge) {
            for (engine::Image* image :
                 keyGauge->gameObject()->GetComponentsInChildren<engine::Image>(false)) {
                // The fade is tied to the image and the width tween to its rect, so this kill
                // leaves the gauge's last shrink running.
                engine::Tween::Kill(image);
                engine::Tween::Fade(image, 0.0f, 0.5f).SetTarget(image);
            }
        }
        if (shown % 3 == 0) {
            if (Transform* icon = keyIconTrans.get())
                engine::Tween::PunchScale(icon, Vector3(0.2f, 0.2f, 0.2f), 0.2f, 1, 1)
                    .SetEase(Ease::OutBack)
                    .SetTarget(icon);
            engine::GameObject* key = nullptr;
            if (engine::ObjectPool* pool = keyObjectPool.get())
                key = pool->Get(keyObjectFirstPos ? keyObjectFirstPos->position() : Vector3{});
            // True within the last three steps. Flights are three counts apart, so with a price of
            // at least 3 exactly one falls there: in the example above, the key at 3, where 9 of
            // 10 are taken. EnterKey leaves that key visible, to shrink later with the start
            // button.
            const bool isComplete = (VarList::useKeyCount - taken) < 3;
            // Recorded even when there is no pool to supply a key.
            flights_.push_back({shown, isComplete});
            if (key) {
                Transform* t = key->transform();
                // A key the pool hands out again may still be tweening, scaled to zero or faded
                // out by an earlier flight, so its tweens, scale and alpha are all reset.
                engine::Tween::Kill(t);
                t->SetLocalScale(Vector3::one());
                if (keyObjectMovePos)
                    engine::Tween::Move(t, keyObjectMovePos->position(), 0.6f)
                        .SetEase(Ease::OutQuad)
                        .SetTarget(t);
                if (isComplete)
                    lastCompleteKey = key;
                engine::Image* image = key->GetComponent<engine::Image>();
                if (image)
                    image->SetAlpha(1.0f);
                // EnterKey waits 0.6 s, the length of the flight above, so its effects fall on the
                // key's arrival.
                StartCoroutine(EnterKey(image, isComplete));
            }
        }
        co_await engine::WaitForSeconds{0.1f};
    }

    if (ILobbyScreen* screen = lobby.get())
        screen->ControlActiveTopAssetImage(false, 0.1f);
    else
        guard::LogFailure("!screen", "no lobby set (lobby); its top assets stay");
    co_await engine::WaitForSeconds{0.1f};

    if (engine::RectTransform* wipe = changeSceneImage.get()) {
        wipe->gameObject()->SetActive(true);
        engine::Tween::Kill(wipe);
        engine::Tween::RectSize(wipe, engine::Vector2(0, 0), 0.5f).SetTarget(wipe);
    }
    // Outlasts the 0.5 s wipe and also the last key. A key launched in the final step lands after
    // 0.6 s and its punch ends at 0.7 s, while the shrink below starts at about 0.8 s. With
    // shorter waits EnterKey could kill that shrink and set the button back to full size.
    co_await engine::WaitForSeconds{0.6f};

    for (Transform* t :
         {startButtonTrans.get(), lastCompleteKey ? lastCompleteKey->transform() : nullptr}) {
        if (!t)
            continue;
        engine::Tween::Kill(t);
        engine::Tween::Scale(t, 0.0f, 0.5f).SetEase(Ease::InBack).SetTarget(t);
    }
    // This wait and the 0.1 s after the sound make up the 0.5 s shrink, so the scene changes as it
    // ends.
    co_await engine::WaitForSeconds{0.4f};
    PlaySfx(SFX::StartButtonDisappear);
    co_await engine::WaitForSeconds{0.1f};

    // Not awaited: the scene changes now and the answer arrives in the quest scene.
    // Memory follows the backend, so a failed save leaves the keys with the player.
    if (C_AssetData* assets = M_DataManager::CurrentAssets())
        assets->UpdateAssetAmount(
            AssetType::Key, SecureInt(-VarList::useKeyCount), true, nullptr, true, [] {
                Debug::LogWarning("The quest's keys were not saved as spent; the player keeps "
                                  "them");
            });
    if (M_GameManager* game = M_GameManager::Instance())
        game->ChangeScene(std::string(kGameSceneName));
}

engine::Routine UI_PopUp_QuestStart::EnterKey(engine::Ref<engine::Image> keyImage,
                                              bool isComplete) {
    co_await engine::WaitForSeconds{0.6f};
    if (Transform* button = startButtonTrans.get()) {
        // A punch cut off midway would leave the button at an odd size, so the scale goes back to
        // one before the next punch.
        engine::Tween::Kill(button);
        button->SetLocalScale(Vector3::one());
        engine::Tween::PunchScale(button, Vector3(0.1f, 0.1f, 0.1f), 0.1f, 1, 1)
            .SetEase(Ease::OutBack)
            .SetTarget(button);
    }
    PlaySfx(SFX::BlockPop);
    // The image is fetched after the wait, and a null one is skipped.
    if (!isComplete)
        if (engine::Image* image = keyImage.get())
            engine::Tween::Fade(image, 0.0f, 0.3f).SetTarget(image);
}
