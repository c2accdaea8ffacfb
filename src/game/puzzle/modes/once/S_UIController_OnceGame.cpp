/*
 * Plays the scene in and then mirrors the running game: the flow pushes totals, the board asks for
 * banners, tutorial steps and the colour picker, and this code turns them into texts, tweens and
 * coroutines. Awake comes first and settles the tutorial flag and the closed panels; Start runs
 * Opening, which makes the two subscriptions and lifts the input cover as its last visible step;
 * OnDestroy ends both subscriptions. Score and coins have a coroutine and a shown number each, so
 * one can restart without disturbing the other. Scene references used directly here are tested
 * first, while those for the shared panels go to PuzzleScreenKit as they are.
 */
#include "game/puzzle/modes/once/S_UIController_OnceGame.h"

#include <algorithm>
#include <any>
#include <cstdlib>
#include <string>

#include "engine/input/Input.h"
#include "game/core/CustomUtil.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/VarList.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/marketing/SingularEventData.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/puzzle/modes/once/OnceGameRules.h"
#include "game/store/iap/M_IapManager.h"

namespace {

// Crosses from the component base to an interface it may also implement, which needs a run-time
// cast. An empty reference and a component without the interface both give null, so callers have
// one test for the two cases.
template <class I> I* As(const engine::Ref<engine::Component>& component) {
    return dynamic_cast<I*>(component.get());
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text)
        text->text = value;
}

} // namespace

// With no current user the record is 0, so the first score above 0 already counts as beating it.
int S_UIController_OnceGame::TopScore() {
    const C_DBUser* user = M_DataManager::CurrentUser();
    return user ? int(user->topScore) : 0;
}

// ---- creation and opening -------------------------------------------------------------

void S_UIController_OnceGame::Awake() {
    // An instance that is refused stops here and leaves panels and texts alone; OnDestroy makes
    // the matching check before it cleans up.
    if (!AwakeSingleton())
        return;
    ControlActiveItemDescriptionPanel(false, std::string());
    ControlActiveChangeColorPanel(false, engine::Vector3{0, 0, 0}, BlockType::Blue);
    // The bonus is worked out from the stored record by the rules' own function, so the panel
    // follows any change to that rule.
    SetText(topScoreBonusText, CustomUtil::FormatGrouped(OnceGameStartScore(TopScore())));
    // Decided here already: the flow may start (and ask whether to save) first.
    isTutorial = IsTutorialProgress();
}

// Only the CreateRoom step of the progress counts as the tutorial game; any other step, or no data
// manager, means an ordinary game.
bool S_UIController_OnceGame::IsTutorialProgress() {
    M_DataManager* data = M_DataManager::Instance();
    return data && data->GetTutorialProgress() == TutorialProgress::CreateRoom;
}

void S_UIController_OnceGame::Start() {
    StartCoroutine(Opening());
}

// Runs as a coroutine whose waits add up to 1.55 s before the input cover goes. The tweens are
// started and not awaited, so they overlap: the setting button starts growing at 1.35 s and takes
// 0.4 s, which leaves it still growing for 0.2 s after input opens.
engine::Routine S_UIController_OnceGame::Opening() {
    {
        // The callback holds a reference and tests it when called, because the login watch can
        // answer at a time this object does not control.
        engine::Ref<S_UIController_OnceGame> self = this;
        loginWatch_.Start([self] {
            if (auto* ui = self.get())
                ui->LastLoginChangeSuccessCallback();
        });
    }
    // Without a purchase manager the subscription id stays 0, which OnDestroy reads as "nothing to
    // undo".
    if (auto* iap = M_IapManager::Instance()) {
        engine::Ref<S_UIController_OnceGame> self = this;
        purchaseFailSubscription_ = iap->onFailIapPay.Subscribe([self] {
            if (auto* ui = self.get())
                ui->ActivePurchaseFailPopUp();
        });
    }

    // Read a second time so that the canvas follows the progress as it stands at Start, not as it
    // stood at Awake.
    isTutorial = IsTutorialProgress();
    if (tutorialCanvas)
        tutorialCanvas->gameObject()->SetActive(isTutorial);

    if (auto* sound = M_SoundManager::Instance())
        sound->ChangeBGM(BGM::InGame, true);

    PuzzleScreenKit::FadeAwayCover(fadeImage);
    SetText(topScoreText, CustomUtil::FormatGrouped(TopScore()));

    co_await engine::WaitForSeconds{0.2f};
    // Started and not awaited: the buttons appear one by one while the panels go on moving.
    StartCoroutine(ActiveItemButtons());
    PuzzleScreenKit::MoveTo(backgroundFrontTrans, backgroundFrontMoveTrans, 0.4f);
    co_await engine::WaitForSeconds{0.2f};
    PuzzleScreenKit::MoveTo(backgroundBackTrans, backgroundBackMoveTrans, 0.4f);
    co_await engine::WaitForSeconds{0.2f};
    PuzzleScreenKit::MoveTo(coinPanelTrans, coinPanelMoveTrans, 0.3f);
    co_await engine::WaitForSeconds{0.1f};
    PuzzleScreenKit::MoveTo(keyPanelTrans, keyPanelMoveTrans, 0.3f);
    co_await engine::WaitForSeconds{0.1f};
    PuzzleScreenKit::MoveTo(highScoreBonusPanelTrans, highScoreBonusPanelMoveTrans, 0.3f);
    co_await engine::WaitForSeconds{0.1f};
    GrowTo1(scoreHeaderTextTrans, 0.4f);
    co_await engine::WaitForSeconds{0.1f};
    GrowTo1(scoreTextTrans, 0.4f);
    co_await engine::WaitForSeconds{0.05f};
    GrowTo1(highScoreHeaderTextTrans, 0.4f);
    co_await engine::WaitForSeconds{0.1f};
    GrowTo1(highScoreTextTrans, 0.4f);
    co_await engine::WaitForSeconds{0.2f};
    GrowTo1(settingButtonTrans, 0.4f);
    co_await engine::WaitForSeconds{0.2f};

    // The canvas was switched by isTutorial above, so in an ordinary game it is inactive and no
    // step is taken. A non-null overlay also proves that tutorialCanvas is set, which makes the
    // second half of the test valid.
    if (auto* overlay = As<IOnceTutorialOverlay>(tutorialCanvas);
        overlay && tutorialCanvas->gameObject()->activeInHierarchy())
        overlay->NextTutorial(false);
    // Lifted after the first tutorial step has been requested, so that input does not open ahead
    // of it.
    if (notTouchCover)
        notTouchCover->SetActive(false);
    opened_ = true;
}

