// The JSON tree in SQLite, exercised through Database without HTTP.
#include "server/Database.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using server::Database;
using server::Json;
using server::Path;

Path P(const char* text) {
    return Path::Parse(text).value();
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override { db.open(dir.path() / "tree.db"); }

    void write(const char* path, const Json& value) {
        auto error = db.update({{P(path), value}});
        ASSERT_FALSE(error) << error->message;
    }
    Json read(const char* path) {
        auto snapshot = db.get(P(path));
        return snapshot.exists ? snapshot.value : Json();
    }

    testsupport::TempDir dir;
    Database db{"tree"};
};

TEST_F(StorageTest, SubtreeWritesReplaceOnlyTheirPlace) {
    write("users/u1", Json::parse(R"({"coin": 5, "gem": 1, "building": {"f0": {"r0": 3}}})"));
    write("users/u1/building", Json::parse(R"({"f1": 9})"));
    EXPECT_EQ(read("users/u1"), Json::parse(R"({"building": {"f1": 9}, "coin": 5, "gem": 1})"));
    write("users/u1/coin", nullptr);
    EXPECT_EQ(read("users/u1"), Json::parse(R"({"building": {"f1": 9}, "gem": 1})"));
    EXPECT_EQ(read("users/u1/building/f1"), 9);
    EXPECT_TRUE(read("users/u1/building/f0").is_null());
}

TEST_F(StorageTest, KeysThatShareAPrefixStayApart) {
    // "!" and "-" sort below "/", "0" right above it: a sloppy range would catch them.
    write("a", Json::parse(R"({"x": 1, "y": {"z": 2}})"));
    write("a!", 3);
    write("a-b", Json::parse(R"({"c": 4})"));
    write("a0", 5);
    write("ab", 6);
    write("a", nullptr);
    EXPECT_EQ(read(""), Json::parse(R"({"a!": 3, "a-b": {"c": 4}, "a0": 5, "ab": 6})"));
    write("a-b", 7);
    EXPECT_EQ(read("a-b"), 7);
    EXPECT_TRUE(read("a-b/c").is_null());
}

TEST_F(StorageTest, LeavesAndBranchesReplaceEachOther) {
    write("k", 1);
    write("k/deep/er", true); // a write below a leaf turns it into a branch
    EXPECT_EQ(read("k"), Json::parse(R"({"deep": {"er": true}})"));
    write("k", "text"); // a leaf over a branch drops the branch
    EXPECT_EQ(read("k"), "text");
    EXPECT_TRUE(read("k/deep").is_null());
    write("", 42); // the whole database as one value
    EXPECT_EQ(read(""), 42);
    EXPECT_TRUE(read("k").is_null());
    write("k", 1);
    EXPECT_EQ(read(""), Json::parse(R"({"k": 1})"));
}

TEST_F(StorageTest, NullsAndEmptyObjectsDoNotExist) {
    write("r", Json::parse(R"({"a": null, "b": {}, "c": {"d": {}}, "e": 0, "f": [], "g": ""})"));
    EXPECT_EQ(read("r"), Json::parse(R"({"e": 0, "f": [], "g": ""})"));
    EXPECT_FALSE(db.get(P("r/b")).exists);
    write("only", Json::parse(R"({"x": {"y": null}})"));
    EXPECT_FALSE(db.get(P("only")).exists);
}

TEST_F(StorageTest, ArraysAreStoredWholeAndReadByIndex) {
    Json list = Json::parse(R"([3, {"b": null, "a": [1, 2]}, "x", null])");
    write("list", list);
    EXPECT_EQ(read("list"), list); // kept as sent: order, nulls and inner objects
    EXPECT_EQ(read("list/1/a/1"), 2);
    EXPECT_EQ(read("list/2"), "x");
    EXPECT_TRUE(read("list/9").is_null());
    EXPECT_FALSE(db.get(P("list/3")).exists);
}

TEST_F(StorageTest, ChildrenComeBackInKeyOrder) {
    write("m", Json::parse(R"({"b": 1, "10": 1, "a": 1, "9": 1, "-1": 1, "07": 1, "B": 1})"));
    std::vector<std::string> keys;
    const Json m = read("m");
    for (const auto& [key, value] : m.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"-1", "9", "10", "07", "B", "a", "b"}));
}

TEST_F(StorageTest, TagsFollowTheValue) {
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

TEST_F(StorageTest, ARefusedCheckRollsBackEveryPath) {
    write("a", 1);
    write("b", 1);
    Database::WriteCheck refuseAll;
    refuseAll.roots = [](const std::vector<Path>&) { return std::vector<Path>{Path()}; };
    refuseAll.check = [](const Path&, const std::optional<Json>&, const std::optional<Json>&) {
        return std::optional<server::ApiError>(server::ApiError::PermissionDenied("no"));
    };
    auto error = db.update({{P("a"), 2}, {P("b"), nullptr}, {P("c/d"), 3}}, &refuseAll);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status, 403);
    EXPECT_EQ(read(""), Json::parse(R"({"a": 1, "b": 1})"));
}

TEST_F(StorageTest, CheckSeesTheBoardBeforeAndAfter) {
    write("board/x", 1);
    std::optional<Json> seenBefore;
    std::optional<Json> seenAfter;
    Database::WriteCheck check;
    check.roots = [](const std::vector<Path>&) { return std::vector<Path>{P("board")}; };
    check.check = [&](const Path&, const std::optional<Json>& before,
                      const std::optional<Json>& after) {
        seenBefore = before;
        seenAfter = after;
        return std::optional<server::ApiError>();
    };
    ASSERT_FALSE(db.update({{P("board/y"), 2}}, &check));
    EXPECT_EQ(seenBefore, Json::parse(R"({"x": 1})"));
    EXPECT_EQ(seenAfter, Json::parse(R"({"x": 1, "y": 2})"));
}

TEST_F(StorageTest, OverlappingPathsAreRefused) {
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
    EXPECT_FALSE(db.get(Path()).exists);
    EXPECT_FALSE(db.update({{P("users/u1/coin"), 1}, {P("users/u10"), 1}, {P("users/u1/gem"), 1}}));
}

TEST_F(StorageTest, DataOutlivesTheConnection) {
    write("users/u1", Json::parse(R"({"coin": 5, "list": [1, 2]})"));
    Database reopened("tree");
    reopened.open(dir.path() / "tree.db");
    EXPECT_EQ(reopened.get(P("users/u1")).value, Json::parse(R"({"coin": 5, "list": [1, 2]})"));
}

} // namespace
