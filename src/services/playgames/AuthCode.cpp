/*
 * Mints and verifies signed account codes with a secret kept in a file. LoadOrCreateSecret
 * supplies the key; MakeAuthCode joins account and time and appends a signature over that text.
 * VerifyAuthCode splits a code, checks its shape, computes the signature again and only then
 * judges the time. Account ids cannot contain a dot, which is what lets the three parts be told
 * apart.
 */
#include "services/playgames/AuthCode.h"

#include <sodium.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileio/FdIo.h"

namespace playgames {
namespace {

// The static local makes sodium_init run once, even with several threads. It returns 1 when the
// library was already started, so only a negative result is a failure.
bool EnsureSodium() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

std::string Signature(const Secret& secret, std::string_view message) {
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, secret.data(), secret.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size());
    crypto_auth_hmacsha256_final(&state, mac);
    // The 32 bytes of the MAC become 64 lowercase hex digits, and sodium_bin2hex also writes a
    // terminator, hence the extra byte. The returned string leaves the terminator out.
    char hex[sizeof mac * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
    // The state is derived from the key, so it is wiped before the stack memory is reused.
    sodium_memzero(&state, sizeof state);
    return std::string(hex, sizeof mac * 2);
}

// Reads size bytes, then tries for one more to tell an exact file from a longer one. tooLong is
// set only when the result is true.
bool ReadExactly(int fd, unsigned char* out, std::size_t size, bool& tooLong) {
    if (!fileio::ReadAll(fd, out, size)) {
        return false;
    }
    unsigned char extra;
    ssize_t n;
    // A signal can interrupt the read; without the retry, that -1 would pass for the end of the
    // file.
    do {
        n = ::read(fd, &extra, 1);
    } while (n < 0 && errno == EINTR);
    tooLong = n > 0;
    return true;
}

std::optional<Secret> ReadSecret(const std::filesystem::path& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot open secret file " + path.string() + ": " + std::strerror(errno));
        return std::nullopt;
    }
    Secret secret{};
    bool tooLong = false;
    bool ok = ReadExactly(fd, secret.data(), secret.size(), tooLong);
    ::close(fd);
    if (!ok || tooLong) {
        // A short read may have filled part of the array, so it is wiped on this path too.
        sodium_memzero(secret.data(), secret.size());
        SetError(error, "secret file " + path.string() + " does not hold exactly " +
                            std::to_string(kSecretSize) + " bytes");
        return std::nullopt;
    }
    return secret;
}

} // namespace

std::optional<Secret> LoadOrCreateSecret(const std::filesystem::path& path, std::string* error) {
    if (!EnsureSodium()) {
        SetError(error, "libsodium failed to start");
        return std::nullopt;
    }
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        return ReadSecret(path, error);
    }
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    // Written under a temporary name and linked into place, so a reader never sees a partial
    // file and two first starts racing each other end with one secret.
    std::string tmpl = path.string() + ".tmp-XXXXXX";
    // mkstemp writes the chosen name over the X's in tmpl, which the later link and unlink calls
    // rely on. The name lies beside the target because a hard link cannot cross file systems.
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        SetError(error, "cannot create secret file " + path.string() + ": " + std::strerror(errno));
        return std::nullopt;
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    Secret secret{};
    randombytes_buf(secret.data(), secret.size());
    // Synced before the link, so the final name is not given to bytes that have yet to reach the
    // disk.
    bool written = fileio::WriteAll(fd, secret.data(), secret.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(tmpl.c_str());
        sodium_memzero(secret.data(), secret.size());
        SetError(error, "cannot write secret file " + path.string());
        return std::nullopt;
    }
    // Unlike rename, link fails when the target exists, so the first writer wins and its secret is
    // not replaced.
    int linked = ::link(tmpl.c_str(), path.c_str());
    // Saved at once, because the unlink below may change errno.
    int linkErrno = errno;
    ::unlink(tmpl.c_str());
    if (linked != 0) {
        sodium_memzero(secret.data(), secret.size());
        // Another process created the file first, so this one drops its own bytes and takes the
        // secret from the file.
        if (linkErrno == EEXIST) {
            return ReadSecret(path, error);
        }
        SetError(error,
                 "cannot create secret file " + path.string() + ": " + std::strerror(linkErrno));
        return std::nullopt;
    }
    return secret;
}

