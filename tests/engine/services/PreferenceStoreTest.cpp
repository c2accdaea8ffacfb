/*
 * Checks two preference stores that keep typed values in an SQLite file: a plain one and one that
 * seals values and key names with a key kept in a file beside the database. Shared behaviour runs
 * against both through one parameterised fixture. The other tests close a store, look at or change
 * its files directly, then open a new store on the same folder and see what it reads and logs.
 * Closing first matters, which is why so many stores live in their own inner block.
 */
#include "engine/Debug.h"
#include "engine/services/PlainPreferenceStore.h"
#include "engine/services/ProtectedPreferenceStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace {

using engine::PlainPreferenceStore;
using engine::PreferenceStore;
using engine::ProtectedPreferenceStore;

// Binary mode and a stream copy keep zero bytes and line ends as they are, so the result can be
// searched or compared byte for byte.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Everything the stores left in the folder: database, journal files, key.
std::string ReadFolder(const std::filesystem::path& folder) {
    // The pieces are joined in whatever order the iterator gives, which is enough for a search but
    // not for comparing two folders. Subfolders are not entered.
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        all += ReadFile(entry.path());
    }
    return all;
}

// Runs `sql` against a store's file while no store holds it open.
void Sql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The message belongs to SQLite and must go back through sqlite3_free, so its text is copied
    // first for use in the assertion.
    std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    // Asserted after cleanup, because a failing ASSERT returns at once and would leave the
    // database open. It leaves only this helper, so a caller that must stop as well has to check
    // for fatal failures itself.
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// Returns the stored bytes of the rows as they lie in the database, ordered by value and not by
// insertion, so an index says nothing about which key a blob belongs to.
std::vector<std::string> Blobs(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs ORDER BY value", -1, &stmt, nullptr);
    std::vector<std::string> out;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        // The length is passed explicitly since sealed bytes can contain zeros, and the bytes are
        // copied because the column pointer is good only until the next step.
        out.emplace_back(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// One variant of the store under test: a name for the test output and a factory that opens it on a
// given folder.
struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<PreferenceStore>(const std::filesystem::path&)> open;
};

// Runs each test once per store kind. The folder belongs to the fixture, so calling Open again
// within a test reaches the same files, while another test starts with a new folder.
class BothStores : public ::testing::TestWithParam<StoreKind> {
protected:
    std::unique_ptr<PreferenceStore> Open() { return GetParam().open(dir.path()); }
    testsupport::TempDir dir;
};

TEST_P(BothStores, ValuesSurviveAReopenWithoutSave) {
    {
        auto store = Open();
        // The lowest int is written as a subtraction because 2147483648 does not fit in an int
        // before the minus sign is applied.
        store->SetInt("mainPlayCount", -2147483647 - 1);
        store->SetFloat("volumeBGM", 0.7f);
        store->SetString("onGoingOnceGame", "{\"score\":12,\"name\":\"탑쌓기\"}");
        store->SetString("empty", "");
        // The length 3 keeps the zero byte and the b after it; built from the literal alone, the
        // string would end after the a.
        store->SetString("withNul", std::string("a\0b", 3));
        store->SetBool("isOnColorBlindMode", true);
        store->SetInt("replaced", 1);
        store->SetString("replaced", "now text");
        store->SetInt("deleted", 5);
        store->DeleteKey("deleted");
    }
    // Save was not called: closing the store at the end of the block has to be enough to keep the
    // values.
    auto store = Open();
    EXPECT_EQ(store->GetInt("mainPlayCount"), -2147483647 - 1);
    EXPECT_EQ(store->GetFloat("volumeBGM"), 0.7f);
    EXPECT_EQ(store->GetString("onGoingOnceGame"), "{\"score\":12,\"name\":\"탑쌓기\"}");
    EXPECT_TRUE(store->HasKey("empty"));
    // A stored empty string is a value, so the default must not take its place.
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString("withNul"), std::string("a\0b", 3));
    EXPECT_TRUE(store->GetBool("isOnColorBlindMode"));
    EXPECT_EQ(store->GetString("replaced"), "now text");
    EXPECT_EQ(store->GetInt("replaced", 9), 9) << "the int was replaced by text";
    EXPECT_FALSE(store->HasKey("deleted"));

    store->DeleteAll();
    // Closes the old store before opening the next. With the assignment alone, Open would run
    // first and two stores would hold the same file for a moment.
    store.reset();
    store = Open();
    EXPECT_FALSE(store->HasKey("mainPlayCount"));
    EXPECT_FALSE(store->HasKey("volumeBGM"));
}

