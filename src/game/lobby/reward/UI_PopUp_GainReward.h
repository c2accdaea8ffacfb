#pragma once
#include <any>
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/backend/loading/LoadingCoverHooks.h"
#include "game/core/UI_PopUp.h"

// "GainReward": the quest reward. Its first opening draws the gems (and sometimes a
// piece of furniture; the first cleared quest's fixed piece), saves them with the
// fixed coins as one batch behind the loading cover and plays "OpenGiftShow"; each
// later opening shows the next page (gems, coins, then the furniture), and the OK of
// the last page leads back to the lobby. A failed save offers a retry that stages the
// same reward again; nothing is drawn twice.
class UI_PopUp_GainReward : public UI_PopUp {
public:
    static constexpr const char* kPopUpId = "GainReward";

    engine::Ref<engine::GameObject> itemEffectObject;
    engine::Ref<engine::Image> itemBackImage;
    engine::Color builderBrandBackColor{0.95f, 0.85f, 0.6f, 1};
    engine::Ref<engine::Image> itemThumbnail;
    engine::Ref<engine::Text> itemNameText;
    engine::Ref<engine::Image> fadeImage;
    std::string gemRewardSprite = "Icon_Gem";
    std::string coinRewardSprite = "Icon_Coin";
    // The scene's way back to the lobby (the quest interface's).
    std::function<void()> goLobby;

    void OpenPopUp(const std::any& sendData = {}) override;
    void ClickOk();

    int GetRewardGemAmount();
    // The drawn item id or -1; sets isExistItemReward and stages the first-mission flag.
    int GetRewardItemId();

    bool IsInitReward() const { return isInitReward; }
    bool IsExistItemReward() const { return isExistItemReward; }
    bool IsSaving() const { return saving_; }
    bool IsSaved() const { return saved_; }
    int RewardGemAmount() const { return rewardGemAmount; }
    int RewardItemId() const { return rewardItemId; }
    // Pages shown so far (0 to 3).
    int PagesShown() const;

    // Builds the pop-up (button "OkButton") below `parent`, which must lie under the
    // scene's S_PopUpController and a canvas.
    static UI_PopUp_GainReward* Create(engine::Transform* parent);

private:
    void InitReward();
    void SaveReward();
    void OnSaved();
    void OnFailed();
    void ShowPage(const std::string& sprite, const std::string& text, bool furniture, bool brand0);
    void ShowNextPage();

    bool isInitReward = false;
    bool isExistItemReward = false;
    bool isGainedGemReward = false;
    bool isGainedCoinReward = false;
    bool isGainedItemReward = false;
    int rewardGemAmount = 0;
    int rewardItemId = -1;

    bool stagedFirstMission_ = false;
    bool saving_ = false;
    bool saved_ = false;
    bool leaving_ = false;
    LoadingCoverHooks coverHooks_;
};
