#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

// Tutorial steps reported to the attribution service.
enum class SingularEventTutorialType : int {
    Start = 0,
    GameEnd = 1,
    Home = 2,
    Build = 3,
    EditRoom = 4,
    PurchaseFurniture = 5,
    End = 6,
    NameSetting = 7,
};

// Builds the game's attribution events (app starts, sign-ins, tutorial steps, play
// milestones) and keeps their counters in the protected preferences of the device, so they
// survive restarts but not a reinstall. Every event carries "UID", the signed-in user's id,
// or null before sign-in. Events go through M_SingularManager, or straight to the
// attribution service while no manager exists, so none is lost to a scene's set-up order.
class SingularEventData {
public:
    // The data manager's creation step: sends "Session_First" on the first run of an
    // install, then "Session_Start".
    static std::unique_ptr<SingularEventData> Create();
    SingularEventData();

    // "Session_Login", after each successful sign-in.
    void SendEvent_Login();
    // The tutorial step's event; a value outside the steps sends the empty name.
    void SendEvent_Tutorial(SingularEventTutorialType tutorialType);
    // Counts one more one-off game, sends "Play_Count" and, at a milestone, "Play_<count>".
    void SendEvent_Play();

    // Counters, read from and written straight to the protected preferences (absent: false/0).
    static bool IsSessionFirstCounting();
    static void SetIsSessionFirstCounting(bool value);
    static int MainPlayCount();
    static void SetMainPlayCount(int value);
    static int MissionPlayCount();
    static void SetMissionPlayCount(int value);
    static int AdRewardCount();
    static void SetAdRewardCount(int value);
    static int IapCount();
    static void SetIapCount(int value);
    // The player's best score.
    static int TopScore();

    static std::string TutorialEventName(SingularEventTutorialType tutorialType);
    static bool IsPlayMilestone(int count);

private:
    static void Send(const nlohmann::ordered_json& attributes, const std::string& eventName);
    static nlohmann::ordered_json Uid();
};
