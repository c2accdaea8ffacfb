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

constexpr float kPanelSeconds = 0.2f;
constexpr float kPickerSeconds = 0.1f;

template <class I> I* As(const engine::Ref<engine::Component>& component) {
    return dynamic_cast<I*>(component.get());
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text)
        text->text = value;
}

} // namespace

int S_UIController_OnceGame::TopScore() {
    const C_DBUser* user = M_DataManager::CurrentUser();
    return user ? int(user->topScore) : 0;
}

// ---- creation and opening -------------------------------------------------------------

void S_UIController_OnceGame::Awake() {
    if (!AwakeSingleton())
        return;
    ControlActiveItemDescriptionPanel(false, std::string());
    ControlActiveChangeColorPanel(false, engine::Vector3{0, 0, 0}, BlockType::Blue);
    SetText(topScoreBonusText, CustomUtil::FormatGrouped(OnceGameStartScore(TopScore())));
    // Decided here already: the flow may start (and ask whether to save) first.
    isTutorial = IsTutorialProgress();
}

bool S_UIController_OnceGame::IsTutorialProgress() {
    M_DataManager* data = M_DataManager::Instance();
    return data && data->GetTutorialProgress() == TutorialProgress::CreateRoom;
}

void S_UIController_OnceGame::Start() {
    StartCoroutine(Opening());
}

engine::Routine S_UIController_OnceGame::Opening() {
    {
        engine::Ref<S_UIController_OnceGame> self = this;
        loginWatch_.Start([self] {
            if (auto* ui = self.get())
                ui->LastLoginChangeSuccessCallback();
        });
    }
    if (auto* iap = M_IapManager::Instance()) {
        engine::Ref<S_UIController_OnceGame> self = this;
        purchaseFailSubscription_ = iap->onFailIapPay.Subscribe([self] {
            if (auto* ui = self.get())
                ui->ActivePurchaseFailPopUp();
        });
    }

    isTutorial = IsTutorialProgress();
    if (tutorialCanvas)
        tutorialCanvas->gameObject()->SetActive(isTutorial);

    if (auto* sound = M_SoundManager::Instance())
        sound->ChangeBGM(BGM::InGame, true);

    if (fadeImage) {
        engine::Ref<engine::Image> cover = fadeImage;
        engine::Tween::Fade(fadeImage.get(), 0.0f, PuzzleScreenKit::SceneFadeOut::kFadeSeconds)
            .OnComplete([cover] {
                if (auto* image = cover.get())
                    image->gameObject()->SetActive(false);
            });
    }
    SetText(topScoreText, CustomUtil::FormatGrouped(TopScore()));

    co_await engine::WaitForSeconds{0.2f};
    StartCoroutine(ActiveItemButtons());
    MoveTo(backgroundFrontTrans, backgroundFrontMoveTrans, 0.4f);
    co_await engine::WaitForSeconds{0.2f};
    MoveTo(backgroundBackTrans, backgroundBackMoveTrans, 0.4f);
    co_await engine::WaitForSeconds{0.2f};
    MoveTo(coinPanelTrans, coinPanelMoveTrans, 0.3f);
    co_await engine::WaitForSeconds{0.1f};
    MoveTo(keyPanelTrans, keyPanelMoveTrans, 0.3f);
    co_await engine::WaitForSeconds{0.1f};
    MoveTo(highScoreBonusPanelTrans, highScoreBonusPanelMoveTrans, 0.3f);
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

    if (auto* overlay = As<IOnceTutorialOverlay>(tutorialCanvas);
        overlay && tutorialCanvas->gameObject()->activeInHierarchy())
        overlay->NextTutorial(false);
    if (notTouchCover)
        notTouchCover->SetActive(false);
    opened_ = true;
}

engine::Routine S_UIController_OnceGame::ActiveItemButtons() {
    for (std::size_t i = 0; i < itemButtons.size(); ++i) {
        if (i > 0)
            co_await engine::WaitForSeconds{0.2f};
        if (auto* button = As<IOnceItemButton>(itemButtons[i]))
            button->ActiveShow();
    }
}

