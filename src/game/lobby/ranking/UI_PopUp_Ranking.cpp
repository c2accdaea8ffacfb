/*
 * Drives a pop-up with three ranking tabs and a daily country reward. Choosing a tab shows its
 * page, and Load then decides whether a new read is due; InvokeNextFrame asks the database facade,
 * whose data callback starts one of two build coroutines that add the rows a few per frame. Reads
 * and builds run on the shared coroutine host, so they hold the pop-up by reference and look it up
 * again after every wait. The pending_ flags keep one tab from reading or building twice at once.
 * The country-score build also records the rank and reward amount, and the claim stays locked
 * until it has found the player's country.
 */
#include "game/lobby/ranking/UI_PopUp_Ranking.h"

#include "game/backend/M_FirebaseManager.h"
#include "game/backend/clock/DayCountdown.h"
#include "game/backend/clock/M_TimeManager.h"
#include "game/backend/location/M_LocationManager.h"
#include "game/backend/rank/C_RankingChagne.h"
#include "game/core/CoroutineHandler.h"
#include "game/core/CustomUtil.h"
#include "game/core/Guard.h"
#include "game/core/Translate.h"
#include "game/core/VarList.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_CountryRewardData.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "services/cloud/DataSnapshot.h"

namespace {

// A reference that yields null is skipped, so callers can pass fields that were not wired without
// checking them first.
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* g = go.get())
        g->SetActive(shown);
}

// Gives an empty string when there is no location manager. Load takes that as "do not read the
// country board", and the score build then matches no record as the player's own.
std::string CountryCode() {
    const M_LocationManager* location = M_LocationManager::Instance();
    return location ? location->CountryCode() : std::string();
}

// A missing user or reward record counts as "not taken", so ClickCountryScoreReward checks for
// those records itself before it pays out.
bool IsRewardTakenToday() {
    const C_DBUser* user = M_DataManager::CurrentUser();
    return user && user->countryRewardData && user->countryRewardData->IsGainedRewardToday();
}

} // namespace

// ---- lifecycle ----------------------------------------------------------------------

void UI_PopUp_Ranking::Awake() {
    UI_SlidePopUp::Awake();
    // These placeholders stay until a country-score build finds the player's country; with code KR
    // the line reads "KR(-)" until then.
    if (engine::Text* amount = countryScoreMyRewardAmountText.get())
        amount->text = "-";
    if (engine::Text* country = countryScoreMyCountryText.get())
        country->text = CountryCode() + "(-)";
    // The first selection of every tab reads at once.
    const DateTime due =
        M_TimeManager::CurrentNowTime().AddSeconds(-VarList::rankingRefreshSeconds);
    // Load skips a tab while the elapsed time is below the interval. Were the interval 60 seconds,
    // these stamps would lie 60 seconds back, and since 60 < 60 is false the first read goes
    // through.
    lastRankingLoadTime = lastCountryRankingLoadTime = lastCountryScoreRankingLoadTime = due;
    onOpenEventWithData.Subscribe([this](const std::any& data) { OpenPopUp(data); });
}

// Registers the reward panel's refresh for as long as the pop-up is enabled; OnDisable removes it.
// When the hook fires, the panel asks again whether today's reward was taken. The callback holds a
// reference, not a bare this, so a call that finds the pop-up gone does nothing.
void UI_PopUp_Ranking::OnEnable() {
    engine::Ref<UI_PopUp_Ranking> self = this;
    dayHook_.Hook([self] {
        if (UI_PopUp_Ranking* p = self.get())
            p->InitCountryScoreTapPanel();
    });
}

void UI_PopUp_Ranking::OnDisable() {
    dayHook_.Unhook();
}

// Puts the world board back at its top (1 is the top of a vertical scroll) and opens through the
// base class. The reward panel is set up after the base call because it starts its animations only
// if the object is active in the hierarchy at that moment.
void UI_PopUp_Ranking::OpenPopUp(const std::any& sendData) {
    if (engine::ScrollRect* scroll = scrollRect.get())
        scroll->SetVerticalNormalizedPosition(1);
    UI_SlidePopUp::OpenPopUp(sendData);
    InitCountryScoreTapPanel();
    LoadRanking();
}

// The pending_ flags are left alone: a read still under way at closing keeps its tab locked, so
// opening the pop-up again cannot start a second one into the same list.
void UI_PopUp_Ranking::ClosePopUp() {
    StopAllCoroutines(); // the gift and the countdown; reads and builds run on the host
    UI_SlidePopUp::ClosePopUp();
}

// ---- the three loads ------------------------------------------------------------------

