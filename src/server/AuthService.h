#pragma once
#include "server/ApiError.h"
#include "server/SqlConnection.h"
#include "server/TreeValue.h"
#include "services/playgames/AuthCode.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <vector>

namespace server {

// Accounts, sign-in and tokens, kept in their own SQLite file or in the shared PostgreSQL
// database. Tokens are random, stored only
// as digests, and expire; passwords are stored only as slow salted hashes. Thread-safe.
class AuthService {
public:
    struct Settings {
        std::chrono::seconds accessLifetime{3600};
        std::chrono::seconds refreshLifetime{std::chrono::hours(24 * 90)};
        std::function<std::int64_t()> nowSeconds; // unix seconds; the system clock when empty
        std::optional<playgames::Secret> playGamesSecret; // Play Games sign-in is off without
    };

    struct Caller {
        std::string uid;
        std::string session;
        std::string provider;
    };

    struct SignIn {
        std::string uid;
        std::string accessToken;
        std::string refreshToken;
        std::int64_t expiresIn = 0;
        std::string provider;
        std::vector<std::string> providers;
        bool isNewUser = false;
        Json toJson() const;
    };

    // How long a refresh token still works after it was exchanged.
    static constexpr std::int64_t kRefreshGraceSeconds = 60;

    static constexpr const char* kAnonymous = "anonymous";
    static constexpr const char* kPlayGames = "playgames";
    static constexpr const char* kPassword = "password";

    AuthService() = default;
    AuthService(const AuthService&) = delete;
    AuthService& operator=(const AuthService&) = delete;

    // Throws SqliteError when the file cannot be opened.
    void open(const std::filesystem::path& file, Settings settings);
    // Serves from tables that exist already (PostgreSQL: made by `admin migrate`).
    void open(std::unique_ptr<SqlConnection> connection, Settings settings);

    Result<SignIn> signInAnonymously();
    Result<SignIn> signInPlayGames(const std::string& authCode);
    Result<SignIn> signInEmail(const std::string& email, const std::string& password);
    // {"uid", "providers"} of the caller after linking his account to a Play Games account.
    Result<Json> linkPlayGames(const std::string& uid, const std::string& authCode);
    // New access and refresh tokens for the refresh token's session; the old refresh token
    // ends kRefreshGraceSeconds later.
    Result<SignIn> refresh(const std::string& refreshToken);
    // Ends every token of the session of the access token, or of the refresh token (which
    // still works when the access token has expired); the session that ended.
    Result<std::string> signOut(const std::string& accessToken, const std::string& refreshToken);
    Result<Caller> authenticate(const std::string& accessToken);
    std::vector<std::string> providers(const std::string& uid);

    // Makes an e-mail account (the administrator's command); its uid.
    Result<std::string> addEmailAccount(const std::string& email, const std::string& password);

    // Trimmed and lower-cased, or nothing when it does not look like an address.
    static std::optional<std::string> NormalizeEmail(const std::string& email);

private:
    std::int64_t now() const;
    std::string newUidLocked();
    SignIn issueLocked(const std::string& uid, const std::string& session,
                       const std::string& provider);
    void purgeLocked();
    std::vector<std::string> providersLocked(const std::string& uid);
    struct CheckedCode {
        playgames::AuthCodeCheck check;
        std::string canonical; // one spelling per code: what is recorded as used
    };
    Result<CheckedCode> checkCode(const std::string& authCode);
    bool consumeCodeLocked(const std::string& authCode, std::int64_t issuedAt);

    Settings settings_;
    std::mutex mutex_;
    std::unique_ptr<SqlConnection> db_;
    std::unique_ptr<SqlStatement> selectToken_;
    // Each password hash takes tens of MiB; a few at once keep a burst of sign-ins in bounds.
    std::counting_semaphore<4> hashing_{4};
    std::once_flag decoyOnce_;
    std::string decoyHash_;
};

} // namespace server
