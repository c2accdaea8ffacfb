/*
 * Tests the signed codes and the file that keeps their secret. The code tests make a code with
 * MakeAuthCode, shift the time or alter the text, and compare the status from VerifyAuthCode; the
 * time is passed in, so no clock plays a part. The file tests call LoadOrCreateSecret on paths in
 * a temporary folder and then look at what is on disk.
 */
#include "services/playgames/AuthCode.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

using namespace playgames;

// One repeated byte makes a fixed secret, and another fill makes a different one.
Secret TestSecret(unsigned char fill) {
    Secret s;
    s.fill(fill);
    return s;
}

TEST(AuthCodeTest, VerifiesWhatItMakes) {
    const Secret secret = TestSecret(7);
    const std::int64_t issued = 1700000000;
    std::string code = MakeAuthCode(secret, "player_01-x", issued);
    // A code is the account, the issue time and the signature joined by dots, with 64 characters
    // for the signature.
    ASSERT_EQ(code.rfind("player_01-x.1700000000.", 0), 0u) << code;
    EXPECT_EQ(code.size(), std::string("player_01-x.1700000000.").size() + 64);

    struct Case {
        std::int64_t now;
        AuthCodeStatus status;
    };
    // Both limits are inclusive: the code is valid exactly a lifetime after its issue and exactly
    // the allowed skew before it, and one second further changes the status.
    const Case cases[] = {
        {issued, AuthCodeStatus::Valid},
        {issued + kAuthCodeLifetimeSeconds, AuthCodeStatus::Valid},
        {issued + kAuthCodeLifetimeSeconds + 1, AuthCodeStatus::Expired},
        {issued - kAuthCodeClockSkewSeconds, AuthCodeStatus::Valid},
        {issued - kAuthCodeClockSkewSeconds - 1, AuthCodeStatus::NotYetValid},
    };
    for (const Case& c : cases) {
        AuthCodeCheck check = VerifyAuthCode(secret, code, c.now);
        EXPECT_EQ(check.status, c.status) << "now " << c.now;
        // The account and the issue time are expected for the expired and the not yet valid code
        // too.
        EXPECT_EQ(check.accountId, "player_01-x");
        EXPECT_EQ(check.issuedAt, issued);
    }
}

TEST(AuthCodeTest, RefusesForgedAndMalformedCodes) {
    const Secret secret = TestSecret(7);
    const std::int64_t now = 1700000000;
    const std::string good = MakeAuthCode(secret, "alice", now);
    const std::string mac = good.substr(good.rfind('.') + 1);
    std::string flipped = good;
    // Swaps the last character for another digit, so the form and length stay right and only the
    // signature is wrong.
    flipped.back() = flipped.back() == '0' ? '1' : '0';
    struct Case {
        std::string code;
        AuthCodeStatus status;
    };
    // The cases with a real signature moved to another account or time show that it covers both. A
    // missing or extra part, a time that is not a plain number, a space in the account or a
    // signature cut to 62 characters fails on form, as Malformed.
    const Case cases[] = {
        {MakeAuthCode(TestSecret(8), "alice", now), AuthCodeStatus::BadSignature},
        {flipped, AuthCodeStatus::BadSignature},
        {"mallory." + std::to_string(now) + "." + mac, AuthCodeStatus::BadSignature},
        {"alice." + std::to_string(now + 1) + "." + mac, AuthCodeStatus::BadSignature},
        {"alice." + std::to_string(now), AuthCodeStatus::Malformed},
        {"alice.x." + mac, AuthCodeStatus::Malformed},
        {"alice.-5." + mac, AuthCodeStatus::Malformed},
        {"al ice." + std::to_string(now) + "." + mac, AuthCodeStatus::Malformed},
        {"alice." + std::to_string(now) + "." + mac.substr(2), AuthCodeStatus::Malformed},
        {"alice." + std::to_string(now) + "." + mac + ".x", AuthCodeStatus::Malformed},
        {"", AuthCodeStatus::Malformed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VerifyAuthCode(secret, c.code, now).status, c.status) << c.code;
    }
    // An account that cannot be used gives an empty code: no name, 65 characters, or a dot, which
    // would read as a separator.
    EXPECT_EQ(MakeAuthCode(secret, "", now), "");
    EXPECT_EQ(MakeAuthCode(secret, std::string(65, 'a'), now), "");
    EXPECT_EQ(MakeAuthCode(secret, "a.b", now), "");
}

TEST(AuthCodeTest, SecretFileIsCreatedOnceWithOwnerOnlyAccess) {
    testsupport::TempDir dir;
    // The folder "nested" does not exist yet, so it has to be created along with the file.
    const auto path = dir.path() / "nested" / "playgames.secret";
    std::string error;
    auto first = LoadOrCreateSecret(path, &error);
    ASSERT_TRUE(first) << error;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_EQ(info.st_size, 32);
    auto second = LoadOrCreateSecret(path, &error);
    ASSERT_TRUE(second) << error;
    // The second call must read the stored secret back; a new one would make codes signed with the
    // first fail.
    EXPECT_EQ(*first, *second);
    EXPECT_NE(*first, *LoadOrCreateSecret(dir.path() / "other.secret"));
}

TEST(AuthCodeTest, ASecretFileOfAnotherSizeIsRefusedAndKept) {
    testsupport::TempDir dir;
    // Empty, one byte short and one byte long, against the 32 bytes of a good file.
    for (std::size_t size : {0u, 31u, 33u}) {
        const auto path = dir.path() / ("bad" + std::to_string(size));
        std::ofstream(path) << std::string(size, 'x');
        std::string error;
        EXPECT_FALSE(LoadOrCreateSecret(path, &error)) << size;
        EXPECT_FALSE(error.empty());
        // The refused file must keep its size, which shows that it was not replaced by a new
        // secret.
        EXPECT_EQ(std::filesystem::file_size(path), size);
    }
}

} // namespace
