/*
 * Fills and runs a pop-up with daily rows, general rows and a best-score strip. Start builds all
 * the rows once; afterwards only the daily ones are rebuilt, when the day changes, when a rewarded
 * video refreshes the set, or when an opening finds the shown kinds out of date. Work spread over
 * frames runs in coroutines whose handles are kept, so each is stopped before it is started again.
 * One pair of cover hooks is shared by the rows and the refresh request, and events tell the strip
 * to redraw after a claim.
 */
#include "game/lobby/achievements/UI_PopUp_AchievementList.h"

#include <algorithm>

#include "engine/services/Application.h"
#include "engine/ui/Canvas.h"
#include "game/backend/clock/DayCountdown.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/marketing/M_AdsManager.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"

using VarnelLibrary::EventSystem::EventManager;

namespace {

// A missing player or daily record gives an empty set, which simply means no daily rows.
std::vector<AchievementKind> TodaysKinds() {
    const C_DBUser* user = M_DataManager::CurrentUser();
    if (!user || !user->dailyAchievementData)
        return {};
    return user->dailyAchievementData->dailyAchievementList;
}

// Rows come in the sheet's order, the set in its drawing order.
bool SameKinds(std::vector<AchievementKind> a, std::vector<AchievementKind> b) {
    // Both vectors are copies, so sorting here leaves shownDaily_ and the player's list in their
    // own order. Repeats count: {A, B} equals {B, A}, but {A, A} does not equal {A}.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

} // namespace

// ---- lifecycle ----------------------------------------------------------------------

void UI_PopUp_AchievementList::Awake() {
    UI_SlidePopUp::Awake();
}

void UI_PopUp_AchievementList::Start() {
    // Passing false builds the general rows as well. This is the one place that does so; a second
    // such call would add them all again.
    InitAchievementList(false);
    InitBestScoreAchievementList();
    UI_SlidePopUp::Start(); // hidden until opened
}

void UI_PopUp_AchievementList::OnEnable() {
    // listening_ is set only when a manager was found, so a later enable tries again, and repeated
    // enables don't register twice.
    if (EventManager* events = EventManager::Instance(); events && !listening_) {
        events->AddListener<EVENT_TYPE::COMPLETE_REWARD_ADS>(this,
                                                             &UI_PopUp_AchievementList::OnEvent);
        events->AddListener<EVENT_TYPE::UPDATE_ACHIEVEMENT_BEST_SCORE_REWARD_BUTTON>(
            this, &UI_PopUp_AchievementList::OnEvent);
        listening_ = true;
    }
    // The day hook outlives this call, so it holds a reference that can be tested instead of a
    // bare this.
    engine::Ref<UI_PopUp_AchievementList> self = this;
    dayHook_.Hook([self] {
        if (UI_PopUp_AchievementList* p = self.get())
            p->ReloadDailyAchievementList();
    });
}

void UI_PopUp_AchievementList::OnDisable() {
    if (listening_) {
        // Cleared even if the manager is already gone, so the next enable registers afresh.
        listening_ = false;
        if (EventManager* events = EventManager::Instance()) {
            events->RemoveListener<EVENT_TYPE::COMPLETE_REWARD_ADS>(
                this, &UI_PopUp_AchievementList::OnEvent);
            events->RemoveListener<EVENT_TYPE::UPDATE_ACHIEVEMENT_BEST_SCORE_REWARD_BUTTON>(
                this, &UI_PopUp_AchievementList::OnEvent);
        }
    }
    dayHook_.Unhook();
    // The routines end with the object: the cover they held must come down and the layout
    // they switched off must come back.
    EndAdsCover();
    if (engine::VerticalLayoutGroup* group = groupView.get())
        group->SetEnabled(true);
    SetRefreshPanel();
}

// The panel covers the set until today's refresh has been used. Without a player or daily record
// it counts as not refreshed, and the panel shows.
void UI_PopUp_AchievementList::SetRefreshPanel() {
    const C_DBUser* user = M_DataManager::CurrentUser();
    const bool refreshed =
        user && user->dailyAchievementData && user->dailyAchievementData->IsRefreshToday();
    if (engine::GameObject* panel = dailyAchievementRefreshPanel.get())
        panel->SetActive(!refreshed);
}

// Hands the current link to rows that already exist; rows made later copy it on creation. General
// rows are in no list of their own, so they are found through their parent's children.
void UI_PopUp_AchievementList::ShareAssetGainShow() {
    for (UI_AchievementElement* row : DailyRows())
        row->assetGainShow = assetGainShow_;
    if (engine::Transform* parent = generalAchievementElementParent.get())
        for (std::size_t i = 0; i < parent->childCount(); ++i)
            if (auto* row =
                    parent->GetChild(i)->gameObject()->GetComponent<UI_AchievementElement>())
                row->assetGainShow = assetGainShow_;
    for (auto& ref : achievementElementBestScoreList)
        if (UI_AchievementElementBestScore* row = ref.get())
            row->assetGainShow = assetGainShow_;
}

std::vector<UI_AchievementElement*> UI_PopUp_AchievementList::DailyRows() const {
    std::vector<UI_AchievementElement*> rows;
    // A row marked for destruction can still be reachable for a while, so it is left out here.
    for (const auto& ref : dailyAchievementList)
        if (engine::GameObject* go = ref.get(); go && !go->IsDestroyRequested())
            if (auto* row = go->GetComponent<UI_AchievementElement>())
                rows.push_back(row);
    return rows;
}

// ---- the rows -------------------------------------------------------------------------

UI_AchievementElement* UI_PopUp_AchievementList::AddRow(engine::Transform* parent,
                                                        const C_AchievementData& data) {
    UI_AchievementElement* row = UI_AchievementElement::Create(parent);
    // Rows use the pop-up's hooks instead of their own, so claims in different rows work on the
    // same cover.
    row->coverHooks = &cover_;
    row->assetGainShow = assetGainShow_;
    row->Init(&data);
    return row;
}

// Walks the whole table and picks daily records that are in today's set, so rows follow the
// table's order. A daily record outside the set matches neither branch and gets no row.
void UI_PopUp_AchievementList::InitAchievementList(bool isOnlyDailyInit) {
    const M_DataManager* data = M_DataManager::Instance();
    ERR_RETURN_IF(!data, "no data manager for the achievement list");
    const std::vector<AchievementKind> today = TodaysKinds();
    shownDaily_.clear();
    // The record is bound by reference because the row keeps its address; a copy would dangle
    // after the loop step.
    for (const auto& [kind, record] : data->achievementList) {
        const bool inToday = std::find(today.begin(), today.end(), kind) != today.end();
        if (record.type == AchievementType::Daily && inToday) {
            if (engine::Transform* parent = dailyAchievementElementParent.get()) {
                UI_AchievementElement* row = AddRow(parent, record);
                dailyAchievementList.emplace_back(row->gameObject());
                shownDaily_.push_back(kind);
            }
        } else if (!isOnlyDailyInit && record.type == AchievementType::General) {
            if (engine::Transform* parent = generalAchievementElementParent.get())
                AddRow(parent, record);
        }
    }
}

void UI_PopUp_AchievementList::ReloadDailyAchievementList() {
    if (!gameObject()->activeInHierarchy())
        return; // the opening rebuilds what changed meanwhile
    // A newer request replaces one still waiting, so two runs never both add a set of rows.
    if (reloadCor_.IsRunning())
        StopCoroutine(reloadCor_);
    reloadCor_ = StartCoroutine(ReloadDailyAchievementListCor());
}

engine::Routine UI_PopUp_AchievementList::ReloadDailyAchievementListCor() {
    // The old rows move into a local that lives across the waits, while the member is emptied at
    // once so that DailyRows doesn't return them.
    std::vector<engine::Ref<engine::GameObject>> doomed = std::move(dailyAchievementList);
    dailyAchievementList.clear();
    // Emptied before the wait: if the run is cut short by a disable, the next opening sees a
    // mismatch with a non-empty set and rebuilds.
    shownDaily_.clear();
    for (auto& ref : doomed)
        if (engine::GameObject* go = ref.get())
            engine::Destroy(go);
    // The destroyed rows must be gone before the new ones count their positions.
    auto gone = [&doomed] {
        return std::none_of(doomed.begin(), doomed.end(), [](const auto& r) { return bool(r); });
    };
    // Waits at least one frame even with nothing in doomed, as happens when a stopped earlier run
    // had already taken the rows and asked for their destruction.
    do
        co_await engine::NextFrame{};
    while (!gone());
    InitAchievementList(true);
    // The old countdown and scroll must end before StartTimers overwrites their handles, otherwise
    // they would run on with no way to stop them.
    StopStepRoutines();
    StartTimers();
    SetRefreshPanel();
    if (layoutCor_.IsRunning())
        StopCoroutine(layoutCor_);
    layoutCor_ = StartCoroutine(ForceUpdateCanvas());
}

// Switches the layout group off for one frame and on again after the rows have changed. If the
// pop-up is disabled in between, OnDisable switches it back on.
engine::Routine UI_PopUp_AchievementList::ForceUpdateCanvas() {
    engine::VerticalLayoutGroup* group = groupView.get();
    if (!group)
        co_return;
    group->SetEnabled(false);
    co_await engine::NextFrame{};
    // Fetched again after the wait, since the group may have been destroyed in that frame.
    if (engine::VerticalLayoutGroup* g = groupView.get())
        g->SetEnabled(true);
}

// ---- the best-score strip ---------------------------------------------------------------

void UI_PopUp_AchievementList::InitBestScoreAchievementList() {
    const M_DataManager* data = M_DataManager::Instance();
    engine::Transform* parent = achievementElementBestScoreParent.get();
    ERR_RETURN_IF(!data || !parent, "no data manager or strip for the best-score rows");
    const auto& table = data->achievementBestScoreList;
    // An empty table has no last key, so the tail's rbegin() below would be invalid.
    if (table.empty())
        return;
    UI_AchievementElementBestScore* tail = UI_AchievementElementBestScore::Create(parent);
    // The tail gets the highest target to compare with the best. It is not added to the row list,
    // because it has no state to redraw and no reward to claim.
    tail->Init(nullptr, true, table.rbegin()->first);
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        UI_AchievementElementBestScore* row = UI_AchievementElementBestScore::Create(parent);
        row->coverHooks = &cover_;
        row->assetGainShow = assetGainShow_;
        achievementElementBestScoreList.emplace_back(row);
        // Rows go from the highest target to the lowest, so the last mark returned wins. With
        // targets 1000, 3000 and 5000, 1000 claimed and a best of 2000, the focus is first 5000
        // and then 3000, where it stays.
        if (engine::Transform* focus = row->Init(&it->second, false, 0))
            focusButton = focus;
    }
}

