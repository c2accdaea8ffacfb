#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "services/playgames/AuthCode.h"

namespace playgames {

struct PlatformSettings {
    // The local account this machine plays as.
    std::string accountId = "local-player";
    // The signing secret shared with the backend (the file the server reads).
    std::filesystem::path secretFile;
    // Unix seconds; the system clock when empty.
    std::function<std::int64_t()> nowSeconds;
};

// The Play Games stand-in: a local account provider whose server auth codes the
// backend accepts because both sides sign with the same secret file.
// Authenticate answers before it returns, on the calling thread (there is no
// account picker to wait for). Thread-safe.
class PlayGamesPlatform {
public:
    explicit PlayGamesPlatform(PlatformSettings settings);

    // Signs the local account in: reads (or makes) the secret and checks the
    // account id. `done(success, error)` runs before this returns.
    void Authenticate(std::function<void(bool success, const std::string& error)> done);
    bool IsAuthenticated() const;
    // Empty when not authenticated.
    std::string AccountId() const;

    // A fresh code for the signed-in account (each code works once at the
    // backend, so ask for one per sign-in or link); empty when not authenticated.
    std::string RequestServerAuthCode() const;

    void SignOut();

private:
    std::int64_t Now() const;

    PlatformSettings settings_;
    mutable std::mutex mutex_;
    std::optional<Secret> secret_;
    bool authenticated_ = false;
    mutable std::int64_t lastIssued_ = 0;
};

} // namespace playgames
