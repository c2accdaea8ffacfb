/*
 * Signs a local account in and mints auth codes for it. Authenticate checks the account id and
 * loads the secret, and RequestServerAuthCode returns an empty string until that has succeeded.
 * SignOut clears just the flag, so the secret and the last issued time carry over to the next
 * sign-in.
 */
#include "services/playgames/PlayGamesPlatform.h"

#include <algorithm>
#include <chrono>

namespace playgames {

PlayGamesPlatform::PlayGamesPlatform(PlatformSettings settings) : settings_(std::move(settings)) {}

std::int64_t PlayGamesPlatform::Now() const {
    if (settings_.nowSeconds) {
        return settings_.nowSeconds();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void PlayGamesPlatform::Authenticate(
    std::function<void(bool success, const std::string& error)> done) {
    bool ok = false;
    std::string error;
    {
        std::lock_guard lock(mutex_);
        if (!IsValidAccountId(settings_.accountId)) {
            error = "not a valid Play Games account id: \"" + settings_.accountId + "\"";
        } else if (settings_.secretFile.empty()) {
            error = "no Play Games secret file is set";
        } else {
            // Loaded once and then kept; after a failed load it is still empty, so the next
            // Authenticate tries again.
            if (!secret_) {
                secret_ = LoadOrCreateSecret(settings_.secretFile, &error);
            }
            ok = secret_.has_value();
        }
        authenticated_ = ok;
    }
    // Called after the lock is released, so the callback can use AccountId or
    // RequestServerAuthCode without deadlocking on mutex_.
    if (done) {
        done(ok, error);
    }
}

bool PlayGamesPlatform::IsAuthenticated() const {
    std::lock_guard lock(mutex_);
    return authenticated_;
}

std::string PlayGamesPlatform::AccountId() const {
    std::lock_guard lock(mutex_);
    return authenticated_ ? settings_.accountId : std::string();
}

std::string PlayGamesPlatform::RequestServerAuthCode() const {
    std::lock_guard lock(mutex_);
    if (!authenticated_ || !secret_) {
        return {};
    }
    // A code is made of the account and the second it was issued, and the
    // backend takes each code once: two codes in one second must differ.
    std::int64_t issuedAt = std::max(Now(), lastIssued_ + 1);
    // Three calls within second 100 give 100, 101 and 102, and the verifier's allowed skew covers
    // times slightly ahead.
    lastIssued_ = issuedAt;
    return MakeAuthCode(*secret_, settings_.accountId, issuedAt);
}

void PlayGamesPlatform::SignOut() {
    std::lock_guard lock(mutex_);
    authenticated_ = false;
}

} // namespace playgames
