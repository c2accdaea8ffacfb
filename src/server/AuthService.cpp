/*
 * Signs players in anonymously, with a Play Games auth code or with an e-mail and password, then
 * issues, checks, renews and revokes the tokens that stand for them. A sign-in finds or creates an
 * identity row, which maps a provider's subject to a uid, and issueLocked then writes an access
 * and a refresh token under one session id. One mutex guards the connection and its statements;
 * methods ending in Locked expect the caller to hold it. Auth code checks and password hashing run
 * outside it. open() must finish before anything else is called, and expired rows are purged
 * during sign-ins and refreshes, not by a timer.
 */
#include "server/AuthService.h"

#include <sodium.h>

#include <algorithm>
#include <array>

namespace server {
namespace {

// These numbers are stored in tokens.kind, so changing one makes rows already written fail the
// kind checks. The kind is what stops a refresh token from being accepted as an access token, and
// the reverse.
enum TokenKind : std::int64_t { kAccess = 1, kRefresh = 2 };

// 32 random bytes become 43 characters of URL-safe base64 (256 bits at 6 bits a character, rounded
// up). The buffer length from libsodium's macro includes the terminating NUL, which the conversion
// to std::string relies on.
std::string RandomToken() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    char text[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(text, sizeof text, bytes, sizeof bytes,
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return text;
}

// An unkeyed, unsalted hash: equal input gives equal output, so the digest can serve as the
// primary key that a presented token or auth code is looked up by. Changing the algorithm or the
// size orphans all stored rows.
std::array<unsigned char, 32> Digest(const std::string& text) {
    std::array<unsigned char, 32> out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), nullptr, 0);
    return out;
}

std::string RandomId(std::size_t length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string id(length, ' ');
    for (char& c : id) {
        // sizeof counts the string's terminator, so 63 - 1 = 62 leaves just the letters and
        // digits. randombytes_uniform picks among them without the bias a plain modulo would add.
        c = alphabet[randombytes_uniform(sizeof alphabet - 1)];
    }
    return id;
}

// The refusals that share the invalid_auth_code code; an expired or already used code gets a code
// of its own, so a client can tell those cases apart.
ApiError InvalidCode(std::string message) {
    return {401, "invalid_auth_code", std::move(message)};
}

} // namespace

Json AuthService::SignIn::toJson() const {
    Json out = Json::object();
    out["uid"] = uid;
    out["accessToken"] = accessToken;
    out["refreshToken"] = refreshToken;
    // A duration in seconds counted from the moment of issue, not a point in time.
    out["expiresIn"] = expiresIn;
    out["provider"] = provider;
    out["providers"] = providers;
    out["isNewUser"] = isNewUser;
    return out;
}

// Creates missing tables, then hands the connection to the other overload. IF NOT EXISTS leaves a
// present table as it is, so editing a column here does not alter existing files. The key
// (provider, subject) ties one outside account to one uid; secret is filled for password
// identities and stays NULL for the rest. The token indexes serve signOut, which deletes by
// session, and the purge, which deletes by expiry.
void AuthService::open(const std::filesystem::path& file, Settings settings) {
    auto connection = SqlConnection::OpenSqlite(file);
    connection->script(R"sql(
        CREATE TABLE IF NOT EXISTS accounts(
            uid TEXT PRIMARY KEY NOT NULL, created INTEGER NOT NULL) WITHOUT ROWID;
        CREATE TABLE IF NOT EXISTS identities(
            provider TEXT NOT NULL, subject TEXT NOT NULL,
            uid TEXT NOT NULL REFERENCES accounts(uid), secret TEXT,
            PRIMARY KEY(provider, subject)) WITHOUT ROWID;
        CREATE INDEX IF NOT EXISTS identities_by_uid ON identities(uid, provider);
        CREATE TABLE IF NOT EXISTS tokens(
            hash BLOB PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, session TEXT NOT NULL,
            uid TEXT NOT NULL, provider TEXT NOT NULL, expires INTEGER NOT NULL) WITHOUT ROWID;
        CREATE INDEX IF NOT EXISTS tokens_by_session ON tokens(session);
        CREATE INDEX IF NOT EXISTS tokens_by_expiry ON tokens(expires);
        CREATE TABLE IF NOT EXISTS used_codes(
            hash BLOB PRIMARY KEY NOT NULL, expires INTEGER NOT NULL) WITHOUT ROWID;
    )sql");
    open(std::move(connection), std::move(settings));
}