UI_PopUp_Ranking::TabParts UI_PopUp_Ranking::Parts(Tab tab) {
    // Gathers what differs between the tabs, so that Load and the callbacks need no branches of
    // their own. The pointers lead into this object's fields: fetch the parts again after a wait,
    // once the pop-up is known to exist, and do not keep them across it.
    switch (tab) {
    case Tab::World:
        return {&lastRankingLoadTime, &rankingLoadingImage, &rankingElementList,
                VarList::FBDBLoadRankingPath};
    case Tab::Country:
        return {&lastCountryRankingLoadTime, &countryRankingLoadingImage,
                &countryRankingElementList, VarList::FBDBLoadCountryRankingPath};
    case Tab::CountryScore:
    default:
        return {&lastCountryScoreRankingLoadTime, &countryScoreRankingLoadingImage,
                &countryScoreRankingElementList, VarList::FBDBLoadCountryScorePath};
    }
}

void UI_PopUp_Ranking::LoadRanking() {
    Select(Tab::World);
}
void UI_PopUp_Ranking::LoadCountryRanking() {
    Select(Tab::Country);
}
void UI_PopUp_Ranking::LoadCountryScoreRanking() {
    Select(Tab::CountryScore);
}

// The page is switched before Load runs, so the tab changes even when Load returns early and the
// rows already built stay on show. A page's index in tabPages must equal the value of its Tab.
void UI_PopUp_Ranking::Select(Tab tab) {
    selected_ = tab;
    for (std::size_t i = 0; i < tabPages.size(); ++i)
        SetShown(tabPages[i], static_cast<int>(i) == static_cast<int>(tab));
    Load(tab);
}

// Starts a read unless one is pending or the last is too recent. Only past both gates are the old
// rows removed, so coming back to a tab within the refresh interval shows the same rows again.
void UI_PopUp_Ranking::Load(Tab tab) {
    const int t = static_cast<int>(tab);
    // A second read into the same list would duplicate its rows.
    if (pending_[t])
        return;
    TabParts parts = Parts(tab);
    if (TotalSeconds(M_TimeManager::CurrentNowTime() - *parts.lastLoad) <
        VarList::rankingRefreshSeconds)
        return;
    SetShown(*parts.loadingImage, true);
    std::string path = parts.path;
    if (tab == Tab::Country) {
        const M_LocationManager* location = M_LocationManager::Instance();
        if (engine::Text* name = countryName.get())
            name->text = location ? location->CountryName() : "";
        // The country board is a child node of the common path: for code KR the path gains "/KR".
        path += "/" + CountryCode();
    }
    // The list is cleared together with the objects, because the next build appends to it and
    // would otherwise leave references to destroyed rows in front.
    for (auto& ref : *parts.rows)
        if (engine::GameObject* row = ref.get())
            engine::Destroy(row);
    parts.rows->clear();
    if (tab == Tab::Country && CountryCode().empty()) {
        // Without a code the path names the whole country list: read nothing.
        if (UI_RankingElement* mine = countryMyRankingElement.get())
            mine->InitMyRanking(-1);
        // The load time is not moved here, so the next selection of this tab tries again and reads
        // if a country code is known by then.
        SetShown(*parts.loadingImage, false);
        return;
    }
    // From here the tab is locked. Every way out with the pop-up still alive has to clear the
    // flag: the missing facade, the callback that reports no data build, and the end of either
    // build. A path that forgets it would block the tab from then on.
    pending_[t] = true;
    // Started on the shared host, not on this component: InitCountryScoreTapPanel and ClosePopUp
    // stop this component's coroutines, which would cut the read off and leave the flag set.
    CoroutineHandler::Start_Coroutine(InvokeNextFrame(this, tab, std::move(path)));
}

