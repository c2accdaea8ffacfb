// The storage contract: the JSON tree exercised through Database without HTTP, the same cases
// on each storage engine.
#include "PgSupport.h"
#include "server/Database.h"
#include "server/JsonTree.h"
#include "server/PgTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using server::Database;
using server::Json;
using server::Path;

enum class Engine { Sqlite, Postgres };

// For literal paths in tests: the result is unwrapped at once, so the text has to parse.
Path P(const char* text) {
    return Path::Parse(text).value();
}

// The fixture is built anew for each test and engine, so a test starts on an empty tree and may
// write at the root.
class StorageTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::Postgres) {
            REQUIRE_PG();
            // Chosen once per test, before the first store() call, so that later connections of
            // the same test reach the same tree. The SQLite engine does not use it; its tree is a
            // file in dir.
            name = testsupport::UniqueDbName("tree");
        }
        db.open(store());
    }

    // A new connection to the same tree.
    std::unique_ptr<server::TreeStore> store() {
        if (GetParam() == Engine::Sqlite) {
            return std::make_unique<server::SqliteTree>(dir.path() / "tree.db");
        }
        return std::make_unique<server::PgTree>(testsupport::PgConninfo(), name, "test");
    }

    // Writes one path; a null value removes what is there. The assertion returns from this helper,
    // not from the test, so a test goes on after a failed write.
    void write(const char* path, const Json& value) {
        auto error = db.update({{P(path), value}});
        ASSERT_FALSE(error) << error->message;
    }
    // An absent path reads as null. Where the difference between absent and null matters, tests
    // ask db.get() for exists instead.
    Json read(const char* path) {
        auto snapshot = db.get(P(path));
        return snapshot.exists ? snapshot.value : Json();
    }

    testsupport::TempDir dir;
    std::string name;
    Database db{"tree"};
};

// The names end up in the test name, as in Engines/StorageTest.TagsFollowTheValue/Sqlite, so one
// engine can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Engines, StorageTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) {
                             return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
                         });

// A write replaces the whole subtree at its path: f0 goes although the new building does not
// mention it, while the siblings coin and gem stay. Expected objects are spelled in key order, the
// order in which the store returns them.
TEST_P(StorageTest, SubtreeWritesReplaceOnlyTheirPlace) {
    write("users/u1", Json::parse(R"({"coin": 5, "gem": 1, "building": {"f0": {"r0": 3}}})"));
    write("users/u1/building", Json::parse(R"({"f1": 9})"));
    EXPECT_EQ(read("users/u1"), Json::parse(R"({"building": {"f1": 9}, "coin": 5, "gem": 1})"));
    write("users/u1/coin", nullptr);
    EXPECT_EQ(read("users/u1"), Json::parse(R"({"building": {"f1": 9}, "gem": 1})"));
    EXPECT_EQ(read("users/u1/building/f1"), 9);
    EXPECT_TRUE(read("users/u1/building/f0").is_null());
}

TEST_P(StorageTest, KeysThatShareAPrefixStayApart) {
    // "!" and "-" sort below "/", "0" right above it: a sloppy range would catch them.
    write("a", Json::parse(R"({"x": 1, "y": {"z": 2}})"));
    write("a!", 3);
    write("a-b", Json::parse(R"({"c": 4})"));
    write("a0", 5);
    write("ab", 6);
    // Has to take a/x and a/y/z along and leave the four neighbours whose keys merely begin with
    // "a".
    write("a", nullptr);
    EXPECT_EQ(read(""), Json::parse(R"({"a!": 3, "a-b": {"c": 4}, "a0": 5, "ab": 6})"));
    // A leaf written over the branch a-b must also drop a-b/c below it.
    write("a-b", 7);
    EXPECT_EQ(read("a-b"), 7);
    EXPECT_TRUE(read("a-b/c").is_null());
}

TEST_P(StorageTest, LeavesAndBranchesReplaceEachOther) {
    write("k", 1);
    write("k/deep/er", true); // a write below a leaf turns it into a branch
    EXPECT_EQ(read("k"), Json::parse(R"({"deep": {"er": true}})"));
    write("k", "text"); // a leaf over a branch drops the branch
    EXPECT_EQ(read("k"), "text");
    EXPECT_TRUE(read("k/deep").is_null());
    write("", 42); // the whole database as one value
    EXPECT_EQ(read(""), 42);
    EXPECT_TRUE(read("k").is_null());
    // The root is a leaf by now, so a write below it replaces 42, just as k/deep/er replaced 1.
    write("k", 1);
    EXPECT_EQ(read(""), Json::parse(R"({"k": 1})"));
}

