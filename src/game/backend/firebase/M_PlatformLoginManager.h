#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/core/L_Singletone.h"
#include "services/playgames/PlayGamesPlatform.h"

// The Play Games companion of the sign-in: configures the platform, authenticates the
// local player and hands out server auth codes for the backend sign-in and link.
class M_PlatformLoginManager : public L_Singletone<M_PlatformLoginManager> {
public:
    // The platform the next GooglePlayServiceInitialize uses; without a call the settings'
    // playGames.accountId (default "local-player") and playGames.secretFile apply.
    void Configure(playgames::PlatformSettings settings);

    // Makes Play Games the active platform (server auth codes, no forced refresh).
    void GooglePlayServiceInitialize();
    // Authenticates the local Play Games user; `done(success)` runs before this returns.
    void AuthenticateLocalUser(std::function<void(bool success)> done);
    bool IsAuthenticated() const;
    // A fresh code for each sign-in or link; empty when not authenticated.
    std::string GetServerAuthCode() const;
    // Signs the Play Games user out when one is authenticated.
    void SignOutPlatform();

    // Initialises the platform and authenticates; on success runs coLogin.
    void GoogleLoginBtnOnClick();

    // Nothing in the game sets the id token: it stays empty.
    const std::string& GoogleIdToken() const { return googleIdToken; }
    std::string googleIdToken;

    playgames::PlayGamesPlatform* Platform() const { return platform.get(); }

private:
    engine::Routine coLogin();

    std::unique_ptr<playgames::PlatformSettings> settings;
    std::unique_ptr<playgames::PlayGamesPlatform> platform;
};