void AuthService::open(std::unique_ptr<SqlConnection> connection, Settings settings) {
    // sodium_init returns 1 when the library is already running, so only a negative result is a
    // failure. It comes first because the random and hash functions used below depend on it.
    if (sodium_init() < 0) {
        throw StorageError("libsodium failed to start");
    }
    std::lock_guard lock(mutex_);
    settings_ = std::move(settings);
    db_ = std::move(connection);
    // authenticate reads these columns by position: 0 kind, 1 session, 2 uid, 3 provider, 4
    // expires. Reordering the list means changing the indexes there too.
    selectToken_ =
        db_->prepare("SELECT kind, session, uid, provider, expires FROM tokens WHERE hash = ?1");
}

// The one clock behind expiry times, their checks and the purge, in whole unix seconds. A clock
// supplied in the settings replaces the system's, which lets expiry be driven without waiting.
std::int64_t AuthService::now() const {
    if (settings_.nowSeconds) {
        return settings_.nowSeconds();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Draws 28-character ids until one is free and inserts its account row before returning, because
// identities.uid references accounts. Callers run it inside their transaction, so the account is
// committed together with its identity.
std::string AuthService::newUidLocked() {
    auto exists = db_->prepare("SELECT 1 FROM accounts WHERE uid = ?1");
    for (;;) {
        std::string uid = RandomId(28);
        exists->bind(1, uid);
        bool taken = exists->step();
        // Ends the lookup so the statement can be bound again if the id was taken and the loop
        // goes round.
        exists->reset();
        if (!taken) {
            db_->prepare("INSERT INTO accounts(uid, created) VALUES(?1, ?2)")
                ->bind(1, uid)
                .bind(2, now())
                .run();
            return uid;
        }
    }
}

// The comparison is strict: at now = 1000 a row with expires 999 goes and one with 1000 stays. A
// token row that stays this way is refused all the same, since the token checks treat expires <=
// now() as expired.
void AuthService::purgeLocked() {
    auto purgeTokens = db_->prepare("DELETE FROM tokens WHERE expires < ?1");
    purgeTokens->bind(1, now()).run();
    auto purgeCodes = db_->prepare("DELETE FROM used_codes WHERE expires < ?1");
    purgeCodes->bind(1, now()).run();
}

// Runs on the caller's connection, so it sees an identity inserted earlier in the same open
// transaction. An unknown uid gives an empty list.
std::vector<std::string> AuthService::providersLocked(const std::string& uid) {
    std::vector<std::string> out;
    auto select =
        db_->prepare("SELECT DISTINCT provider FROM identities WHERE uid = ?1 ORDER BY 1");
    select->bind(1, uid);
    while (select->step()) {
        out.push_back(select->text(0));
    }
    return out;
}

// Returns a plain vector, so a StorageError reaches the caller as an exception instead of an
// ApiError.
std::vector<std::string> AuthService::providers(const std::string& uid) {
    std::lock_guard lock(mutex_);
    return providersLocked(uid);
}

// Writes two token rows that share the session, uid and provider and differ in kind and lifetime.
// With the default settings, a pair issued at 1000 expires at 4600 (access) and 7777000 (refresh,
// 90 days). The plain tokens exist just in the returned SignIn; the table gets their digests, so
// they cannot be read back later. The caller commits.
AuthService::SignIn AuthService::issueLocked(const std::string& uid, const std::string& session,
                                             const std::string& provider) {
    SignIn out;
    out.uid = uid;
    out.provider = provider;
    out.accessToken = RandomToken();
    out.refreshToken = RandomToken();
    out.expiresIn = settings_.accessLifetime.count();
    auto insert = db_->prepare("INSERT INTO tokens(hash, kind, session, uid, provider, "
                               "expires) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    auto access = Digest(out.accessToken);
    insert->bindBlob(1, access.data(), access.size())
        .bind(2, static_cast<std::int64_t>(kAccess))
        .bind(3, session)
        .bind(4, uid)
        .bind(5, provider)
        .bind(6, now() + settings_.accessLifetime.count())
        .run();
    auto refresh = Digest(out.refreshToken);
    // The same prepared statement runs a second time, with all six parameters bound anew.
    insert->bindBlob(1, refresh.data(), refresh.size())
        .bind(2, static_cast<std::int64_t>(kRefresh))
        .bind(3, session)
        .bind(4, uid)
        .bind(5, provider)
        .bind(6, now() + settings_.refreshLifetime.count())
        .run();
    // Read from the table, so a new identity has to be inserted before issueLocked is called or it
    // will be absent from the reply.
    out.providers = providersLocked(uid);
    return out;
}

// Each successful call makes a new account. There is no credential to sign in to it again, so the
// player keeps it through the refresh token or by linking a Play Games account.
Result<AuthService::SignIn> AuthService::signInAnonymously() {
    std::lock_guard lock(mutex_);
    try {
        SqlTransaction transaction(*db_);
        purgeLocked();
        std::string uid = newUidLocked();
        // ?2 fills both subject and uid: an anonymous identity has no outside name, and the uid is
        // already unique, so the key (provider, subject) holds.
        db_->prepare("INSERT INTO identities(provider, subject, uid) VALUES(?1, ?2, ?2)")
            ->bind(1, kAnonymous)
            .bind(2, uid)
            .run();
        SignIn out = issueLocked(uid, RandomId(24), kAnonymous);
        out.isNewUser = true;
        transaction.commit();
        return out;
    } catch (const StorageError& e) {
        return ApiError::Internal(std::string("storage failure: ") + e.what());
    }
}

// Verifies the code without touching the database, so callers run it before taking the mutex. It
// does not mark the code as used; consumeCodeLocked does that with the canonical spelling returned
// here.
Result<AuthService::CheckedCode> AuthService::checkCode(const std::string& authCode) {
    if (!settings_.playGamesSecret) {
        return ApiError{503, "unavailable", "Play Games sign-in is not set up on this server"};
    }
    playgames::AuthCodeCheck check =
        playgames::VerifyAuthCode(*settings_.playGamesSecret, authCode, now());
    switch (check.status) {
    case playgames::AuthCodeStatus::Valid: {
        // The signature's hex is read in either case, so the used-code record keeps it in
        // one: a code re-spelt in capitals is the same code.
        std::string canonical = authCode;
        // Lower-cases what follows the last dot and leaves the part before it alone: "abC.1F" has
        // its dot at index 3, so the loop starts at 4 and yields "abC.1f". Without a dot, npos + 1
        // wraps to 0 and the whole string is covered.
        for (std::size_t i = canonical.rfind('.') + 1; i < canonical.size(); ++i) {
            char& c = canonical[i];
            if (c >= 'A' && c <= 'F') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return CheckedCode{std::move(check), std::move(canonical)};
    }
    case playgames::AuthCodeStatus::Expired:
        return ApiError{401, "auth_code_expired", "the Play Games auth code has expired"};
    case playgames::AuthCodeStatus::NotYetValid:
        return InvalidCode("the Play Games auth code is issued in the future");
    case playgames::AuthCodeStatus::BadSignature:
        return InvalidCode("the Play Games auth code's signature does not match");
    case playgames::AuthCodeStatus::Malformed:
        break;
    }
    return InvalidCode("the Play Games auth code is malformed");
}

// True for the first use of a code, false for a repeat: the insert changes one row, or none when
// the digest is there already. The row must outlast the code, or a purge would make it usable
// again. With lifetime L and skew S, the strict comparison in purgeLocked first removes it at
// issuedAt + L + S + 2.
bool AuthService::consumeCodeLocked(const std::string& authCode, std::int64_t issuedAt) {
    auto digest = Digest(authCode);
    auto insert =
        db_->prepare("INSERT INTO used_codes(hash, expires) VALUES(?1, ?2) ON CONFLICT DO NOTHING");
    // One statement decides, so two servers handed the same code cannot both accept it.
    return insert->bindBlob(1, digest.data(), digest.size())
               .bind(2, issuedAt + playgames::kAuthCodeLifetimeSeconds +
                            playgames::kAuthCodeClockSkewSeconds + 1)
               .run() > 0;
}

// Spending the code, creating the account if needed and issuing tokens share one transaction, so a
// code is not committed as used without the sign-in it paid for.
Result<AuthService::SignIn> AuthService::signInPlayGames(const std::string& authCode) {
    auto code = checkCode(authCode);
    if (!code) {
        return code.error();
    }
    std::lock_guard lock(mutex_);
    try {
        SqlTransaction transaction(*db_);
        purgeLocked();
        if (!consumeCodeLocked(code->canonical, code->check.issuedAt)) {
            return ApiError{401, "auth_code_used", "the Play Games auth code was used already"};
        }
        auto select =
            db_->prepare("SELECT uid FROM identities WHERE provider = ?1 AND subject = ?2");
        select->bind(1, kPlayGames).bind(2, code->check.accountId);
        std::string uid;
        bool isNew = false;
        // A known Play Games account leads back to its uid, whether it came from an earlier
        // sign-in or from linkPlayGames; otherwise a new player is made.
        if (select->step()) {
            uid = select->text(0);
        } else {
            uid = newUidLocked();
            db_->prepare("INSERT INTO identities(provider, subject, uid) VALUES(?1, ?2, ?3)")
                ->bind(1, kPlayGames)
                .bind(2, code->check.accountId)
                .bind(3, uid)
                .run();
            isNew = true;
        }
        // Ends the read, which may still stand on its row, before the writes and the commit that
        // follow.
        select->reset();
        SignIn out = issueLocked(uid, RandomId(24), kPlayGames);
        out.isNewUser = isNew;
        transaction.commit();
        return out;
    } catch (const StorageError& e) {
        return ApiError::Internal(std::string("storage failure: ") + e.what());
    }
}

// Succeeds when the Play Games account is free or already belongs to this uid, so linking again
// with a fresh code is harmless. Both 409 refusals return before commit(), so the code is not
// committed as used. No tokens are issued: the caller's present ones stay valid and keep the
// provider they were issued with.
Result<Json> AuthService::linkPlayGames(const std::string& uid, const std::string& authCode) {
    auto code = checkCode(authCode);
    if (!code) {
        return code.error();
    }
    std::lock_guard lock(mutex_);
    try {
        SqlTransaction transaction(*db_);
        if (!consumeCodeLocked(code->canonical, code->check.issuedAt)) {
            return ApiError{401, "auth_code_used", "the Play Games auth code was used already"};
        }
        auto owner =
            db_->prepare("SELECT uid FROM identities WHERE provider = ?1 AND subject = ?2");
        owner->bind(1, kPlayGames).bind(2, code->check.accountId);
        if (owner->step()) {
            // Copied out first, since reset() gives up the current row.
            std::string current = owner->text(0);
            owner->reset();
            if (current != uid) {
                return ApiError{409, "credential_already_in_use",
                                "this Play Games account belongs to another player"};
            }
        } else {
            owner->reset();
            // Holds a player to one Play Games account. The table's key cannot do this: it stops
            // two players from sharing a subject, not one player from having two.
            auto mine = db_->prepare("SELECT 1 FROM identities WHERE uid = ?1 AND provider = ?2");
            mine->bind(1, uid).bind(2, kPlayGames);
            if (mine->step()) {
                return ApiError{409, "provider_already_linked",
                                "this player is linked to another Play Games account"};
            }
            mine->reset();
            db_->prepare("INSERT INTO identities(provider, subject, uid) VALUES(?1, ?2, ?3)")
                ->bind(1, kPlayGames)
                .bind(2, code->check.accountId)
                .bind(3, uid)
                .run();
        }
        Json out = Json::object();
        out["uid"] = uid;
        out["providers"] = providersLocked(uid);
        transaction.commit();
        return out;
    } catch (const StorageError& e) {
        return ApiError::Internal(std::string("storage failure: ") + e.what());
    }
}

// The result is the subject that password identities are stored and looked up under, so changing
// these rules can cut off existing accounts. " A@B " becomes "a@b", the shortest form accepted: 3
// bytes, with its single @ neither first nor last. Blanks inside the address are refused, not
// removed, and only ASCII letters are lower-cased.
std::optional<std::string> AuthService::NormalizeEmail(const std::string& email) {
    std::size_t begin = email.find_first_not_of(" \t\r\n");
    std::size_t end = email.find_last_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return std::nullopt;
    }
    std::string out = email.substr(begin, end - begin + 1);
    for (char& c : out) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the <= 0x20 test;
        // the cast lets UTF-8 addresses through.
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) {
            return std::nullopt;
        }
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    std::size_t at = out.find('@');
    if (out.size() < 3 || out.size() > 254 || at == std::string::npos || at == 0 ||
        at + 1 == out.size() || out.find('@', at + 1) != std::string::npos) {
        return std::nullopt;
    }
    return out;
}

// The slow hash is computed before the mutex is taken, so other requests go on meanwhile; the
// price is that a duplicate address is found only after hashing.
Result<std::string> AuthService::addEmailAccount(const std::string& email,
                                                 const std::string& password) {
    auto normalized = NormalizeEmail(email);
    if (!normalized) {
        return ApiError::BadRequest("\"" + email + "\" is not an e-mail address");
    }
    // Counts bytes, not characters: four two-byte UTF-8 characters meet the minimum of 8.
    if (password.size() < 8 || password.size() > 1024) {
        return ApiError::BadRequest("a password has 8 to 1024 bytes");
    }
    char hash[crypto_pwhash_STRBYTES];
    {
        hashing_.acquire();
        // The resulting string carries its salt and cost settings, so verification needs nothing
        // else, and raising the limits later does not break stored hashes.
        int rc = crypto_pwhash_str(hash, password.data(), password.size(),
                                   crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                   crypto_pwhash_MEMLIMIT_INTERACTIVE);
        hashing_.release();
        if (rc != 0) {
            return ApiError::Internal("out of memory while hashing the password");
        }
    }
    std::lock_guard lock(mutex_);
    try {
        SqlTransaction transaction(*db_);
        // Looking first turns a duplicate into a 409; the insert alone would hit the primary key
        // and surface as a storage failure.
        auto exists = db_->prepare("SELECT 1 FROM identities WHERE provider = ?1 AND subject = ?2");
        exists->bind(1, kPassword).bind(2, *normalized);
        if (exists->step()) {
            return ApiError{409, "already_exists", "an account with that e-mail exists"};
        }
        exists->reset();
        std::string uid = newUidLocked();
        db_->prepare(
               "INSERT INTO identities(provider, subject, uid, secret) VALUES(?1, ?2, ?3, ?4)")
            ->bind(1, kPassword)
            .bind(2, *normalized)
            .bind(3, uid)
            .bind(4, hash)
            .run();
        transaction.commit();
        return uid;
    } catch (const StorageError& e) {
        return ApiError::Internal(std::string("storage failure: ") + e.what());
    }
}

// Works in three steps: read uid and hash under the mutex, verify the password without it, then
// lock again to issue tokens. A malformed address, an unknown one and a wrong password get the
// same answer; a malformed one skips the lookup but still goes through the verification.
Result<AuthService::SignIn> AuthService::signInEmail(const std::string& email,
                                                     const std::string& password) {
    const ApiError refused{401, "invalid_credentials", "wrong e-mail address or password"};
    std::optional<std::string> normalized = NormalizeEmail(email);
    std::string uid;
    std::string hash;
    if (normalized) {
        std::lock_guard lock(mutex_);
        try {
            auto select = db_->prepare(
                "SELECT uid, secret FROM identities WHERE provider = ?1 AND subject = ?2");
            select->bind(1, kPassword).bind(2, *normalized);
            if (select->step()) {
                uid = select->text(0);
                hash = select->text(1);
            }
        } catch (const StorageError& e) {
            return ApiError::Internal(std::string("storage failure: ") + e.what());
        }
    }
    // An unknown address costs the same hash as a known one, so timing tells nothing.
    std::call_once(decoyOnce_, [&] {
        char decoy[crypto_pwhash_STRBYTES];
        // An array, not a pointer, so that sizeof text - 1 is the length of the text without its
        // terminator.
        const char text[] = "decoy password";
        if (crypto_pwhash_str(decoy, text, sizeof text - 1, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0) {
            decoyHash_ = decoy;
        }
    });
    const std::string& against = uid.empty() ? decoyHash_ : hash;
    // Waits while four password hashes are running. The mutex is not held here, so token checks
    // are not stuck behind the queue.
    hashing_.acquire();
    bool matches = !against.empty() &&
                   crypto_pwhash_str_verify(against.c_str(), password.data(), password.size()) == 0;
    hashing_.release();
    // The uid test is needed beside the match: the decoy's own text verifies against decoyHash_,
    // and without the test it would go on to issue tokens for an empty uid.
    if (uid.empty() || !matches) {
        return refused;
    }
    std::lock_guard lock(mutex_);
    try {
        SqlTransaction transaction(*db_);
        purgeLocked();
        SignIn out = issueLocked(uid, RandomId(24), kPassword);
        transaction.commit();
        return out;
    } catch (const StorageError& e) {
        return ApiError::Internal(std::string("storage failure: ") + e.what());
    }
}

// Looks up the token's digest and returns who it belongs to. The token_expired answer lasts as
// long as the row does; once a purge has removed it, the same token is reported as unknown.
Result<AuthService::Caller> AuthService::authenticate(const std::string& accessToken) {
    if (accessToken.empty()) {
        return ApiError::Unauthenticated("sign in first");
    }
    auto digest = Digest(accessToken);
    std::lock_guard lock(mutex_);
    try {
        // Every request asks this: the statement is prepared once.
        SqlStatement& select = *selectToken_;
        select.bindBlob(1, digest.data(), digest.size());
        // The statement is shared between calls, so it has to be reset on every way out,
        // exceptions included. Being declared after the lock, the guard is destroyed before it, so
        // the reset happens with the mutex still held, and after the returned strings are built.
        struct Reset {
            SqlStatement& s;
            ~Reset() { s.reset(); }
        } reset{select};
        if (!select.step() || select.integer(0) != kAccess) {
            return ApiError::Unauthenticated("unknown access token");
        }
        // The expiry second itself is too late: a token issued at 1000 for 3600 seconds works
        // through 4599 and is refused at 4600.
        if (select.integer(4) <= now()) {
            return ApiError{401, "token_expired", "the access token has expired"};
        }
        // Caller's fields are uid, session, provider, while the query yields session before uid,
        // hence the order 2, 1, 3.
        return Caller{select.text(2), select.text(1), select.text(3)};
    } catch (const StorageError& e) {
        return ApiError::Internal(std::string("storage failure: ") + e.what());
    }
}

// Issues a new pair in the same session, so signOut still ends old and new tokens together. The
// spent token's expiry can be shortened but not extended: exchanged at 1000 it drops to 1060, and
// a second exchange at 1030 would give 1090, so 1060 stays. Access tokens issued earlier run to
// their own expiry.
Result<AuthService::SignIn> AuthService::refresh(const std::string& refreshToken) {
    const ApiError refused{401, "invalid_refresh_token", "the refresh token is unknown or expired"};
    if (refreshToken.empty()) {
        return refused;
    }
    auto digest = Digest(refreshToken);
    std::lock_guard lock(mutex_);
    try {
        SqlTransaction transaction(*db_);
        auto select = db_->prepare(
            "SELECT kind, session, uid, provider, expires FROM tokens WHERE hash = ?1");
        select->bindBlob(1, digest.data(), digest.size());
        // An access token, an expired token and an unknown one get the same refusal.
        if (!select->step() || select->integer(0) != kRefresh || select->integer(4) <= now()) {
            return refused;
        }
        std::string session = select->text(1);
        std::string uid = select->text(2);
        std::string provider = select->text(3);
        select->reset();
        // The spent token lingers a little, so two requests that refresh at once both succeed.
        db_->prepare("UPDATE tokens SET expires = CASE WHEN expires < ?2 THEN expires ELSE ?2 END "
                     "WHERE hash = ?1")
            ->bindBlob(1, digest.data(), digest.size())
            .bind(2, now() + kRefreshGraceSeconds)
            .run();
        // The token just spent survives this, since its expiry still lies ahead.
        purgeLocked();
        SignIn out = issueLocked(uid, session, provider);
        transaction.commit();
        return out;
    } catch (const StorageError& e) {
        return ApiError::Internal(std::string("storage failure: ") + e.what());
    }
}

// Finds the session by the access token, or failing that by the refresh token, then deletes all
// its tokens, including spent ones in their grace period. When no refresh token is given, the
// error from authenticate is returned.
Result<std::string> AuthService::signOut(const std::string& accessToken,
                                         const std::string& refreshToken) {
    std::string session;
    // authenticate locks the mutex itself, so it must be called before this method does;
    // std::mutex is not recursive. The lookup below likewise drops its lock at the end of its
    // block, ahead of the one taken for the delete.
    auto caller = authenticate(accessToken);
    if (caller) {
        session = caller->session;
    } else if (!refreshToken.empty()) {
        auto digest = Digest(refreshToken);
        std::lock_guard lock(mutex_);
        try {
            auto select = db_->prepare("SELECT kind, session, expires FROM tokens WHERE hash = ?1");
            select->bindBlob(1, digest.data(), digest.size());
            if (select->step() && select->integer(0) == kRefresh && select->integer(2) > now()) {
                session = select->text(1);
            }
        } catch (const StorageError& e) {
            return ApiError::Internal(std::string("storage failure: ") + e.what());
        }
        // Session ids are 24 characters, so an empty one means that no live refresh token was
        // found.
        if (session.empty()) {
            return ApiError{401, "invalid_refresh_token",
                            "the refresh token is unknown or expired"};
        }
    } else {
        return caller.error();
    }
    std::lock_guard lock(mutex_);
    try {
        // Deleting no rows also counts as success, as when another request ended the same session
        // in between.
        db_->prepare("DELETE FROM tokens WHERE session = ?1")->bind(1, session).run();
    } catch (const StorageError& e) {
        return ApiError::Internal(std::string("storage failure: ") + e.what());
    }
    return session;
}

} // namespace server