// Absence spreads upwards: c holds nothing but an empty object, so c is gone as well. 0, the empty
// array and the empty text are values and stay.
TEST_P(StorageTest, NullsAndEmptyObjectsDoNotExist) {
    write("r", Json::parse(R"({"a": null, "b": {}, "c": {"d": {}}, "e": 0, "f": [], "g": ""})"));
    EXPECT_EQ(read("r"), Json::parse(R"({"e": 0, "f": [], "g": ""})"));
    EXPECT_FALSE(db.get(P("r/b")).exists);
    // Nothing in this value exists, so the write succeeds and leaves no trace of the path.
    write("only", Json::parse(R"({"x": {"y": null}})"));
    EXPECT_FALSE(db.get(P("only")).exists);
}

TEST_P(StorageTest, ArraysAreStoredWholeAndReadByIndex) {
    Json list = Json::parse(R"([3, {"b": null, "a": [1, 2]}, "x", null])");
    write("list", list);
    EXPECT_EQ(read("list"), list); // kept as sent: order, nulls and inner objects
    // Index 1 of the list, its member a, then index 1 of [1, 2], which is 2.
    EXPECT_EQ(read("list/1/a/1"), 2);
    EXPECT_EQ(read("list/2"), "x");
    EXPECT_TRUE(read("list/9").is_null());
    // The null at index 3 is part of the stored array, yet read by its own path it counts as
    // absent.
    EXPECT_FALSE(db.get(P("list/3")).exists);
}

// Integer keys come first in numeric order, so 9 stands before 10 and -1 before both. "07" has a
// leading zero and counts as text; texts follow in byte order, which puts "B" before "a".
TEST_P(StorageTest, ChildrenComeBackInKeyOrder) {
    write("m", Json::parse(R"({"b": 1, "10": 1, "a": 1, "9": 1, "-1": 1, "07": 1, "B": 1})"));
    std::vector<std::string> keys;
    const Json m = read("m");
    for (const auto& [key, value] : m.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"-1", "9", "10", "07", "B", "a", "b"}));
}

// A tag depends on the value and not on the write history: a write elsewhere leaves it alone, and
// writing the old value back restores it. Absent paths share one tag, whichever path is asked.
TEST_P(StorageTest, TagsFollowTheValue) {
    write("v", Json::parse(R"({"a": 1})"));
    std::string first = db.get(P("v")).tag;
    write("other", 1);
    EXPECT_EQ(db.get(P("v")).tag, first);
    write("v/a", 2);
    std::string second = db.get(P("v")).tag;
    EXPECT_NE(second, first);
    write("v/a", 1);
    EXPECT_EQ(db.get(P("v")).tag, first); // the same value has the same tag
    EXPECT_NE(db.get(P("absent")).tag, first);
    EXPECT_EQ(db.get(P("absent")).tag, db.get(P("gone")).tag);
}

TEST_P(StorageTest, ARefusedCheckRollsBackEveryPath) {
    write("a", 1);
    write("b", 1);
    Database::WriteCheck refuseAll;
    // Names the root as the place to check, whatever paths are written.
    refuseAll.roots = [](const std::vector<Path>&) { return std::vector<Path>{Path()}; };
    refuseAll.check = [](const Path&, const std::optional<Json>&, const std::optional<Json>&) {
        return std::optional<server::ApiError>(server::ApiError::PermissionDenied("no"));
    };
    // One overwrite, one removal and one new branch in a single update: the refusal has to undo
    // all three kinds.
    auto error = db.update({{P("a"), 2}, {P("b"), nullptr}, {P("c/d"), 3}}, &refuseAll);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status, 403);
    EXPECT_EQ(read(""), Json::parse(R"({"a": 1, "b": 1})"));
}

TEST_P(StorageTest, CheckSeesTheBoardBeforeAndAfter) {
    write("board/x", 1);
    std::optional<Json> seenBefore;
    std::optional<Json> seenAfter;
    Database::WriteCheck check;
    // The check is handed the value at the root named here, board, and not the written path
    // board/y, so a rule can judge the board as a whole.
    check.roots = [](const std::vector<Path>&) { return std::vector<Path>{P("board")}; };
    check.check = [&](const Path&, const std::optional<Json>& before,
                      const std::optional<Json>& after) {
        seenBefore = before;
        seenAfter = after;
        // An empty optional lets the write through.
        return std::optional<server::ApiError>();
    };
    ASSERT_FALSE(db.update({{P("board/y"), 2}}, &check));
    EXPECT_EQ(seenBefore, Json::parse(R"({"x": 1})"));
    EXPECT_EQ(seenAfter, Json::parse(R"({"x": 1, "y": 2})"));
}

