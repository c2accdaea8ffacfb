/*
 * Previews the next game's bonuses, then takes the player from the start button through the heart
 * payment to the game scene. Opening fills the texts and runs EnableShow, which grows the parts
 * that CollapseAll had folded away. A press checks for a heart, pays it asynchronously and, on
 * success, runs MainStartShow, whose last step changes the scene. paying_ guards the time until
 * the payment is answered and isStarted the time after it, so the two together block a second
 * press. OnDisable puts the pages and parts back, ready for the next opening.
 */
#include "game/puzzle/modes/start/UI_PopUp_MainStart.h"

#include <map>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/backend/M_FirebaseManager.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/CustomUtil.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/M_GameManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/PopUpMotion.h"
#include "game/core/widgets/UI_ControlScaleOnClick.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"
#include "game/puzzle/modes/once/S_UIController_OnceGame.h"

namespace {

using engine::Ease;
using engine::Transform;
using engine::Vector3;

using popup_motion::Axis;
using popup_motion::Collapse;
using popup_motion::Grow;
using popup_motion::GrowDefault;

// A duration of zero or less sets the alpha at once, which OnDisable uses to reset the pages. Any
// fade still running on a graphic is killed first, or it would go on overwriting the new alpha.
void FadeAll(const std::vector<engine::Ref<engine::Graphic>>& graphics, float alpha,
             float seconds) {
    for (const auto& ref : graphics) {
        engine::Graphic* g = ref.get();
        if (!g)
            continue;
        engine::Tween::Kill(g);
        if (seconds <= 0)
            g->SetAlpha(alpha);
        else
            engine::Tween::Fade(g, alpha, seconds).SetTarget(g);
    }
}

// Does not stop an earlier move of the same transform; ControlActiveSkillPanel kills it before
// calling. The target position is read once, at the call.
void LocalMoveTo(Transform* t, Transform* to) {
    if (!t || !to)
        return;
    engine::Tween::LocalMove(t, to->localPosition(), 0.2f).SetEase(Ease::OutBack).SetTarget(t);
}

void PlaySfx(SFX sfx) {
    if (M_SoundManager* sound = M_SoundManager::Instance())
        sound->PlaySFX(sfx);
}

std::string Plus(int value) {
    return "+" + std::to_string(value);
}

void SetText(engine::Text* text, const std::string& value) {
    if (text)
        text->text = value;
}

} // namespace

OnceGameSkills UI_PopUp_MainStart::PlayerSkills() {
    // Static empty tables give the references below something lasting to bind to when there is no
    // data manager, user or inventory; the sums then run with nothing owned.
    static const std::map<SecureInt, SecureInt> kNothingOwned;
    static const OrderedTable<int, C_ItemStaticInfo> kNoItems;
    const M_DataManager* data = M_DataManager::Instance();
    const C_DBUser* user = data ? data->DBUser() : nullptr;
    const auto& owned = user && user->inventory ? user->inventory->haveItemCount : kNothingOwned;
    const auto& items = data ? data->itemStaticInfo : kNoItems;
    // May stay null when the user has no extra counts; it is passed on as a pointer for that
    // reason.
    const AddictionalInGameItemData::Counts* extra =
        user && user->addItemCount ? &user->addItemCount->addictionalCount : nullptr;
    return ComputeOnceGameSkills(owned, items, extra);
}

void UI_PopUp_MainStart::Awake() {
    UI_PopUp::Awake();
    // Gathers the graphics under a page once, so FadeAll can fade the page as a whole. Graphics
    // added to a page after Awake are not in the list and would not fade.
    auto collect = [](engine::Transform* root, std::vector<engine::Ref<engine::Graphic>>& out) {
        out.clear();
        if (!root)
            return;
        for (engine::Graphic* g :
             root->gameObject()->GetComponentsInChildren<engine::Graphic>(true))
            out.emplace_back(g);
    };
    collect(startContent.get(), startContentGraphics);
    collect(skillContent.get(), skillContentGraphics);
    // The parts start folded, since EnableShow is written to grow them from that state.
    CollapseAll();
}