bool IsValidAccountId(std::string_view accountId) {
    if (accountId.empty() || accountId.size() > 64) {
        return false;
    }
    for (char c : accountId) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::string MakeAuthCode(const Secret& secret, std::string_view accountId,
                         std::int64_t issuedAtUnixSeconds) {
    if (!IsValidAccountId(accountId) || !EnsureSodium()) {
        return {};
    }
    // For account "local-player" and time 1700000000 the signed text is "local-player.1700000000";
    // the code adds a dot and 64 hex digits.
    std::string message = std::string(accountId) + "." + std::to_string(issuedAtUnixSeconds);
    return message + "." + Signature(secret, message);
}

AuthCodeCheck VerifyAuthCode(const Secret& secret, std::string_view code,
                             std::int64_t nowUnixSeconds) {
    // The status starts as Malformed, so each return before the fields are filled reports that,
    // including when libsodium cannot start.
    AuthCodeCheck check;
    if (!EnsureSodium()) {
        return check;
    }
    std::size_t first = code.find('.');
    if (first == std::string_view::npos) {
        return check;
    }
    std::size_t second = code.find('.', first + 1);
    if (second == std::string_view::npos || code.find('.', second + 1) != std::string_view::npos) {
        return check;
    }
    std::string_view account = code.substr(0, first);
    std::string_view issued = code.substr(first + 1, second - first - 1);
    std::string_view mac = code.substr(second + 1);
    // The largest int64 has 19 digits. A 19-digit number above it, such as 9999999999999999999,
    // passes here and is refused by from_chars as out of range.
    if (!IsValidAccountId(account) || issued.empty() || issued.size() > 19 ||
        mac.size() != crypto_auth_hmacsha256_BYTES * 2) {
        return check;
    }
    std::int64_t issuedAt = 0;
    for (char c : issued) {
        if (c < '0' || c > '9') {
            return check; // digits only: no sign, no spaces, one text per time
        }
    }
    auto [end, err] = std::from_chars(issued.data(), issued.data() + issued.size(), issuedAt);
    if (err != std::errc() || end != issued.data() + issued.size()) {
        return check;
    }
    // Signature yields lowercase and the comparison is byte by byte, so uppercase hex is folded
    // first.
    std::string lowered(mac);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'F') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return check;
        }
    }
    // Filled before the signature is checked, so a BadSignature result carries them too; callers
    // must test ok() before relying on either.
    check.accountId = std::string(account);
    check.issuedAt = issuedAt;
    // Signs the received text up to the second dot. The result has 64 characters, the length
    // already required of mac, so the comparison stays inside both strings.
    std::string expected = Signature(secret, code.substr(0, second));
    if (sodium_memcmp(expected.data(), lowered.data(), expected.size()) != 0) {
        check.status = AuthCodeStatus::BadSignature;
        return check;
    }
    // Both limits are inclusive. With now at 1000, a time of 1060 is Valid and 1061 is
    // NotYetValid, while 400 is Valid and 399 is Expired.
    if (issuedAt > nowUnixSeconds + kAuthCodeClockSkewSeconds) {
        check.status = AuthCodeStatus::NotYetValid;
    } else if (nowUnixSeconds - issuedAt > kAuthCodeLifetimeSeconds) {
        check.status = AuthCodeStatus::Expired;
    } else {
        check.status = AuthCodeStatus::Valid;
    }
    return check;
}

const char* ToString(AuthCodeStatus status) {
    switch (status) {
    case AuthCodeStatus::Valid:
        return "valid";
    case AuthCodeStatus::Malformed:
        return "malformed";
    case AuthCodeStatus::BadSignature:
        return "bad signature";
    case AuthCodeStatus::Expired:
        return "expired";
    case AuthCodeStatus::NotYetValid:
        return "not yet valid";
    }
    return "unknown";
}

} // namespace playgames