// Two paths overlap when they are equal or one is an ancestor of the other; the outcome would then
// hang on the order of the updates. Empty segments are dropped in parsing, so "users//u1/coin/"
// equals "users/u1/coin", and the root overlaps with everything. In the last case an unrelated
// path stands between the two.
TEST_P(StorageTest, OverlappingPathsAreRefused) {
    const std::vector<std::vector<const char*>> overlapping = {
        {"users/u1", "users/u1/coin"},
        {"users/u1/coin", "users//u1/coin/"},
        {"", "anything"},
        {"a/b/c", "x", "a/b"},
    };
    for (const auto& paths : overlapping) {
        std::vector<Database::Update> updates;
        for (const char* p : paths) {
            updates.emplace_back(P(p), 1);
        }
        auto error = db.update(updates);
        ASSERT_TRUE(error) << paths[0];
        EXPECT_EQ(error->code, "overlapping_paths");
    }
    // The refusals came before anything was written, so the tree is still empty.
    EXPECT_FALSE(db.get(Path()).exists);
    // Siblings are fine, and users/u10 is not below users/u1 although its text begins the same
    // way.
    EXPECT_FALSE(db.update({{P("users/u1/coin"), 1}, {P("users/u10"), 1}, {P("users/u1/gem"), 1}}));
}

TEST_P(StorageTest, DataOutlivesTheConnection) {
    write("users/u1", Json::parse(R"({"coin": 5, "list": [1, 2]})"));
    Database reopened("tree");
    // The first connection is still open here, so the second reads what was committed and not some
    // state inside db.
    reopened.open(store());
    EXPECT_EQ(reopened.get(P("users/u1")).value, Json::parse(R"({"coin": 5, "list": [1, 2]})"));
}

TEST_P(StorageTest, KeysAroundTheSeparatorAndBeyondAsciiStayApart) {
    // Bytes next to "/" and multi-byte keys: a subtree is a byte range, whatever the locale.
    write("k", Json::parse(R"({"x": 1})"));
    write("k!", 0);
    write("k-", 2);
    write("k/y", 3);
    write("k0", 4);
    write("kä", 5);
    // "ä" here is a child of k, while "kä" above is a sibling; removing k below has to tell them
    // apart.
    write("k/ä/ö", 6);
    write("방", Json::parse(R"({"탑": 7})"));
    EXPECT_EQ(read("k"), Json::parse(R"({"x": 1, "y": 3, "ä": {"ö": 6}})"));
    EXPECT_EQ(read("방/탑"), 7);
    write("k", nullptr);
    EXPECT_EQ(read(""), Json::parse(R"({"k!": 0, "k-": 2, "k0": 4, "kä": 5, "방": {"탑": 7}})"));
}

// The tag works as a precondition: set writes if the value still has the tag the caller read. The
// tag of an absent value therefore means "create if nothing is there".
TEST_P(StorageTest, ConditionalSetWritesOnlyOverTheTagItRead) {
    const std::string absent = db.get(P("c")).tag;
    auto first = db.set(P("c"), 1, absent);
    ASSERT_FALSE(first.error) << first.error->message;
    EXPECT_EQ(first.tag, db.get(P("c")).tag);

    auto stale = db.set(P("c"), 2, absent); // another writer's tag of the absent value
    ASSERT_TRUE(stale.conflict);
    EXPECT_EQ(stale.error->status, 409);
    // A conflict brings the current value and tag along, so the caller can retry without another
    // read.
    EXPECT_EQ(stale.current.value, 1);
    EXPECT_EQ(stale.current.tag, first.tag);
    EXPECT_EQ(read("c"), 1);

    // Removal is a conditional write too, and it returns the tag of an absent value, ready for the
    // next create.
    auto removed = db.set(P("c"), nullptr, first.tag);
    ASSERT_FALSE(removed.error);
    EXPECT_EQ(removed.tag, absent);
    EXPECT_FALSE(db.get(P("c")).exists);
}