// Recomputed at each opening, so furniture or a best score gained since the last one shows up.
void UI_PopUp_MainStart::FillTexts() {
    const OnceGameSkills skills = PlayerSkills();
    auto color = [&](BlockType c) {
        const int* v = skills.blockBonusScore.Find(c);
        return v ? *v : 0;
    };
    auto items = [&](ItemType t) {
        const SecureInt* v = skills.itemCount.Find(t);
        return v ? int(*v) : 0;
    };
    // The game folds the all-colours bonus into each colour; the preview shows them apart.
    const int all = skills.allBlockBonusScore;
    // With 12 stored for red and an all-colours bonus of 5, red shows "+7" and the all-colours
    // text "+5".
    SetText(redBlockBonusText.get(), Plus(color(BlockType::Red) - all));
    SetText(blueBlockBonusText.get(), Plus(color(BlockType::Blue) - all));
    SetText(yellowBlockBonusText.get(), Plus(color(BlockType::Yellow) - all));
    SetText(greenBlockBonusText.get(), Plus(color(BlockType::Green) - all));
    SetText(purpleBlockBonusText.get(), Plus(color(BlockType::Purple) - all));
    SetText(allBlockBonusText.get(), Plus(all));
    SetText(remainBlockBonusText.get(),
            Translate::Text("남은블럭추가점수") + " " + Plus(skills.remainBlockBonusScore));
    SetText(destroy1BlockItemCountText.get(), std::to_string(items(ItemType::Destroy1Block)));
    SetText(changeColorItemCountText.get(), std::to_string(items(ItemType::ChangeColor)));
    SetText(shuffleItemCountText.get(), std::to_string(items(ItemType::BlockShuffle)));
    SetText(destroyAll1ColorItemCountText.get(), std::to_string(items(ItemType::DestroyAll1Color)));
    SetText(refillItemCountText.get(), std::to_string(items(ItemType::Refill)));

    const C_DBUser* user = M_DataManager::CurrentUser();
    // Without a signed-in user the best score counts as 0, and the start bonus is worked out from
    // that.
    const int topScore = user ? int(user->topScore) : 0;
    SetText(highScoreBonusValueText.get(), CustomUtil::FormatGrouped(OnceGameStartScore(topScore)));
    SetText(highScoreValueText.get(), CustomUtil::FormatGrouped(topScore));
}

void UI_PopUp_MainStart::OpenPopUp(const std::any& sendData) {
    if (skillButton)
        skillButton->SetActive(true);
    if (backButton)
        backButton->SetActive(false);
    FillTexts();
    // Cleared before the pop-up opens: ClosePopUp would otherwise ignore close requests left over
    // from an earlier start.
    isStarted = false;
    UI_PopUp::OpenPopUp(sendData);
    // Started after the base class has opened the pop-up, because routines do not survive on an
    // inactive object.
    StartCoroutine(EnableShow());
}

void UI_PopUp_MainStart::ClosePopUp() {
    // Once the heart is paid the pop-up must stay open: closing it would stop MainStartShow before
    // it reaches the scene change.
    if (isStarted)
        return;
    UI_PopUp::ClosePopUp();
}