void S_UIController_OnceGame::MoveTo(const engine::Ref<engine::Transform>& what,
                                     const engine::Ref<engine::Transform>& where, float seconds) {
    if (!what || !where)
        return;
    engine::Tween::Move(what.get(), where->position(), seconds).SetEase(engine::Ease::OutBack);
}

void S_UIController_OnceGame::GrowTo1(const engine::Ref<engine::Transform>& what, float seconds) {
    if (!what)
        return;
    engine::Tween::Scale(what.get(), 1.0f, seconds).SetEase(engine::Ease::OutBack);
}

// ---- the back key and the clean-up ----------------------------------------------------

void S_UIController_OnceGame::Update() {
    static constexpr const char* kBlocking[] = {"DuplicateLogin", "GameResult"};
    PuzzleScreenKit::HandleBackKey(kBlocking);
}

void S_UIController_OnceGame::OnDestroy() {
    if (Instance() && Instance() != this)
        return;
    loginWatch_.Stop();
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
    StopCoroutine(updateScoreCor);
    updateScoreCor = StartCoroutine(UpdateScoreCor(totalScore));
}

void S_UIController_OnceGame::UpdateCoin(int totalCoin) {
    StopCoroutine(updateCoinCor);
    updateCoinCor = StartCoroutine(UpdateCoinCor(totalCoin));
}

void S_UIController_OnceGame::UpdateKey(int totalKey) {
    SetText(gainKeyText, std::to_string(totalKey));
}

void S_UIController_OnceGame::OverTopScore() {
    if (topScoreText)
        topScoreText->color = overTopScoreTextColor;
    if (topScoreHeaderText)
        topScoreHeaderText->color = overTopScoreTextColor;
}

engine::Routine S_UIController_OnceGame::UpdateScoreCor(int totalScore) {
    const bool overTop = TopScore() < totalScore;
    if (overTop)
        OverTopScore();
    const int start = nowShowTotalScore;
    float timer = 0.0f;
    while (nowShowTotalScore != totalScore) {
        timer += engine::Time::deltaTime();
        const float t = std::min(timer * (1.0f / kCountUpSeconds), 1.0f);
        const float shown = static_cast<float>(start) +
                            (static_cast<float>(totalScore) - static_cast<float>(start)) * t;
        nowShowTotalScore = t >= 1.0f ? totalScore : static_cast<int>(shown);
        SetText(totalScoreText, CustomUtil::FormatGrouped(nowShowTotalScore));
        if (overTop)
            SetText(topScoreText, CustomUtil::FormatGrouped(nowShowTotalScore));
        if (nowShowTotalScore == totalScore)
            break;
        co_await engine::NextFrame{};
    }
    SetText(totalScoreText, CustomUtil::FormatGrouped(totalScore));
    if (overTop)
        SetText(topScoreText, CustomUtil::FormatGrouped(totalScore));
}

engine::Routine S_UIController_OnceGame::UpdateCoinCor(int totalCoin) {
    const int start = nowShowCoin;
    float timer = 0.0f;
    while (nowShowCoin != totalCoin) {
        timer += engine::Time::deltaTime();
        const float t = std::min(timer * (1.0f / kCountUpSeconds), 1.0f);
        const float shown = static_cast<float>(start) +
                            (static_cast<float>(totalCoin) - static_cast<float>(start)) * t;
        nowShowCoin = t >= 1.0f ? totalCoin : static_cast<int>(shown);
        SetText(gainCoinText, std::to_string(nowShowCoin));
        if (nowShowCoin == totalCoin)
            break;
        co_await engine::NextFrame{};
    }
    SetText(gainCoinText, std::to_string(totalCoin));
}

// ---- panels ---------------------------------------------------------------------------