engine::Routine UI_PopUp_Ranking::InvokeNextFrame(engine::Ref<UI_PopUp_Ranking> self, Tab tab,
                                                  std::string path) {
    // The wait is a tenth of a second, not one frame. After it the pop-up may be gone, so although
    // this is a member function it goes on only through self. The path is taken by value so that
    // it lives in the coroutine.
    co_await engine::WaitForSeconds{0.1f};
    M_FirebaseManager* facade = M_FirebaseManager::Instance();
    UI_PopUp_Ranking* p = self.get();
    if (!p)
        co_return;
    const int t = static_cast<int>(tab);
    // Without the facade there is no callback to unlock the tab, so it is done here. The load time
    // stays as it was, and the next selection may try at once.
    if (!facade) {
        p->pending_[t] = false;
        SetShown(*p->Parts(tab).loadingImage, false);
        co_return;
    }
    facade->LoadData(
        FBDBType::Ranking, path,
        [self, tab](const cloud::DataSnapshot& snapshot) {
            // The value is taken out of the snapshot and moved into the coroutine's own parameter,
            // since the build goes on over later frames while the snapshot is only lent to this
            // callback.
            nlohmann::json value = snapshot.Value();
            if (tab == Tab::CountryScore)
                CoroutineHandler::Start_Coroutine(
                    CheckExistCountryScoreRankingData(self, std::move(value)));
            else
                CoroutineHandler::Start_Coroutine(
                    CheckExistRankingData(self, std::move(value), tab == Tab::World));
        },
        [self, tab] {
            // The refresh interval counts from this callback, not from the request. As long as it
            // has not run, the old stamp stands and the tab still counts as due.
            if (UI_PopUp_Ranking* q = self.get())
                *q->Parts(tab).lastLoad = M_TimeManager::CurrentNowTime();
        },
        [self, tab] {
            if (UI_PopUp_Ranking* q = self.get()) {
                // Unlocks the tab without touching the load time here.
                q->pending_[static_cast<int>(tab)] = false;
                SetShown(*q->Parts(tab).loadingImage, false);
            }
        });
}

void UI_PopUp_Ranking::HideLoadingImages() {
    SetShown(rankingLoadingImage, false);
    SetShown(countryRankingLoadingImage, false);
    SetShown(countryScoreRankingLoadingImage, false);
}

// ---- the player boards ------------------------------------------------------------------

engine::Routine UI_PopUp_Ranking::CheckExistRankingData(engine::Ref<UI_PopUp_Ranking> self,
                                                        nlohmann::json board, bool isRanking) {
    // Builds the world or the country board from one snapshot. The pop-up is fetched from self at
    // the top of each pass, because it can be destroyed while the loop waits for the next frame.
    const Tab tab = isRanking ? Tab::World : Tab::Country;
    const std::vector<RankingData> entries = RankingBoards::ParseBoard(board);
    const bool found = !board.is_null();
    const std::string me = VarList::GetUid();
    int myRank = -1;
    int built = 0;
    for (const RankingData& entry : entries) {
        UI_PopUp_Ranking* p = self.get();
        if (!p)
            co_return;
        engine::Transform* parent = isRanking ? p->rankingElementPrefabParent.get()
                                              : p->countryRankingElementPrefabParent.get();
        // Leaves the loop instead of the coroutine, so the code below still unlocks the tab and
        // hides the loading image.
        if (!parent)
            break;
        UI_RankingElement* row = UI_RankingElement::Create(parent, false);
        row->showOtherTower = p->showOtherTower;
        row->transform()->SetLocalScale(engine::Vector3::one());
        row->transform()->SetAsLastSibling();
        // The first entry with the player's id decides; the myRank < 0 test keeps a later
        // duplicate from replacing it.
        if (myRank < 0 && entry.uid == me)
            myRank = entry.ranking;
        const C_DBUser* user = M_DataManager::CurrentUser();
        const C_RankingChagne* seen = user ? user->rankingChange.get() : nullptr;
        const bool up = seen && seen->IsUpRanking(isRanking, entry.uid, entry.ranking);
        const bool down = seen && seen->IsDownRanking(isRanking, entry.uid, entry.ranking);
        // Even positions get the alternate-row flag, starting with the first row. The country code
        // is left blank on the country board, where it would be the same in each row.
        row->Init(entry.ranking, entry.uid, entry.name, entry.score, up, down, built % 2 == 0,
                  isRanking ? entry.country : std::string());
        (isRanking ? p->rankingElementList : p->countryRankingElementList)
            .emplace_back(row->gameObject());
        // With 30 entries the build pauses after rows 11 and 22 and finishes in the third batch.
        // The rows built so far are already in the list, so Load can find and destroy them later.
        if (++built % kRowsPerFrame == 0)
            co_await engine::EndOfFrame{};
    }
    UI_PopUp_Ranking* p = self.get();
    if (!p)
        co_return;
    // A null snapshot leaves the player's own row and the stored ranking as they were; a board
    // that exists but lacks the player sets the row to -1.
    if (found) {
        if (UI_RankingElement* mine =
                (isRanking ? p->myRankingElement : p->countryMyRankingElement).get())
            mine->InitMyRanking(myRank);
        // Comes after the loop because the up and down marks above are asked of this same object:
        // they have to be answered before it receives the new list.
        if (C_DBUser* user = M_DataManager::CurrentUser(); user && user->rankingChange)
            user->rankingChange->SaveRankingList(isRanking, entries);
    }
    // Unlocked only after the last row, so that no new Load can clear the list in the middle of a
    // build.
    p->pending_[static_cast<int>(tab)] = false;
    p->HideLoadingImages();
}