// The wait comes before each button but the first: button 0 shows at once, button 1 after 0.2 s,
// button 4 after 0.8 s. A slot whose component is not an item button shows nothing yet still takes
// its 0.2 s.
engine::Routine S_UIController_OnceGame::ActiveItemButtons() {
    for (std::size_t i = 0; i < itemButtons.size(); ++i) {
        if (i > 0)
            co_await engine::WaitForSeconds{0.2f};
        if (auto* button = As<IOnceItemButton>(itemButtons[i]))
            button->ActiveShow();
    }
}

// Scales from whatever size the scene gave the object, so it must start smaller than 1 for the
// growth to be seen. OutBack overshoots the target a little before settling on it.
void S_UIController_OnceGame::GrowTo1(const engine::Ref<engine::Transform>& what, float seconds) {
    if (!what)
        return;
    engine::Tween::Scale(what.get(), 1.0f, seconds).SetEase(engine::Ease::OutBack);
}

// ---- the back key and the clean-up ----------------------------------------------------

void S_UIController_OnceGame::Update() {
    // These must match the names the pop-ups are opened by; "DuplicateLogin" is the one
    // LastLoginChangeSuccessCallback opens.
    static constexpr const char* kBlocking[] = {"DuplicateLogin", "GameResult"};
    PuzzleScreenKit::HandleBackKey(kBlocking);
}

void S_UIController_OnceGame::OnDestroy() {
    // A second instance must not tear down what the registered one uses. When no instance is
    // registered any more, the clean-up still runs.
    if (Instance() && Instance() != this)
        return;
    loginWatch_.Stop();
    // The manager is looked up again and not kept from Opening, as it may be gone by the time the
    // scene is torn down.
    if (purchaseFailSubscription_ != 0)
        if (auto* iap = M_IapManager::Instance())
            iap->onFailIapPay.Unsubscribe(purchaseFailSubscription_);
}

void S_UIController_OnceGame::LastLoginChangeSuccessCallback() {
    if (auto* popUps = S_PopUpController::Instance())
        popUps->OpenPopUp("DuplicateLogin");
}

void S_UIController_OnceGame::ActivePurchaseFailPopUp() {
    if (auto* popUps = S_PopUpController::Instance())
        popUps->OpenPopUp("SimpleNotice", std::any(Translate::Text("인앱결제실패텍스트")));
}

// ---- totals ---------------------------------------------------------------------------

void S_UIController_OnceGame::UpdateScore(int totalScore) {
    // The running count has to stop first, or two coroutines would write the same shown number and
    // the same text.
    StopCoroutine(updateScoreCor);
    updateScoreCor = StartCoroutine(UpdateScoreCor(totalScore));
}

void S_UIController_OnceGame::UpdateCoin(int totalCoin) {
    // Same order as for the score, with the coins' own coroutine, so a coin gain leaves a running
    // score count alone.
    StopCoroutine(updateCoinCor);
    updateCoinCor = StartCoroutine(UpdateCoinCor(totalCoin));
}

void S_UIController_OnceGame::UpdateKey(int totalKey) {
    SetText(gainKeyText, std::to_string(totalKey));
}