// Visits the rows in the order they were built, so the lowest not-yet milestone again ends up as
// the focus.
void UI_PopUp_AchievementList::UpdateRewardButton() {
    for (auto& ref : achievementElementBestScoreList)
        if (UI_AchievementElementBestScore* row = ref.get())
            if (engine::Transform* focus = row->UpdateRewardButton())
                focusButton = focus;
}

engine::Routine UI_PopUp_AchievementList::BestScoreScrollRight() {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    engine::ScrollRect* scroll = bestScoreScrollRect.get();
    if (!scroll)
        co_return;
    // Interface positions are screen pixels: the viewport x is a share of the width.
    auto focusRight = [this] {
        engine::Transform* focus = focusButton.get();
        const int width = engine::Application::screenWidth();
        if (!focus || width <= 0)
            return false;
        // Brings the layout up to date with the scroll position set in the previous step, so the x
        // read next is not stale. On a screen 1000 wide, x = 800 gives 0.8 to compare with
        // kFocusLine.
        engine::Canvas::UpdateCanvases();
        return focus->position().x / static_cast<float>(width) > kFocusLine;
    };
    // Moves by the frame's time, so a full sweep from 0 to 1 takes about a second at any frame
    // rate. It ends when the mark crosses the focus line, the strip reaches its end or there is no
    // mark.
    while (scroll->horizontalNormalizedPosition() < 1 && focusRight()) {
        scroll->SetHorizontalNormalizedPosition(
            std::min(1.0f, scroll->horizontalNormalizedPosition() + engine::Time::deltaTime()));
        co_await engine::NextFrame{};
    }
    scroll->StopMovement();
}

