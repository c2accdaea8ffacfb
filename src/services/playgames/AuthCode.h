#pragma once
// Play Games server auth codes, shared by the client-side stand-in (which mints them) and the
// backend (which verifies them). A code is "<account>.<issuedAtUnixSeconds>.<hex HMAC-SHA256>"
// signed with a 32-byte secret that both sides load from the same file.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace playgames {

inline constexpr std::int64_t kAuthCodeLifetimeSeconds = 600;
// Clocks of the minting and the verifying side may differ a little.
inline constexpr std::int64_t kAuthCodeClockSkewSeconds = 60;
inline constexpr std::size_t kSecretSize = 32;

using Secret = std::array<unsigned char, kSecretSize>;

// Reads the secret file (exactly 32 bytes), or creates it with fresh random bytes and mode 0600
// when it does not exist (the folder is created too). Returns nothing and fills `error` when the
// file cannot be read or created, or holds anything but 32 bytes (it is never overwritten).
std::optional<Secret> LoadOrCreateSecret(const std::filesystem::path& path,
                                         std::string* error = nullptr);

// [A-Za-z0-9_-]{1,64}
bool IsValidAccountId(std::string_view accountId);

// Empty when the account id is not valid.
std::string MakeAuthCode(const Secret& secret, std::string_view accountId,
                         std::int64_t issuedAtUnixSeconds);

enum class AuthCodeStatus {
    Valid,
    Malformed,    // not three parts, bad account id, bad number or bad hex
    BadSignature, // forged, or signed with another secret
    Expired,      // older than kAuthCodeLifetimeSeconds
    NotYetValid,  // issued further in the future than the allowed skew
};

struct AuthCodeCheck {
    AuthCodeStatus status = AuthCodeStatus::Malformed;
    std::string accountId;     // set when the code parsed
    std::int64_t issuedAt = 0; // set when the code parsed
    bool ok() const { return status == AuthCodeStatus::Valid; }
};

// The signature is checked before the times, in constant time.
AuthCodeCheck VerifyAuthCode(const Secret& secret, std::string_view code,
                             std::int64_t nowUnixSeconds);

const char* ToString(AuthCodeStatus status);

} // namespace playgames