void S_UIController_OnceGame::ControlActiveFocusingBlockCountPanel(bool isActive, int blockCount,
                                                                   int gainScore,
                                                                   BlockType blockType) {
    engine::Transform* panel = focusingBlockCountPanelTrans.get();
    if (!isActive) {
        PuzzleScreenKit::ShowPanelY(panel, false);
        return;
    }
    if (auto* icon = focusingBlockIconImage.get()) {
        const M_DataManager* data = M_DataManager::Instance();
        const bool colorBlind = data && data->IsOnColorBlindMode();
        if (const S_ResourceTable* table = S_ResourceTable::Instance())
            icon->sprite = table->BlockPicture(blockType, colorBlind);
    }
    SetText(focusingBlockCountText,
            "x " + std::to_string(blockCount) + " = " + std::to_string(gainScore));
    PuzzleScreenKit::ShowPanelY(panel, true);
    if (auto* text = focusingBlockCountText.get())
        PuzzleScreenKit::PunchText(text->transform());
}

void S_UIController_OnceGame::ActiveMainGameShow(MainGameShowType showType) {
    if (showPanel)
        showPanel->ActiveMainGameShow(showType);
    if (isTutorial && showType == MainGameShowType::Clear) {
        M_DataManager* data = M_DataManager::Instance();
        if (data && data->singularEventData)
            data->singularEventData->SendEvent_Tutorial(SingularEventTutorialType::GameEnd);
    }
}

bool S_UIController_OnceGame::IsShowPlaying() const {
    return showPanel && showPanel->IsPlaying();
}

void S_UIController_OnceGame::PlayPerfectShow() {
    ActiveMainGameShow(MainGameShowType::Perfect);
}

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
    engine::Transform* panel = itemDescriptionPanelTrans.get();
    engine::Text* text = itemDescriptionText.get();
    if (isActive && !content.empty()) {
        if (panel)
            panel->gameObject()->SetActive(true);
        if (text) {
            text->text = content;
            engine::Tween::Kill(text->transform());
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

void S_UIController_OnceGame::ClickCloseItemDescriptionPanel() {
    using VarnelLibrary::EventSystem::EventManager;
    EventManager* events = EventManager::Instance();
    ERR_RETURN_IF(!events, "No event bus; the armed item stays armed");
    events->PostNotification<EVENT_TYPE::USE_ITEM>(this, ItemType::None);
}

void S_UIController_OnceGame::ControlActiveChangeColorPanel(bool isActive,
                                                            engine::Vector3 screenPos,
                                                            BlockType focusColor) {
    engine::Component* picker = changeColorPanel.get();
    if (!picker)
        return;
    engine::Transform* t = picker->transform();
    if (isActive) {
        picker->gameObject()->SetActive(true);
        engine::Tween::Kill(t);
        t->SetLocalScale(engine::Vector3{1, 0, 1});
        PuzzleScreenKit::ScaleYTo(t, 1.0f, kPickerSeconds, engine::Ease::OutBack);
        if (auto* colors = dynamic_cast<IOnceColorPicker*>(picker))
            colors->Init(screenPos, focusColor);
        return;
    }
    engine::Tween::Kill(t);
    engine::Ref<engine::Component> keep = picker;
    PuzzleScreenKit::ScaleYTo(t, 0.0f, kPickerSeconds, engine::Ease::InBack).OnComplete([keep] {
        if (auto* p = keep.get())
            p->gameObject()->SetActive(false);
    });
}

// ---- leaving --------------------------------------------------------------------------

void S_UIController_OnceGame::ClickGoLobby() {
    fadeOut_.Start(fadeImage, "Lobby");
}
void S_UIController_OnceGame::ClickRetry() {
    fadeOut_.Start(fadeImage, "OnceGame");
}

void S_UIController_OnceGame::PlayButtonClickSound() {
    if (auto* sound = M_SoundManager::Instance())
        sound->PlaySFX(SFX::ButtonClick, 1.0f, false);
}