// ---- opening and closing ------------------------------------------------------------------

void UI_PopUp_AchievementList::OpenPopUp(const std::any& sendData) {
    // The strip starts at its left end because BestScoreScrollRight can only move it to the right.
    if (engine::ScrollRect* strip = bestScoreScrollRect.get())
        strip->SetHorizontalNormalizedPosition(0);
    if (engine::ScrollRect* list = scrollRect.get())
        list->SetVerticalNormalizedPosition(1);
    // Opening comes before the comparison below, because ReloadDailyAchievementList does nothing
    // while the object is inactive.
    UI_SlidePopUp::OpenPopUp(sendData);
    StopStepRoutines();
    if (!SameKinds(shownDaily_, TodaysKinds())) {
        ReloadDailyAchievementList(); // restarts the timers once the rows are back
    } else {
        // The set is unchanged, so the existing rows are kept and only redrawn with current
        // progress.
        for (UI_AchievementElement* row : DailyRows())
            row->UpdateElement();
        StartTimers();
    }
}

void UI_PopUp_AchievementList::ClosePopUp() {
    StopStepRoutines();
    UI_SlidePopUp::ClosePopUp();
}

// Overwrites both handles, so StopStepRoutines has to run first.
void UI_PopUp_AchievementList::StartTimers() {
    countdownCor_ = StartCoroutine(DayCountdown::Run({remainTimeText}, true));
    scrollCor_ = StartCoroutine(BestScoreScrollRight());
}