// Colours the record's number and its header alike. Nothing here sets the old colour back, so the
// change lasts as long as these texts do.
void S_UIController_OnceGame::OverTopScore() {
    if (topScoreText)
        topScoreText->color = overTopScoreTextColor;
    if (topScoreHeaderText)
        topScoreHeaderText->color = overTopScoreTextColor;
}

engine::Routine S_UIController_OnceGame::UpdateScoreCor(int totalScore) {
    // Decided once per new total, against the final value and not the number being shown. The test
    // is strict: with a record of 5000, a total of 5000 changes nothing, while 5100 recolours the
    // record and lets it count along with the score.
    const bool overTop = TopScore() < totalScore;
    if (overTop)
        OverTopScore();
    engine::Ref<S_UIController_OnceGame> self = this;
    // Returns the count's routine without awaiting anything, so this is a plain function and the
    // record check above runs at the call itself. The address handed over is a member's, not a
    // local's, because the count goes on after this function has returned.
    return PuzzleScreenKit::CountUp(&nowShowTotalScore, totalScore, [self, overTop](int shown) {
        if (!self)
            return;
        SetText(self->totalScoreText, CustomUtil::FormatGrouped(shown));
        if (overTop)
            SetText(self->topScoreText, CustomUtil::FormatGrouped(shown));
    });
}

// Built like the score's count, but the coins are written as plain digits without grouping.
engine::Routine S_UIController_OnceGame::UpdateCoinCor(int totalCoin) {
    engine::Ref<S_UIController_OnceGame> self = this;
    return PuzzleScreenKit::CountUp(&nowShowCoin, totalCoin, [self](int shown) {
        if (self)
            SetText(self->gainCoinText, std::to_string(shown));
    });
}

// ---- panels ---------------------------------------------------------------------------

void S_UIController_OnceGame::ControlActiveFocusingBlockCountPanel(bool isActive, int blockCount,
                                                                   int gainScore,
                                                                   BlockType blockType) {
    PuzzleScreenKit::ShowFocusPanel(focusingBlockCountPanelTrans.get(),
                                    focusingBlockIconImage.get(), focusingBlockCountText.get(),
                                    isActive, blockCount, gainScore, blockType);
}

void S_UIController_OnceGame::ActiveMainGameShow(MainGameShowType showType) {
    if (showPanel)
        showPanel->ActiveMainGameShow(showType);
    // The tutorial's end is reported from here because the Clear banner marks it. The event does
    // not depend on showPanel, so it is sent even when there is no banner to play.
    if (isTutorial && showType == MainGameShowType::Clear) {
        M_DataManager* data = M_DataManager::Instance();
        if (data && data->singularEventData)
            data->singularEventData->SendEvent_Tutorial(SingularEventTutorialType::GameEnd);
    }
}

// Without a panel the answer is false, so code that waits for a banner to finish is not held up.
bool S_UIController_OnceGame::IsShowPlaying() const {
    return showPanel && showPanel->IsPlaying();
}

void S_UIController_OnceGame::PlayPerfectShow() {
    ActiveMainGameShow(MainGameShowType::Perfect);
}

// The flag is tested first, so callers may ask for a step in any game and only the tutorial
// reacts.
void S_UIController_OnceGame::NextTutorial(bool isFocusingBlock) {
    if (!isTutorial)
        return;
    if (auto* overlay = As<IOnceTutorialOverlay>(tutorialCanvas))
        overlay->NextTutorial(isFocusingBlock);
}

void S_UIController_OnceGame::InactiveTutorial() {
    if (!isTutorial)
        return;
    if (auto* overlay = As<IOnceTutorialOverlay>(tutorialCanvas))
        overlay->InactiveTutorial();
}

void S_UIController_OnceGame::ControlActiveItemDescriptionPanel(bool isActive,
                                                                const std::string& content) {
    PuzzleScreenKit::ShowItemDescription(itemDescriptionPanelTrans.get(), itemDescriptionText.get(),
                                         isActive, content);
}

void S_UIController_OnceGame::ClickCloseItemDescriptionPanel() {
    PuzzleScreenKit::CloseItemDescription(this);
}

void S_UIController_OnceGame::ControlActiveChangeColorPanel(bool isActive,
                                                            engine::Vector3 screenPos,
                                                            BlockType focusColor) {
    PuzzleScreenKit::ShowColorPicker(changeColorPanel.get(), isActive, screenPos, focusColor);
}

// ---- leaving --------------------------------------------------------------------------

void S_UIController_OnceGame::ClickGoLobby() {
    // Both exits go through the same fadeOut_ and cover image; only the scene name differs, and a
    // retry loads the one-off scene afresh.
    fadeOut_.Start(fadeImage, "Lobby");
}
void S_UIController_OnceGame::ClickRetry() {
    fadeOut_.Start(fadeImage, "OnceGame");
}

void S_UIController_OnceGame::PlayButtonClickSound() {
    if (auto* sound = M_SoundManager::Instance())
        sound->PlaySFX(SFX::ButtonClick, 1.0f, false);
}