// Grows the parts one after another, from the header at 0.1 s down to the start button at 1.3 s. A
// part added here also needs its place in CollapseAll, or it would already be full size when its
// turn comes.
engine::Routine UI_PopUp_MainStart::EnableShow() {
    // Runs as a routine of its own because it loops without end; waiting for it here would hold up
    // the whole show.
    StartCoroutine(RotateBackEffect());
    // A visit to the skill page may have left the start page at the left anchor, so it is put back
    // in the centre.
    if (startContent && contentCenterPos)
        startContent->SetLocalPosition(contentCenterPos->localPosition());
    co_await engine::WaitForSeconds{0.1f};
    Grow(topHeaderTrans.get(), Ease::OutBack);
    co_await engine::WaitForSeconds{0.1f};
    Grow(closeButtonTrans.get(), Ease::OutBack);
    co_await engine::WaitForSeconds{0.1f};
    GrowDefault(rewardPanelTopLineTrans.get());
    co_await engine::WaitForSeconds{0.1f};
    Grow(rewardPanelTopImageTrans.get(), Ease::OutBack);
    co_await engine::WaitForSeconds{0.1f};
    Grow(rewardPanelBackImageTrans.get(), Ease::OutBack);
    co_await engine::WaitForSeconds{0.05f};
    Grow(rewardPanelCoinImageTrans.get(), Ease::OutBack);
    Grow(rewardPanelKeyImageTrans.get(), Ease::OutBack);
    co_await engine::WaitForSeconds{0.05f};
    Grow(rewardPanelKeyBackEffectTrans.get(), Ease::OutBack);
    Grow(rewardPanelCoinBackEffectTrans.get(), Ease::OutBack);
    Grow(rewardPanelKeyBackEffect2Trans.get(), Ease::OutBack);
    Grow(rewardPanelCoinBackEffect2Trans.get(), Ease::OutBack);
    co_await engine::WaitForSeconds{0.05f};
    Grow(highScoreHeaderTextTrans.get(), Ease::OutBack);
    Grow(highStageLineTrans.get(), Ease::OutExpo);
    co_await engine::WaitForSeconds{0.1f};
    Grow(highScoreValueTextTrans.get(), Ease::OutBack);
    co_await engine::WaitForSeconds{0.05f};
    Grow(highScoreBonusHeaderTextTrans.get(), Ease::OutBack);
    co_await engine::WaitForSeconds{0.05f};
    Grow(highScoreBonusDescriptionTextTrans.get(), Ease::OutBack);
    Grow(highScoreLineTrans.get(), Ease::OutExpo);
    co_await engine::WaitForSeconds{0.1f};
    Grow(highScoreBonusValueTextTrans.get(), Ease::OutBack);
    co_await engine::WaitForSeconds{0.1f};
    Grow(startContentTextTrans.get(), Ease::OutBack);
    co_await engine::WaitForSeconds{0.05f};
    if (skillButton)
        Grow(skillButton->transform(), Ease::OutBack);
    co_await engine::WaitForSeconds{0.2f};
    Grow(startButtonTrans.get(), Ease::OutBack);
    Grow(startButtonFrameTrans.get(), Ease::OutBack);
}

engine::Routine UI_PopUp_MainStart::RotateBackEffect() {
    // Ends with the pop-up: routines stop when its object goes inactive.
    while (true) {
        // Scaled by the frame time, the turn is 10 degrees a second at any frame rate: a frame of
        // 0.02 s turns it by 0.2 degrees. Just the first effect behind each icon turns; the second
        // stays still.
        const float step = -10.0f * engine::Time::deltaTime();
        if (Transform* t = rewardPanelCoinBackEffectTrans.get())
            t->Rotate(Vector3(0, 0, step));
        if (Transform* t = rewardPanelKeyBackEffectTrans.get())
            t->Rotate(Vector3(0, 0, step));
        co_await engine::NextFrame{};
    }
}

// Slides the two pages as a pair: the skill page comes and goes on the right, the start page on
// the left. The incoming page is first placed at its outer anchor, while the outgoing one leaves
// from wherever it is, even in mid-slide. Fades take 0.1 s and moves 0.2 s, so a leaving page is
// invisible halfway through its move.
void UI_PopUp_MainStart::ControlActiveSkillPanel(bool isActive) {
    if (skillButton)
        skillButton->SetActive(!isActive);
    if (backButton)
        backButton->SetActive(isActive);
    if (skillContent)
        engine::Tween::Kill(skillContent.get());
    if (isActive) {
        if (skillContent && contentRightPos)
            skillContent->SetLocalPosition(contentRightPos->localPosition());
        LocalMoveTo(skillContent.get(), contentCenterPos.get());
        FadeAll(skillContentGraphics, 1, 0.1f);
        if (startContent)
            engine::Tween::Kill(startContent.get());
        LocalMoveTo(startContent.get(), contentLeftPos.get());
        FadeAll(startContentGraphics, 0, 0.1f);
    } else {
        LocalMoveTo(skillContent.get(), contentRightPos.get());
        FadeAll(skillContentGraphics, 0, 0.1f);
        if (startContent) {
            // Stopped before the jump to the left anchor, for the same reason as the skill page
            // above.
            engine::Tween::Kill(startContent.get());
            if (contentLeftPos)
                startContent->SetLocalPosition(contentLeftPos->localPosition());
        }
        LocalMoveTo(startContent.get(), contentCenterPos.get());
        FadeAll(startContentGraphics, 1, 0.1f);
    }
}