// Leaves the reload and layout routines alone: ReloadDailyAchievementListCor calls this itself and
// must not stop its own run.
void UI_PopUp_AchievementList::StopStepRoutines() {
    for (engine::Coroutine* cor : {&countdownCor_, &scrollCor_})
        if (cor->IsRunning())
            StopCoroutine(*cor);
    if (engine::ScrollRect* strip = bestScoreScrollRect.get())
        strip->StopMovement();
    EndAdsCover();
}

// ---- the refresh by video -----------------------------------------------------------------

void UI_PopUp_AchievementList::ClickRefreshAds() {
    // The cover goes up before the video is requested. AdsReward, StopStepRoutines and OnDisable
    // each take it down.
    adsCover_.Show(*this, kAdsCoverSeconds);
    if (M_AdsManager* ads = M_AdsManager::Instance())
        ads->ShowRewardAds(RewardAdsType::RefreshDailyAchievement);
}

void UI_PopUp_AchievementList::EndAdsCover() {
    adsCover_.End(*this);
}

void UI_PopUp_AchievementList::AdsReward(RewardAdsType rewardAdsType) {
    // The cover and loading panel go first, before the checks, so they are cleared for every video
    // type and also when offline.
    EndAdsCover();
    if (S_LoadingPanelController* loading = S_LoadingPanelController::Instance())
        loading->InactiveLoadingPanel();
    if (!store_kit::Online() || rewardAdsType != RewardAdsType::RefreshDailyAchievement)
        return;
    C_DBUser* user = M_DataManager::CurrentUser();
    ERR_RETURN_IF(!user || !user->dailyAchievementData, "no daily set to refresh");
    // Hooked only after the checks have passed; from here on the unhooking is left to the two
    // callbacks.
    cover_.Hook();
    engine::Ref<UI_PopUp_AchievementList> self = this;
    user->dailyAchievementData->UpdateDailyAchievementData(
        true,
        [self] {
            if (UI_PopUp_AchievementList* p = self.get()) {
                // The new set is already in the player record when this runs, so the reload draws
                // rows for it.
                p->ReloadDailyAchievementList();
                p->cover_.Unhook();
            }
        },
        true,
        [self] {
            if (UI_PopUp_AchievementList* p = self.get())
                p->cover_.Unhook();
        });
}

// The two OnEvent overloads are told apart by payload type: this one carries the kind of video
// watched, the other carries nothing.
void UI_PopUp_AchievementList::OnEvent(EVENT_TYPE eventType, engine::Object*,
                                       const RewardAdsType& type) {
    if (eventType == EVENT_TYPE::COMPLETE_REWARD_ADS)
        AdsReward(type);
}

void UI_PopUp_AchievementList::OnEvent(EVENT_TYPE eventType, engine::Object*, const NoParam&) {
    if (eventType == EVENT_TYPE::UPDATE_ACHIEVEMENT_BEST_SCORE_REWARD_BUTTON)
        UpdateRewardButton();
}
