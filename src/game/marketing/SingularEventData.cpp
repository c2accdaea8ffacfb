/*
 * Turns game moments into named attribution events with JSON attributes. Constructing the object
 * sends the session events, and the SendEvent methods send the rest, each reading the user id
 * afresh from MarketingContext. The counters live in ProtectedPreferences and not in the object,
 * so M_AdsManager can raise one without an instance. All events leave through Send, which picks
 * the manager or the service.
 */
#include "game/marketing/SingularEventData.h"

#include <algorithm>
#include <array>

#include "engine/services/Preferences.h"
#include "game/marketing/M_SingularManager.h"
#include "game/marketing/MarketingContext.h"
#include "services/attribution/AttributionService.h"

namespace {

// These keys name values already stored on devices. Renaming one makes its counter read 0 again,
// and renaming the first would send "Session_First" a second time.
constexpr const char* kIsSessionFirstCounting = "isSessionFirstCounting";
constexpr const char* kMainPlayCount = "mainPlayCount";
constexpr const char* kMissionPlayCount = "missionPlayCount";
constexpr const char* kAdRewardCount = "adRewardCount";
constexpr const char* kIapCount = "iapCount";

constexpr std::array<int, 10> kPlayMilestones{1, 5, 10, 20, 40, 60, 80, 100, 150, 200};

} // namespace

std::unique_ptr<SingularEventData> SingularEventData::Create() {
    return std::make_unique<SingularEventData>();
}

SingularEventData::SingularEventData() {
    // Read once, so that on a first run both session events carry the same time.
    const std::string now = MarketingContext::NowTimeText();
    if (!IsSessionFirstCounting()) {
        nlohmann::ordered_json first;
        first["UID"] = Uid();
        first["DateTime"] = now;
        Send(first, "Session_First");
        // True means "Session_First" has been sent. It is stored after the send, so a run that
        // ends between the two steps sends the event again next time.
        SetIsSessionFirstCounting(true);
    }
    nlohmann::ordered_json start;
    start["UID"] = Uid();
    start["DateTime"] = now;
    Send(start, "Session_Start");
}

void SingularEventData::SendEvent_Login() {
    nlohmann::ordered_json attributes;
    attributes["UID"] = Uid();
    Send(attributes, "Session_Login");
}

void SingularEventData::SendEvent_Tutorial(SingularEventTutorialType tutorialType) {
    nlohmann::ordered_json attributes;
    attributes["UID"] = Uid();
    Send(attributes, TutorialEventName(tutorialType));
}

void SingularEventData::SendEvent_Play() {
    // The new count is stored before anything is sent, and both events use it. From a stored 9 it
    // becomes 10, giving "Play_Count" with 10 and then "Play_10"; from 10 it becomes 11 and only
    // "Play_Count" goes out.
    const int count = MainPlayCount() + 1;
    SetMainPlayCount(count);

    nlohmann::ordered_json playCount;
    playCount["UID"] = Uid();
    playCount["Play_Count"] = count;
    Send(playCount, "Play_Count");

    if (!IsPlayMilestone(count))
        return;
    nlohmann::ordered_json milestone;
    milestone["UID"] = Uid();
    milestone["HighScore"] = TopScore();
    milestone["Mission_Play_Num"] = MissionPlayCount();
    milestone["Ad_Reward_Num"] = AdRewardCount();
    milestone["IAP_Num"] = IapCount();
    Send(milestone, "Play_" + std::to_string(count));
}

std::string SingularEventData::TutorialEventName(SingularEventTutorialType tutorialType) {
    switch (tutorialType) {
    case SingularEventTutorialType::Start:
        return "Tutorial_Start";
    case SingularEventTutorialType::GameEnd:
        return "Tutorial_GameEnd";
    case SingularEventTutorialType::Home:
        return "Tutorial_Home";
    case SingularEventTutorialType::Build:
        return "Tutorial_Build";
    case SingularEventTutorialType::EditRoom:
        return "Tutorial_EditRoom";
    case SingularEventTutorialType::PurchaseFurniture:
        return "Tutorial_PurchaseFurniture";
    case SingularEventTutorialType::End:
        return "Tutorial_End";
    case SingularEventTutorialType::NameSetting:
        return "Tutorial_NameSetting";
    }
    return "";
}

bool SingularEventData::IsPlayMilestone(int count) {
    // An exact match, not a threshold: 10 is a milestone, 11 is not, and none follow 200. A count
    // that skipped a milestone would not trigger it later.
    return std::find(kPlayMilestones.begin(), kPlayMilestones.end(), count) !=
           kPlayMilestones.end();
}

// Returns JSON instead of a string so that a missing id can be null; the "UID" key is then still
// present in the event.
nlohmann::ordered_json SingularEventData::Uid() {
    std::string uid = MarketingContext::GetUid();
    if (uid.empty())
        return nullptr;
    return uid;
}

void SingularEventData::Send(const nlohmann::ordered_json& attributes,
                             const std::string& eventName) {
    // The manager is looked up at every send because it may come and go with its scene. Both
    // branches end in EventWithArgs with the same name and attributes, so the reported event is
    // the same.
    if (M_SingularManager* manager = M_SingularManager::Instance())
        manager->SendEventWithData(attributes, eventName);
    else
        attribution::AttributionService::Current().EventWithArgs(eventName, attributes);
}

bool SingularEventData::IsSessionFirstCounting() {
    return engine::ProtectedPreferences::GetBool(kIsSessionFirstCounting, false);
}

void SingularEventData::SetIsSessionFirstCounting(bool value) {
    engine::ProtectedPreferences::SetBool(kIsSessionFirstCounting, value);
}

int SingularEventData::MainPlayCount() {
    return engine::ProtectedPreferences::GetInt(kMainPlayCount, 0);
}

void SingularEventData::SetMainPlayCount(int value) {
    engine::ProtectedPreferences::SetInt(kMainPlayCount, value);
}

int SingularEventData::MissionPlayCount() {
    return engine::ProtectedPreferences::GetInt(kMissionPlayCount, 0);
}

void SingularEventData::SetMissionPlayCount(int value) {
    engine::ProtectedPreferences::SetInt(kMissionPlayCount, value);
}

int SingularEventData::AdRewardCount() {
    return engine::ProtectedPreferences::GetInt(kAdRewardCount, 0);
}

// Overwrites the stored total. To count one more, the caller reads, adds one and writes back, as
// M_AdsManager does for each reward.
void SingularEventData::SetAdRewardCount(int value) {
    engine::ProtectedPreferences::SetInt(kAdRewardCount, value);
}

int SingularEventData::IapCount() {
    return engine::ProtectedPreferences::GetInt(kIapCount, 0);
}

void SingularEventData::SetIapCount(int value) {
    engine::ProtectedPreferences::SetInt(kIapCount, value);
}

// Not a stored counter like the ones above: it asks MarketingContext, which answers 0 until a
// reader is installed.
int SingularEventData::TopScore() {
    return MarketingContext::TopScore();
}