void UI_PopUp_MainStart::ClickMainGameStart() {
    S_LoadingPanelController* loading = S_LoadingPanelController::Instance();
    // Without a loading panel the connection check is skipped and the press goes on.
    if (loading && !loading->CheckInternet())
        return;
    // A payment in flight counts as started: one press pays one heart.
    if (isStarted || paying_)
        return;
    PlaySfx(SFX::GameStartButtonClick);

    // The callbacks may run after the pop-up is destroyed, so they hold this reference and test it
    // instead of capturing a bare this.
    engine::Ref<UI_PopUp_MainStart> self = this;
    // With at least one heart the first callback pays; otherwise the last one offers "BuyHeart",
    // and neither flag has been touched.
    C_AssetData::CheckAsset(
        AssetType::Heart, 1,
        [self] {
            UI_PopUp_MainStart* p = self.get();
            C_DBUser* user = M_DataManager::CurrentUser();
            if (!p || !user || !user->assetData)
                return;
            // Set before the update is requested, so that even an answer arriving at once finds
            // the flag up and EndPayment can clear it.
            p->paying_ = true;
            // The asset bar is locked while the payment runs. It is unlocked again just on
            // failure; after success the scene is about to change.
            if (IAssetBar* bar = p->assetPanel.get())
                bar->SetIsTouchPossible(false);
            p->coverHooks_.Hook();
            user->assetData->UpdateAssetAmount(
                AssetType::Heart, SecureInt(-1), true,
                [self] {
                    UI_PopUp_MainStart* q = self.get();
                    if (!q)
                        return;
                    q->EndPayment();
                    // Takes over from paying_ in the same callback, so no press can slip in
                    // between the two guards.
                    q->isStarted = true;
                    // Done before MainStartShow, which animates the scale of this same button.
                    if (UI_ControlScaleOnClick* s = q->startButtonControlScaleOnClick.get())
                        s->ControlActivePunchScale(false);
                    q->StartCoroutine(q->MainStartShow());
                },
                true,
                [self] {
                    // Nothing was spent: the player may press again, and the asset bar (its
                    // heart button leads to more hearts) works again.
                    UI_PopUp_MainStart* q = self.get();
                    if (!q)
                        return;
                    q->EndPayment();
                    if (IAssetBar* bar = q->assetPanel.get())
                        bar->SetIsTouchPossible(true);
                });
        },
        [] {
            if (S_PopUpController* popUps = S_PopUpController::Instance())
                popUps->OpenPopUp("BuyHeart");
        });
}

// Both answers to the payment come through here, so the flag and the cover hooks are released
// together whichever way it ends.
void UI_PopUp_MainStart::EndPayment() {
    paying_ = false;
    coverHooks_.Unhook();
}

