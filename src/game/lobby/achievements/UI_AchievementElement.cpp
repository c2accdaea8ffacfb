/*
 * Shows one achievement as a list row and lets the player claim its reward. Init ties the row to a
 * record and subscribes it to progress events; an event of the same kind redraws it through
 * UpdateElement, which reads the record again. A claim moves the record to its next step and adds
 * the coins or gems. claiming_ and the hooked cover stay on from the tap until the asset write
 * reports success or failure.
 */
#include "game/lobby/achievements/UI_AchievementElement.h"

#include <algorithm>

#include "game/core/CustomUtil.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/store/shop/StoreFocusType.h"

using VarnelLibrary::EventSystem::EventManager;

namespace {

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* g = go.get())
        g->SetActive(shown);
}

// The block colour of the five "pop at once" kinds.
std::optional<BlockType> ColourOf(AchievementKind kind) {
    switch (kind) {
    case AchievementKind::RedBlockSameTimePop:
        return BlockType::Red;
    case AchievementKind::YellowBlockSameTimePop:
        return BlockType::Yellow;
    case AchievementKind::BlueBlockSameTimePop:
        return BlockType::Blue;
    case AchievementKind::PurpleBlockSameTimePop:
        return BlockType::Purple;
    case AchievementKind::GreemBlockSameTimePop:
        return BlockType::Green;
    // No colour tells Init to show the kind's icon in place of a block picture.
    default:
        return std::nullopt;
    }
}

} // namespace

std::string UI_AchievementElement::ProgressLine(const C_AchievementData& data) {
    std::string line = data.description;
    // A description of "&x/&y" with 3 done of 10 reads "3/10".
    CustomUtil::ReplaceAll(line, "&x", std::to_string(data.NowProcessValue()));
    CustomUtil::ReplaceAll(line, "&y", std::to_string(data.NowAimProcessValue()));
    // The two unit words are translated apart from the description and set off by a space, so "5층"
    // becomes "5", a space and the translated word.
    CustomUtil::ReplaceAll(line, "층", " " + Translate::Text("층"));
    CustomUtil::ReplaceAll(line, "스테이지", " " + Translate::Text("스테이지"));
    return line;
}

std::string UI_AchievementElement::KindPicture(AchievementKind kind, const S_ResourceTable& table) {
    if (ColourOf(kind))
        return {};
    switch (kind) {
    case AchievementKind::BlockPop:
        return table.allBlockSprite;
    case AchievementKind::UseCoin:
        return table.coinSprite;
    case AchievementKind::ClearQuest:
        return "Icon_Flag";
    case AchievementKind::PlayMainGame:
        return "Icon_Trophy";
    case AchievementKind::EditRoom:
    case AchievementKind::CollectFurniture:
        return "Icon_Furniture";
    case AchievementKind::RiseBuiding:
        return "Icon_Build";
    default:
        return "Icon_Achievement"; // ArriveStage and any kind added later
    }
}

float UI_AchievementElement::GaugeRatio(const C_AchievementData& data) {
    // A negative reward amount means that no step is left, so the bar is full.
    if (data.NowRewardAmount() < 0)
        return 1;
    const int aim = data.NowAimProcessValue();
    // A zero or negative aim counts as reached and never gets to the division. With an aim of 4,
    // progress 3 gives 0.75 and progress 7 is clamped to 1.
    if (aim <= 0)
        return 1;
    return std::clamp(static_cast<float>(data.NowProcessValue()) / static_cast<float>(aim), 0.0f,
                      1.0f);
}

bool UI_AchievementElement::IsClaimable(const C_AchievementData& data) {
    return !data.IsComplete() && data.NowRewardAmount() >= 0 &&
           data.NowProcessValue() >= data.NowAimProcessValue();
}

void UI_AchievementElement::Awake() {
    // Taken once, before UpdateElement resizes the bar: every later width is a share of this one.
    // A bar 200 wide at 0.5 is drawn 100 wide, and would be 50 on the next redraw if the current
    // width were used.
    if (engine::RectTransform* gauge = gaugeFrontTrans.get())
        firstGaugeWidth = gauge->sizeDelta().x;
}

void UI_AchievementElement::OnEnable() {
    // VIP status may have changed while the row was hidden.
    ApplyVipCover();
}

void UI_AchievementElement::OnDestroy() {
    if (!listening_)
        return;
    listening_ = false;
    if (EventManager* events = EventManager::Instance())
        events->RemoveListener<EVENT_TYPE::UPDATE_ACHIEVEMENT_PROCESS>(
            this, &UI_AchievementElement::OnEvent);
}

void UI_AchievementElement::Init(const C_AchievementData* data) {
    // listening_ keeps a second Init from subscribing the row twice and tells OnDestroy whether
    // there is anything to remove.
    if (EventManager* events = EventManager::Instance(); events && !listening_) {
        events->AddListener<EVENT_TYPE::UPDATE_ACHIEVEMENT_PROCESS>(
            this, &UI_AchievementElement::OnEvent);
        listening_ = true;
    }
    // Only the pointer is kept, so the record must outlive the row or be replaced by another Init.
    // A null is stored too, and makes UpdateElement and ClickReward return early.
    achievementData = data;
    ERR_RETURN_IF(!data, "an achievement row without a record");
    if (engine::Text* title = titleText.get())
        title->text = Translate::Text(data->title);
    const std::optional<BlockType> colour = ColourOf(data->kind);
    const S_ResourceTable* table = S_ResourceTable::Instance();
    if (engine::Image* block = blockImage.get()) {
        // The block picture and the kind icon exclude each other; without a resource table the
        // icon is hidden as well.
        block->gameObject()->SetActive(colour.has_value());
        if (colour && table)
            block->sprite = table->PlainBlockPicture(*colour);
    }
    if (engine::Image* icon = kindImage.get()) {
        icon->gameObject()->SetActive(!colour.has_value() && table);
        if (!colour && table)
            icon->sprite = KindPicture(data->kind, *table);
    }
    UpdateElement();
}

