/*
 * Builds the Play Games platform on first need and passes sign-in requests to it. Authentication
 * creates the platform itself, while the state query, the auth code and sign-out accept that there
 * is none yet and act as if nobody were signed in.
 */
#include "game/backend/firebase/M_PlatformLoginManager.h"

#include "engine/services/Services.h"

void M_PlatformLoginManager::Configure(playgames::PlatformSettings platformSettings) {
    settings = std::make_unique<playgames::PlatformSettings>(std::move(platformSettings));
    // Dropping the platform makes the next initialisation build one from the new settings;
    // otherwise its early return would keep the old one.
    platform.reset();
}

void M_PlatformLoginManager::GooglePlayServiceInitialize() {
    if (platform)
        return;
    if (!settings) {
        playgames::PlatformSettings fromSettings;
        const engine::Settings& s = engine::Services::settings();
        // An empty account id is not copied, so the default in PlatformSettings stays in force.
        if (!s.PlayGamesAccountId().empty())
            fromSettings.accountId = s.PlayGamesAccountId();
        fromSettings.secretFile = s.PlayGamesSecretFile();
        settings = std::make_unique<playgames::PlatformSettings>(std::move(fromSettings));
    }
    platform = std::make_unique<playgames::PlayGamesPlatform>(*settings);
}

void M_PlatformLoginManager::AuthenticateLocalUser(std::function<void(bool success)> done) {
    GooglePlayServiceInitialize();
    platform->Authenticate([&done](bool success, const std::string& error) {
        if (!success)
            Debug::Log("Play Games authentication failed: " + error);
        if (done)
            done(success);
    });
}

bool M_PlatformLoginManager::IsAuthenticated() const {
    return platform && platform->IsAuthenticated();
}

std::string M_PlatformLoginManager::GetServerAuthCode() const {
    return platform ? platform->RequestServerAuthCode() : std::string();
}

void M_PlatformLoginManager::SignOutPlatform() {
    // This test also covers a platform that was never built, so the pointer is not null below.
    if (IsAuthenticated())
        platform->SignOut();
}

void M_PlatformLoginManager::GoogleLoginBtnOnClick() {
    GooglePlayServiceInitialize();
    AuthenticateLocalUser([this](bool success) {
        if (success)
            StartCoroutine(coLogin());
    });
}

engine::Routine M_PlatformLoginManager::coLogin() {
    co_await engine::NextFrame{};
}