// Takes 2.0 s in all: the heart punches at 0, flies from 0.3 to 1.1 s, the button punches as it
// lands, both shrink from 1.5 s, and the scene changes as they reach nothing. A changed wait
// shifts all the later steps, so the tween lengths have to be matched again.
engine::Routine UI_PopUp_MainStart::MainStartShow() {
    using VarnelLibrary::EventSystem::EventManager;
    // The heart is already paid at this point, so listeners are told to refresh its amount before
    // the animation begins.
    if (EventManager* events = EventManager::Instance())
        events->PostNotification<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(this, AssetType::Heart);
    Transform* heart = heartObjectTrans.get();
    if (heart) {
        heart->gameObject()->SetActive(true);
        if (heartObjectFirstPos)
            heart->SetPosition(heartObjectFirstPos->position());
        engine::Tween::Kill(heart);
        engine::Tween::PunchScale(heart, Vector3(0.6f, 0.6f, 0.6f), 0.3f, 1, 1)
            .SetEase(Ease::OutBack)
            .SetTarget(heart);
    }
    co_await engine::WaitForSeconds{0.3f};
    // Fetched anew after the wait, because the heart may be gone by then.
    heart = heartObjectTrans.get();
    if (heart && heartObjectMovePos)
        engine::Tween::Move(heart, heartObjectMovePos->position(), 0.8f)
            .SetEase(Ease::InOutQuad)
            .SetTarget(heart);
    co_await engine::WaitForSeconds{0.5f};
    heart = heartObjectTrans.get();
    if (heart)
        engine::Tween::Scale(heart, 0.8f, 0.2f).SetTarget(heart);
    // Starts at 0.8 s and closes within 0.5 s, well before the scene changes.
    if (engine::RectTransform* wipe = changeSceneImage.get()) {
        wipe->gameObject()->SetActive(true);
        engine::Tween::Kill(wipe);
        engine::Tween::RectSize(wipe, engine::Vector2(0, 0), 0.5f).SetTarget(wipe);
    }
    co_await engine::WaitForSeconds{0.3f};
    if (Transform* button = startButtonTrans.get()) {
        engine::Tween::Kill(button);
        // Killing a tween can leave the button at a scale in between, so it is reset to 1 before
        // the punch.
        button->SetLocalScale(Vector3::one());
        engine::Tween::PunchScale(button, Vector3(0.2f, 0.2f, 0.2f), 0.4f, 1, 1)
            .SetEase(Ease::OutBack)
            .SetTarget(button);
    }
    PlaySfx(SFX::BlockPop);
    // A missing lobby link is logged and the show goes on, since the heart is spent and the game
    // still has to load.
    if (ILobbyScreen* screen = lobby.get())
        screen->ControlActiveTopAssetImage(false, 0.1f);
    else
        guard::LogFailure("!screen", "no lobby set (lobby); its top assets stay");
    co_await engine::WaitForSeconds{0.4f};
    for (Transform* t : {startButtonTrans.get(), heartObjectTrans.get()}) {
        if (!t)
            continue;
        // Clears what is left of the earlier scale and move tweens, so the final shrink is the
        // sole animation on each object.
        engine::Tween::Kill(t);
        engine::Tween::Scale(t, 0.0f, 0.5f).SetEase(Ease::InBack).SetTarget(t);
    }
    co_await engine::WaitForSeconds{0.4f};
    PlaySfx(SFX::StartButtonDisappear);
    co_await engine::WaitForSeconds{0.1f};
    if (M_GameManager* game = M_GameManager::Instance())
        game->ChangeScene(std::string(kGameSceneName));
}

// Resets for the next opening: the start page opaque, the skill page transparent, the parts
// folded. The zero duration matters, as a timed fade would not take effect at once.
void UI_PopUp_MainStart::OnDisable() {
    FadeAll(startContentGraphics, 1, 0);
    FadeAll(skillContentGraphics, 0, 0);
    CollapseAll();
    StopAllCoroutines();
}

// Folds the parts that EnableShow grows. The lines and the header open sideways, panels and texts
// open by height, and icons and buttons scale as a whole, so a new part belongs in the group that
// matches how it should open.
void UI_PopUp_MainStart::CollapseAll() {
    for (Transform* t : {rewardPanelTopLineTrans.get(), highStageLineTrans.get(),
                         highScoreLineTrans.get(), topHeaderTrans.get()})
        Collapse(t, Axis::Width);
    for (Transform* t : {rewardPanelTopImageTrans.get(), rewardPanelBackImageTrans.get(),
                         highScoreHeaderTextTrans.get(), highScoreBonusHeaderTextTrans.get(),
                         highScoreBonusDescriptionTextTrans.get(), highScoreValueTextTrans.get(),
                         highScoreBonusValueTextTrans.get(), startContentTextTrans.get(),
                         skillButton ? skillButton->transform() : nullptr})
        Collapse(t, Axis::Height);
    for (Transform* t :
         {rewardPanelCoinImageTrans.get(), rewardPanelCoinBackEffectTrans.get(),
          rewardPanelCoinBackEffect2Trans.get(), rewardPanelKeyImageTrans.get(),
          rewardPanelKeyBackEffectTrans.get(), rewardPanelKeyBackEffect2Trans.get(),
          closeButtonTrans.get(), startButtonTrans.get(), startButtonFrameTrans.get()})
        Collapse(t, Axis::Uniform);
}