TEST_P(BothStores, GettersAnswerTheDefaultForAbsentKeysAndOtherTypes) {
    auto store = Open();
    store->SetInt("count", 3);
    store->SetFloat("volume", 0.5f);
    store->SetString("name", "Tv00000001");

    EXPECT_EQ(store->GetInt("missing", 7), 7);
    EXPECT_EQ(store->GetFloat("missing", 1.0f), 1.0f);
    EXPECT_EQ(store->GetString("missing", "x"), "x");
    // Numbers are not converted between types: the stored int 3 is not read as 3.0f, and the float
    // 0.5 is not rounded to an int.
    EXPECT_EQ(store->GetFloat("count", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("count", "d"), "d");
    EXPECT_EQ(store->GetInt("volume", -1), -1);
    EXPECT_EQ(store->GetInt("name", -1), -1);
    // Keys are exact: case and surrounding spaces matter.
    EXPECT_FALSE(store->HasKey("Count"));
    EXPECT_FALSE(store->HasKey("count "));
}

TEST_P(BothStores, NonFiniteFloatsRoundTrip) {
    {
        auto store = Open();
        store->SetFloat("nan", std::nanf(""));
        store->SetFloat("inf", INFINITY);
    }
    auto store = Open();
    // NaN is unequal even to itself, so EXPECT_EQ could not pass here. The default 1.0f shows that
    // a lost value would be noticed.
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1.0f)));
    EXPECT_EQ(store->GetFloat("inf"), INFINITY);
}