TEST_P(StorageTest, WideValuesAndTheChildCapCountEveryChild) {
    Json wide = Json::object();
    for (int i = 0; i < 1200; ++i) {
        wide["c" + std::to_string(i)] = Json::parse(R"({"a": 1, "b": [2]})");
    }
    // The cap equals the number of children about to be written, so this write just fits and child
    // 1201 below is refused.
    db.setChildCap({1200, 1});
    write("w", wide);
    const Json back = read("w");
    EXPECT_EQ(back.size(), 1200u);
    // Key order aside (the store's order is not the insertion order), every leaf came back.
    EXPECT_TRUE(nlohmann::json::parse(back.dump()) == nlohmann::json::parse(wide.dump()));
    EXPECT_EQ(back["c777"], Json::parse(R"({"a": 1, "b": [2]})"));
    auto over = db.update({{P("w/extra"), 1}});
    ASSERT_TRUE(over);
    EXPECT_EQ(over->code, "invalid_value");
    write("w/c0", 9); // replacing an existing child still works
    EXPECT_EQ(read("w/c0"), 9);
}

} // namespace

TEST_P(StorageTest, ALimitedChildQueryAnswersAsTheWholeBranchWould) {
    // Children whose values to order by cover every kind: absent, false, true, numbers (exact
    // integers near the limits, fractions), texts (escapes and beyond ASCII), objects, arrays
    // read by index, and children that are leaves themselves. Several tie, so keys break ties.
    write("b", Json::parse(R"({
        "k01": {"s": {"v": 3}, "n": "x"},
        "k02": {"s": {"v": -9223372036854775807}},
        "k03": {"s": {"v": 18446744073709551615}},
        "k04": {"s": {"v": 2.5}},
        "k05": {"s": {"v": "a\"b"}},
        "k06": {"s": {"v": "ab"}},
        "k07": {"s": {"v": "é"}},
        "k08": {"s": {"v": {"deep": 1}}},
        "k09": {"s": {"v": false}},
        "k10": {"s": {"v": true}},
        "k11": {"s": 7},
        "k12": {"s": [10, {"v": 1}]},
        "k13": 5,
        "k14": [1, 2],
        "k15": {"s": {"v": 3}},
        "k16": {"other": 1},
        "10": {"s": {"v": 3}},
        "9": {"s": {"v": true}},
        "a-b": {"s": {"v": 2.5}},
        "a": {"s": {"v": "é"}}
    })"));
    struct Case {
        const char* orderBy;
        const char* first;
        const char* last;
    };
    // The store holds 20 children: 19 stops one short and 1000 asks for more than there are.
    // "s/1/v" and "s/0" step into the array of k12, where they find 1 and 10, and "missing" ties
    // every child so that keys alone decide.
    const Case cases[] = {
        {"$key", "3", ""}, {"$key", "", "4"},    {"$value", "5", ""}, {"$value", "", "5"},
        {"s/v", "1", ""},  {"s/v", "7", ""},     {"s/v", "", "6"},    {"s/v", "19", ""},
        {"s", "4", ""},    {"s", "", "3"},       {"s/1/v", "2", ""},  {"s/0", "", "2"},
        {"n", "", "1"},    {"missing", "2", ""}, {"s/v", "1000", ""}, {"$key", "", ""},
    };
    const Json whole = read("b");
    for (const Case& c : cases) {
        auto query = server::ChildQuery::Parse(c.orderBy, c.first, c.last);
        ASSERT_TRUE(query) << c.orderBy;
        std::vector<std::string> expectedKeys;
        // The reference answer: the query applied in memory to the whole branch.
        const Json expected = query->apply(whole, expectedKeys);
        // The store may answer with more children than asked for, so the same query is applied to
        // its result before comparing values and key order.
        auto got = db.query(P("b"), query.value());
        ASSERT_TRUE(got) << c.orderBy;
        std::vector<std::string> keys;
        EXPECT_EQ(query->apply(*got, keys), expected) << c.orderBy << " " << c.first << c.last;
        EXPECT_EQ(keys, expectedKeys) << c.orderBy << " " << c.first << c.last;
    }
    // Not a branch: the value as it is, or nothing.
    auto query = server::ChildQuery::Parse("$key", "1", "").value();
    write("leaf", 4);
    EXPECT_EQ(db.query(P("leaf"), query), Json(4));
    // b/k14 is the array [1, 2], so index 0 is the plain value 1.
    EXPECT_EQ(db.query(P("b/k14/0"), query), Json(1));
    EXPECT_FALSE(db.query(P("nothing"), query));
    // At the root too.
    auto atRoot = db.query(Path(), query);
    ASSERT_TRUE(atRoot);
    std::vector<std::string> rootKeys;
    query.apply(*atRoot, rootKeys);
    // The root holds b and leaf, and the first by key is b.
    EXPECT_EQ(rootKeys, std::vector<std::string>{"b"});
}