// ---- the country totals and the reward ------------------------------------------------------

engine::Routine
UI_PopUp_Ranking::CheckExistCountryScoreRankingData(engine::Ref<UI_PopUp_Ranking> self,
                                                    nlohmann::json scores) {
    std::vector<CountryScoreRankingData> records = RankingBoards::ParseCountryScores(scores);
    // Only the first record is tested, which relies on the highest total coming first.
    if (!records.empty() && records.front().score <= 0)
        records.clear(); // nothing scored yet: no bars
    const std::string mine = CountryCode();
    bool foundMine = false;
    int rank = 0;
    for (const CountryScoreRankingData& record : records) {
        UI_PopUp_Ranking* p = self.get();
        if (!p)
            co_return;
        engine::Transform* parent = p->countryScoreRankingElementPrefabParent.get();
        if (!parent)
            break;
        // The rank is the record's place in the parsed list, counted from 1, so two countries with
        // equal totals get different ranks.
        ++rank;
        UI_CountryScoreElement* bar = UI_CountryScoreElement::Create(parent);
        bar->transform()->SetLocalScale(engine::Vector3::one());
        bar->transform()->SetAsLastSibling();
        // With no known country code nothing may count as the player's own, not even a record
        // whose code is empty too.
        const bool isMine = !mine.empty() && record.countryCode == mine;
        if (isMine) {
            foundMine = true;
            p->myCountryScore = record.score;
            p->myCountryRanking = rank;
            p->myCountryRewardAmount = RankingBoards::GetCountryRewardAmount(rank);
            std::string label = Translate::Text("국가랭킹표기");
            // The translated label carries the placeholder "&x"; for rank 3 it becomes "3", and
            // the label follows the country code.
            CustomUtil::ReplaceAll(label, "&x", std::to_string(rank));
            if (engine::Text* text = p->countryScoreMyCountryText.get())
                text->text = record.countryCode + label;
            if (engine::Text* text = p->countryScoreMyRewardAmountText.get())
                text->text = std::to_string(p->myCountryRewardAmount);
        }
        // The area is laid out 980 high, so a full bar is 980 - 279 = 701 and a fill of 0.5 ends
        // at 350.5. Without the area the bars have height 0.
        const engine::RectTransform* area = p->countryRankingElementParent.get();
        const float full = area ? area->rect().height - kBarMargin : 0;
        bar->Init(rank, record.countryCode, record.score.str(), record.fillAmount, isMine, full);
        p->countryScoreRankingElementList.emplace_back(bar->gameObject());
        if (rank % kRowsPerFrame == 0)
            co_await engine::EndOfFrame{};
    }
    UI_PopUp_Ranking* p = self.get();
    if (!p)
        co_return;
    p->pending_[static_cast<int>(Tab::CountryScore)] = false;
    p->HideLoadingImages();
    // The flag is set after the loop, once rank and amount are stored, and it unlocks the claim.
    // If the pop-up was closed meanwhile the panel is left alone, since OpenPopUp sets it up again
    // anyway.
    if (foundMine) {
        p->countryFound_ = true;
        if (p->gameObject()->activeInHierarchy())
            p->InitCountryScoreTapPanel();
    }
}

// Brings the reward panel into its "taken today" or "claimable" state. It runs on opening, from
// the day hook, after a build and after a claim, so it first stops the running coroutines;
// otherwise each call would add another pair of gift loops and another countdown.
void UI_PopUp_Ranking::InitCountryScoreTapPanel() {
    StopAllCoroutines();
    if (gameObject()->activeInHierarchy()) {
        StartCoroutine(RotateGiftBackgroundFront());
        StartCoroutine(RotateGiftImage());
    }
    engine::Button* button = countryScoreRewardButton.get();
    // Taken today: the button is locked, its label makes way for the remaining time, and the
    // countdown runs only while the object is active.
    if (IsRewardTakenToday()) {
        SetShown(remainTimeHeaderText, true);
        if (engine::Text* text = remainTimeText.get())
            text->gameObject()->SetActive(true);
        if (button)
            button->SetInteractable(false);
        SetShown(countryScoreRewardButtonHeaderObject, false);
        if (gameObject()->activeInHierarchy())
            StartCoroutine(DayCountdown::Run({remainTimeText}, false));
        return;
    }
    SetShown(remainTimeHeaderText, false);
    if (engine::Text* text = remainTimeText.get())
        text->gameObject()->SetActive(false);
    // Until a build of this scene found the player's country the amount is unknown: a claim
    // would stamp the day for nothing.
    if (button)
        button->SetInteractable(countryFound_ && !claiming_);
    SetShown(countryScoreRewardButtonHeaderObject, countryFound_);
}