// The last argument turns each kind's name into the suffix of the test name, which googletest
// limits to letters, digits and underscores and wants unique.
INSTANTIATE_TEST_SUITE_P(
    Preferences, BothStores,
    ::testing::Values(
        StoreKind{"Plain",
                  [](const std::filesystem::path& p) -> std::unique_ptr<PreferenceStore> {
                      return std::make_unique<PlainPreferenceStore>(p);
                  }},
        StoreKind{"Protected",
                  [](const std::filesystem::path& p) -> std::unique_ptr<PreferenceStore> {
                      return std::make_unique<ProtectedPreferenceStore>(p);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProtectedPreferences, NeitherValueNorKeyNameIsOnDiskInClear) {
    testsupport::TempDir dir;
    const std::string value = "SecretSaveGame-7f3a9c";
    const std::string name = "onGoingGameKeyName";
    {
        ProtectedPreferenceStore store(dir.path());
        store.SetString(name, value);
        // All four bytes of this int are 0x5A, the letter Z, so an unsealed copy would show up as
        // ZZZZ in either byte order.
        store.SetInt("mainPlayCount", 0x5A5A5A5A);
        // Checked both with the journal still pending and after it was folded in.
        std::string pending = ReadFolder(dir.path());
        EXPECT_EQ(pending.find(value), std::string::npos);
        EXPECT_EQ(pending.find(name), std::string::npos);
        store.Save();
    }
    std::string disk = ReadFolder(dir.path());
    EXPECT_EQ(disk.find(value), std::string::npos);
    EXPECT_EQ(disk.find(name), std::string::npos);
    EXPECT_EQ(disk.find("mainPlayCount"), std::string::npos);
    EXPECT_EQ(disk.find("ZZZZ"), std::string::npos);

    // The same scan does find a plain value, so it would have caught a leak.
    testsupport::TempDir plainDir;
    {
        PlainPreferenceStore plain(plainDir.path());
        plain.SetString(name, value);
    }
    EXPECT_NE(ReadFolder(plainDir.path()).find(value), std::string::npos);
}

// Stores the same text under two keys and compares the sealed rows. The first 24 bytes are checked
// on their own as the nonce, then the whole blobs.
TEST(ProtectedPreferences, EachWriteUsesAFreshNonce) {
    testsupport::TempDir dir;
    {
        ProtectedPreferenceStore store(dir.path());
        store.SetString("a", "same");
        store.SetString("b", "same");
    }
    auto blobs = Blobs(dir.path() / ProtectedPreferenceStore::kFileName);
    ASSERT_EQ(blobs.size(), 2u);
    EXPECT_NE(blobs[0].substr(0, 24), blobs[1].substr(0, 24));
    EXPECT_NE(blobs[0], blobs[1]);
}

TEST(ProtectedPreferences, KeyFileIsOwnerOnlyAndCreatedAtFirstUse) {
    testsupport::TempDir dir;
    auto keyFile = dir.path() / ProtectedPreferenceStore::kKeyFileName;
    {
        ProtectedPreferenceStore store(dir.path());
        store.SetInt("tutorialProgress", 2);
    }
    struct stat st {};
    ASSERT_EQ(stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    // Kept to show later that reopening repairs the permissions without replacing the key, which
    // would make the stored values unreadable.
    std::string key = ReadFile(keyFile);

    // A key file someone opened up to others is closed again, and the same key is kept.
    chmod(keyFile.c_str(), 0644);
    // Opening the store is what tightens the mode again, so the file is looked at only after this
    // line.
    ProtectedPreferenceStore store(dir.path());
    ASSERT_EQ(stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFile(keyFile), key);
    EXPECT_EQ(store.GetInt("tutorialProgress"), 2);
}

// Each case damages the stored "Language" row (or the key) of a closed store in its own way;
// the value must then read as absent with a log line, while other values stay readable.
struct Tamper {
    const char* name;
    std::function<void(const std::filesystem::path& folder)> apply;
    // False for the cases that hit the key file: both values are sealed under that one key, so
    // losing it loses them together.
    bool otherValuesSurvive;
    // Part of the expected log line. It tells the cases apart, since to the caller they all look
    // like an absent value.
    const char* logged;
};

class TamperedProtectedValue : public ::testing::TestWithParam<Tamper> {};

TEST_P(TamperedProtectedValue, ReadsAsAbsentAndIsLogged) {
    testsupport::TempDir dir;
    {
        ProtectedPreferenceStore store(dir.path());
        store.SetInt("Language", 2);
        store.SetString("mainPlayCount", "other");
    }
    // Stops the test if the SQL in the helper failed; otherwise it would go on against an
    // undamaged store.
    ASSERT_NO_FATAL_FAILURE(GetParam().apply(dir.path()));

    // Cleared before the store opens, so that messages logged while opening count as well as those
    // logged while reading.
    engine::Debug::ClearCaptured();
    ProtectedPreferenceStore store(dir.path());
    EXPECT_EQ(store.GetInt("Language", -1), -1);
    EXPECT_FALSE(store.HasKey("Language"));
    EXPECT_TRUE(engine::Debug::CaptureContains(GetParam().logged));
    if (GetParam().otherValuesSurvive) {
        EXPECT_EQ(store.GetString("mainPlayCount"), "other");
    }
    // The store keeps working after the damage.
    store.SetInt("Language", 1);
    EXPECT_EQ(store.GetInt("Language"), 1);
}

// The row of "Language" is the one holding the shorter plaintext (an int against a text).
const char* kLanguageRow = "(SELECT key FROM prefs ORDER BY length(value) LIMIT 1)";
// Both selections rely on there being two rows of different length. If their values were equally
// long, both could name the same row and the move between keys would change nothing.
const char* kOtherRow = "(SELECT key FROM prefs ORDER BY length(value) DESC LIMIT 1)";

INSTANTIATE_TEST_SUITE_P(
    Preferences, TamperedProtectedValue,
    ::testing::Values(
        Tamper{"FlippedByte",
               [](const std::filesystem::path& f) {
                   // Replaces the 31st byte, just past the 24-byte nonce, and keeps the length. It
                   // becomes ff, or 00 if it already was ff, so the byte is certain to change. The
                   // cast is needed because joining with || yields text, not a blob.
                   Sql(f / ProtectedPreferenceStore::kFileName,
                       std::string("UPDATE prefs SET value = CAST(substr(value, 1, 30) || "
                                   "CASE WHEN substr(value, 31, 1) = x'ff' THEN x'00' "
                                   "ELSE x'ff' END || substr(value, 32) AS BLOB) WHERE key = ") +
                           kLanguageRow);
               },
               true, "does not open"},
        Tamper{"Truncated",
               [](const std::filesystem::path& f) {
                   // Twenty bytes are fewer than the nonce alone takes up.
                   Sql(f / ProtectedPreferenceStore::kFileName,
                       std::string("UPDATE prefs SET value = substr(value, 1, 20) WHERE key = ") +
                           kLanguageRow);
               },
               true, "is truncated"},
        Tamper{"ReplacedByClearText",
               [](const std::filesystem::path& f) {
                   // Stores the bare text 2, the same number the test saved, to show that a
                   // correct but unsealed value is not accepted.
                   Sql(f / ProtectedPreferenceStore::kFileName,
                       std::string("UPDATE prefs SET value = '2' WHERE key = ") + kLanguageRow);
               },
               true, "not sealed"},
        Tamper{"MovedFromAnotherKey",
               [](const std::filesystem::path& f) {
                   // The copied bytes are intact and sealed under the right key. Only a tie
                   // between the value and its own key name can reveal the move.
                   Sql(f / ProtectedPreferenceStore::kFileName,
                       std::string("UPDATE prefs SET value = (SELECT value FROM prefs WHERE key "
                                   "= ") +
                           kOtherRow + ") WHERE key = " + kLanguageRow);
               },
               true, "belongs to another key"},
        Tamper{"KeyFileLost",
               [](const std::filesystem::path& f) {
                   // The next store finds a database but no key and makes a new one, with which
                   // the old rows cannot be opened.
                   std::filesystem::remove(f / ProtectedPreferenceStore::kKeyFileName);
               },
               false, "made a new key"},
        Tamper{"KeyFileDamaged",
               [](const std::filesystem::path& f) {
                   // One byte short of the 32 a key file holds.
                   std::filesystem::resize_file(f / ProtectedPreferenceStore::kKeyFileName, 31);
               },
               false, "is damaged"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProtectedPreferences, AStoreUnderAnotherKeyCannotReadTheValues) {
    testsupport::TempDir a;
    testsupport::TempDir b;
    {
        ProtectedPreferenceStore store(a.path());
        store.SetInt("iapCount", 4);
    }
    { ProtectedPreferenceStore other(b.path()); }
    // Another install's key beside this store: the row is foreign.
    std::filesystem::copy_file(b.path() / ProtectedPreferenceStore::kKeyFileName,
                               a.path() / ProtectedPreferenceStore::kKeyFileName,
                               std::filesystem::copy_options::overwrite_existing);
    // Opens the first folder's database with the second folder's key. The key file itself is well
    // formed, so the mismatch shows only in the row.
    ProtectedPreferenceStore store(a.path());
    EXPECT_FALSE(store.HasKey("iapCount"));
    EXPECT_EQ(store.GetInt("iapCount", -1), -1);
}

TEST(PlainPreferences, AFileThatIsNoDatabaseIsSetAsideAndANewStoreStarts) {
    testsupport::TempDir dir;
    auto file = dir.path() / PlainPreferenceStore::kFileName;
    {
        std::ofstream out(file, std::ios::binary);
        out << "this is not an SQLite file, but it is somebody's data";
    }
    engine::Debug::ClearCaptured();
    {
        // Opening finds a file that is no database, renames it and starts afresh, so the write
        // below lands in a new database.
        PlainPreferenceStore store(dir.path());
        store.SetFloat("volumeSFX", 0.25f);
    }
    EXPECT_TRUE(engine::Debug::CaptureContains("moved it to"));
    auto aside = file;
    // Appending with += extends the file name itself, where / would have named an entry inside it.
    aside += ".damaged";
    EXPECT_EQ(ReadFile(aside), "this is not an SQLite file, but it is somebody's data");
    PlainPreferenceStore store(dir.path());
    EXPECT_EQ(store.GetFloat("volumeSFX"), 0.25f);
}

TEST(PlainPreferences, AnUnwritableFolderFallsBackToMemory) {
    testsupport::TempDir dir;
    // A regular file where the folder should be: nothing can be created below it.
    auto blocker = dir.path() / "blocked";
    { std::ofstream(blocker) << "x"; }
    engine::Debug::ClearCaptured();
    // Blocking the path with a file works for any user, whereas permission bits would not stop
    // root.
    PlainPreferenceStore store(blocker / "prefs");
    store.SetInt("SignedInType", 1);
    EXPECT_EQ(store.GetInt("SignedInType"), 1);
    EXPECT_TRUE(engine::Debug::CaptureContains("kept in memory"));
}

TEST(PlainPreferences, AValueOfAnUnknownStoredTypeReadsAsAbsent) {
    testsupport::TempDir dir;
    {
        PlainPreferenceStore store(dir.path());
        store.SetInt("morvaneBadgePoolLength", 3);
    }
    // With no WHERE clause this changes all the rows there are, so it has to run before the insert
    // below, whose row must keep type 1.
    Sql(dir.path() / PlainPreferenceStore::kFileName, "UPDATE prefs SET type = 99");
    // The value is above 2147483647, the largest int, and must be refused instead of being cut
    // down to fit.
    Sql(dir.path() / PlainPreferenceStore::kFileName,
        "INSERT INTO prefs (key, type, value) VALUES ('big', 1, 9999999999)");
    PlainPreferenceStore store(dir.path());
    EXPECT_FALSE(store.HasKey("morvaneBadgePoolLength"));
    EXPECT_EQ(store.GetInt("big", -1), -1) << "out of the int range";
}

} // namespace
