/*
 * Adapts the data manager's current user to the narrow interfaces through which the login, the
 * lobby and the name entry reach it. Nothing here stores a user: each call asks
 * M_DataManager::CurrentUser() again, so a user who is set or replaced later is picked up without
 * a new install. Each call also checks for null, since these screens may ask before there is a
 * user.
 */
#include "game/scenes/PlayerRecordBridge.h"

#include <memory>

#include "game/lobby/S_LobbyUIController.h"
#include "game/login/S_LogInUIController.h"
#include "game/login/popups/UI_PopUp_SetName.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_DailyAchievementData.h"
#include "game/player/M_DataManager.h"

namespace {

class LaunchRecord final : public ILaunchRecord {
public:
    void LoadUser(const nlohmann::json& userData) override {
        if (auto* user = M_DataManager::CurrentUser())
            user->LoadUser(userData);
    }
    void NewUser(std::function<void()> successCallBack,
                 std::function<void()> failedCallBack) override {
        // Without a user the failure callback runs at once, so the caller still gets an answer. It
        // is tested first because calling an empty std::function throws.
        auto* user = M_DataManager::CurrentUser();
        if (!user) {
            if (failedCallBack)
                failedCallBack();
            return;
        }
        user->NewUser(std::move(successCallBack), std::move(failedCallBack));
    }
};

class LobbyRecord final : public ILobbyRecord {
public:
    bool IsCompletedTutorial() const override {
        auto* user = M_DataManager::CurrentUser();
        return user && user->isCompletedTutorial;
    }
    int TopScore() const override {
        auto* user = M_DataManager::CurrentUser();
        return user ? static_cast<int>(user->topScore) : 0;
    }
    int GainedRewardScore() const override {
        auto* user = M_DataManager::CurrentUser();
        return user ? static_cast<int>(user->gainedRewardScore) : 0;
    }
    std::vector<AchievementKind> TodayDailyAchievements() const override {
        auto* user = M_DataManager::CurrentUser();
        // A user may exist before the daily data does, so both are checked; either gap reads as an
        // empty list.
        if (!user || !user->dailyAchievementData)
            return {};
        return user->dailyAchievementData->dailyAchievementList;
    }
};

} // namespace

void InstallPlayerRecordBridge() {
    S_LogInUIController::SetLaunchRecord(std::make_shared<LaunchRecord>());
    S_LobbyUIController::SetLobbyRecord(std::make_shared<LobbyRecord>());
    UI_PopUp_SetName::SetNameSaver([](const std::string& name, std::function<void()> done) {
        if (auto* user = M_DataManager::CurrentUser())
            user->UpdateUserName(name, std::move(done));
    });
}