// Turns the glow by -10 degrees a second whatever the frame rate: at 0.02 seconds a frame that is
// -0.2 degrees. The loop has no end of its own and stops with the component's coroutines.
engine::Routine UI_PopUp_Ranking::RotateGiftBackgroundFront() {
    while (true) {
        if (engine::Transform* back = giftBackground.get())
            back->Rotate(engine::Vector3(0, 0, -10 * engine::Time::deltaTime()));
        co_await engine::NextFrame{};
    }
}

// Tilts the gift by 8 degrees, then shakes it for half a second every two seconds. A restart of
// the panel can begin this loop while the previous shake is still running, so that tween is killed
// first; SetTarget ties the new one to the gift so that Kill can find it.
engine::Routine UI_PopUp_Ranking::RotateGiftImage() {
    if (engine::Transform* gift = giftImageTrans.get())
        gift->SetLocalEulerAngles(engine::Vector3(0, 0, 8));
    while (true) {
        if (engine::Transform* gift = giftImageTrans.get()) {
            engine::Tween::Kill(gift);
            engine::Tween::PunchRotation(gift, engine::Vector3(0, 0, -25), 0.5f, 8, 1)
                .SetTarget(gift);
        }
        co_await engine::WaitForSeconds{2};
    }
}

// Pays the country reward once a day. Repeated taps, an unknown rank, a reward already taken and
// being offline end it silently, while missing player data is reported.
void UI_PopUp_Ranking::ClickCountryScoreReward() {
    if (claiming_ || !countryFound_ || IsRewardTakenToday() || !store_kit::Online())
        return;
    C_DBUser* user = M_DataManager::CurrentUser();
    ERR_RETURN_IF(!user || !user->assetData || !user->countryRewardData,
                  "no player record for the country reward");
    // Set before the update is requested, so a second tap is refused while the first is
    // unanswered. Both callbacks must clear it and undo the cover hooked below.
    claiming_ = true;
    if (engine::Button* button = countryScoreRewardButton.get())
        button->SetInteractable(false);
    cover_.Hook();
    user->countryRewardData->UpdateGainedCountryRewardTime(nullptr, false);
    engine::Ref<UI_PopUp_Ranking> self = this;
    user->assetData->UpdateAssetAmount(
        AssetType::Coin, myCountryRewardAmount, true,
        [self] {
            UI_PopUp_Ranking* p = self.get();
            if (!p)
                return;
            // Cleared before InitCountryScoreTapPanel runs, because the panel reads it to decide
            // whether the button may be pressed.
            p->claiming_ = false;
            if (IAssetGainShow* show = p->assetGainShow_.get()) {
                engine::Button* button = p->countryScoreRewardButton.get();
                // The coins fly from the button, or from the pop-up itself if the button is not
                // wired.
                show->CreateAssetGainShow(AssetType::Coin,
                                          button ? button->transform()->position()
                                                 : p->transform()->position(),
                                          kRewardIcons);
            }
            p->InitCountryScoreTapPanel();
            p->cover_.Unhook();
        },
        true,
        [self] {
            if (UI_PopUp_Ranking* p = self.get()) {
                p->claiming_ = false;
                p->cover_.Unhook();
                p->InitCountryScoreTapPanel();
            }
        });
}

void UI_PopUp_Ranking::ClickCountryRankingRewardPopUp() {
    store_kit::Play(SFX::ButtonClick);
    store_kit::OpenPopUp(UI_PopUp_CountryRankingReward::kPopUpId);
}

// ---- the explanation ------------------------------------------------------------------------

void UI_PopUp_CountryRankingReward::Awake() {
    UI_PopUp::Awake();
    onOpenEventWithData.Subscribe([this](const std::any& data) { OpenPopUp(data); });
}

void UI_PopUp_CountryRankingReward::OpenPopUp(const std::any& sendData) {
    // Without this reset the pop-up could be closed only the first time it was opened.
    isClicked = false;
    UI_PopUp::OpenPopUp(sendData);
}

// The first request passes and sets the flag; further ones are ignored until OpenPopUp clears it.
void UI_PopUp_CountryRankingReward::ClosePopUp() {
    if (isClicked)
        return;
    isClicked = true;
    UI_PopUp::ClosePopUp();
}