void UI_AchievementElement::ApplyVipCover() {
    const C_DBUser* user = M_DataManager::CurrentUser();
    const bool vip = user && user->isActiveVip;
    // The cover goes by the row's place among its siblings, not by its record, so reordering the
    // list changes which rows are covered. Without a user the player counts as not VIP.
    SetShown(vipCover, transform()->GetSiblingIndex() >= kFirstVipRow && !vip);
}

void UI_AchievementElement::UpdateElement() {
    const C_AchievementData* data = achievementData;
    if (!data)
        return;
    const int reward = data->NowRewardAmount();
    const bool done = reward < 0;
    if (engine::Image* icon = rewardIcon.get())
        if (const S_ResourceTable* table = S_ResourceTable::Instance()) {
            if (data->rewardType == AchievementRewardType::Coin)
                icon->sprite = table->coinSprite;
            else if (data->rewardType == AchievementRewardType::Gem)
                icon->sprite = table->gemSprite;
        }
    ApplyVipCover();
    SetShown(completedImage, done);
    SetShown(completedCover, done);
    SetShown(completedIcon, done);
    SetShown(doingIcon, !done);
    if (engine::Button* button = rewardButton.get()) {
        button->gameObject()->SetActive(!done);
        button->SetInteractable(IsClaimable(*data));
    }
    if (engine::RectTransform* gauge = gaugeFrontTrans.get())
        gauge->SetSizeDelta({firstGaugeWidth * GaugeRatio(*data), gauge->sizeDelta().y});
    if (engine::Text* progress = progressText.get())
        progress->text = done ? Translate::Text("완료함") : ProgressLine(*data);
    if (engine::Text* amount = rewardAmountText.get())
        amount->text = std::to_string(reward);
}

void UI_AchievementElement::UpdateAchevementProcess(AchievementKind achievementKind) {
    // The event reaches rows of other kinds too; they drop out here.
    if (achievementData && achievementData->kind == achievementKind)
        UpdateElement();
}

void UI_AchievementElement::OnEvent(EVENT_TYPE eventType, engine::Object*,
                                    const AchievementKind& kind) {
    if (eventType == EVENT_TYPE::UPDATE_ACHIEVEMENT_PROCESS)
        UpdateAchevementProcess(kind);
}

void UI_AchievementElement::ClickReward() {
    const C_AchievementData* data = achievementData;
    // claiming_ stops a second tap from claiming the same step while the write is pending.
    if (claiming_ || !store_kit::Online() || !data)
        return;
    // A day change while the list was hidden may have reset the record under a row that
    // still shows its old, claimable step: the record decides, not the drawn button.
    if (!IsClaimable(*data)) {
        UpdateElement();
        return;
    }
    C_DBUser* user = M_DataManager::CurrentUser();
    // Tested before claiming_ and the cover are set, so this return cannot leave them on.
    ERR_RETURN_IF(!user || !user->assetData, "no player record for the achievement claim");
    store_kit::Play(SFX::ButtonClick);
    claiming_ = true;
    Cover().Hook();
    // Read before UpdateAchievement moves the record on, or the amount could be the next step's.
    const int amount = data->NowRewardAmount();
    const AchievementKind kind = data->kind;
    const AssetType asset =
        data->rewardType == AchievementRewardType::Coin ? AssetType::Coin : AssetType::Gem;
    engine::Ref<UI_AchievementElement> self = this;
    // The index goes up by one and the progress is carried over: a claim at step 0 with progress
    // 12 writes step 1 with progress 12.
    user->UpdateAchievement(
        kind, data->NowProcessIndex() + 1, data->NowProcessValue(),
        [self, kind] {
            if (EventManager* events = EventManager::Instance())
                events->PostNotification<EVENT_TYPE::UPDATE_ACHIEVEMENT_PROCESS>(self.get(), kind);
        },
        false);
    user->assetData->UpdateAssetAmount(
        asset, amount, true,
        [self, asset] {
            UI_AchievementElement* row = self.get();
            if (!row)
                return;
            row->claiming_ = false;
            if (IAssetGainShow* show = row->assetGainShow.get()) {
                engine::Button* button = row->rewardButton.get();
                const engine::Vector3 from =
                    button ? button->transform()->position() : row->transform()->position();
                show->CreateAssetGainShow(asset, from, kFlyingIcons);
            }
            row->UpdateElement();
            row->Cover().Unhook();
            C_DBUser::UpdatePossibleAchievementRewardAlarm();
        },
        true,
        [self] {
            // A failed write brings no flying icons and no redraw, but frees the row so that the
            // player can tap again.
            if (UI_AchievementElement* row = self.get()) {
                row->claiming_ = false;
                row->Cover().Unhook();
            }
        });
}

void UI_AchievementElement::ClickVipCover() {
    S_PopUpController* popUps = S_PopUpController::Instance();
    ERR_RETURN_IF(!popUps, "no pop-up controller for the VIP cover");
    // The list is closed first so the store does not open over it.
    popUps->ClosePopUp("AchievementList");
    popUps->OpenPopUp("Store", std::any(StoreFocusType::Vip));
}
