/*
 * Checks how an unfinished game is written to the protected preferences and read back, for the
 * one-off game and for the stage game, which use separate keys. A test saves through the class or
 * plants JSON text under its key, then loads and compares. A save that lacks a required member or
 * holds a value out of range is removed as a whole, while certain counters may be absent and read
 * as 0. The fixture points the preferences at a temporary folder and clears the captured log,
 * which the removal test searches.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/services/Preferences.h"
#include "engine/services/Services.h"
#include "game/player/saves/C_OnGoingGame.h"
#include "game/player/saves/C_OnGoingOnceGame.h"
#include "game/puzzle/board/BoardModel.h"
#include "support/TempDir.h"

namespace {

using Json = nlohmann::ordered_json;
using engine::ProtectedPreferences;

// Members are destroyed in reverse order: the board goes before the pool that lent its blocks, and
// the folder goes last.
class OnGoingGameSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the test body so that saves land in the temporary folder and one test's
        // save can't be seen by the next.
        engine::Services::UsePersistentDataFolder(dir.path());
        Debug::SetEchoToStderr(false);
        Debug::ClearCaptured();
    }
    // A full 11 x 11 board whose colour follows the cell.
    void FillBoard() {
        ASSERT_TRUE(board.Reset(11, 11));
        for (int x = 0; x < 11; ++x)
            for (int y = 0; y < 11; ++y) {
                BlockState& block = pool.Acquire(BlockKind::Color);
                // Neighbouring columns differ by 3 and neighbouring rows by 1, so swapped or
                // shifted coordinates show up on loading. Cell (1, 0) gets 3 and cell (0, 1) gets
                // 1.
                block.blockType = static_cast<BlockType>((x * 3 + y) % kBlockTypeCount);
                board.Place(Cell{x, y}, block);
            }
    }
    static OnceItemCountList Items() {
        OnceItemCountList items;
        // The count is the type's number plus one, so a count that lands on the wrong type is
        // noticed: type 2 holds 3 and Refill, type 4, holds 5.
        for (ItemType t : saved_game::kItemOrder)
            items.TryAdd(t, SecureInt(static_cast<int>(t) + 1));
        return items;
    }
    static OncePopColorBlockCount Colours() {
        OncePopColorBlockCount colours;
        // Twice the type's number: blockType 1 holds 2 and Purple, type 4, holds 8.
        for (BlockType t : saved_game::kColorOrder)
            colours.TryAdd(t, SecureInt(static_cast<int>(t) * 2));
        return colours;
    }
    // Reads through the protected store, because the same key looked up in the plain preferences
    // finds nothing.
    std::string Stored(const char* key) { return ProtectedPreferences::GetString(key); }

    testsupport::TempDir dir;
    engine::Driver driver;
    BlockStatePool pool;
    BoardModel board;
};

TEST_F(OnGoingGameSaveTest, AFullBoardRoundTripsInTheStoredForm) {
    FillBoard();
    C_OnGoingOnceGame saves;
    saves.SaveOnGoingGame(0, 12345, board.Cells(), Items(), 321, Colours(), 77, 3);
    // The ordered JSON type keeps members as they stand in the text, so the comparisons below
    // check their order as well as their values.
    const Json stored = Json::parse(Stored(C_OnGoingOnceGame::kPreferenceKey));
    std::vector<std::string> keys;
    for (const auto& [key, value] : stored.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"nowStage", "nowScore", "blockList", "itemCountList",
                                              "popBlockCount", "popColorBlockCount", "gainedCoin",
                                              "gainedKey"}));
    ASSERT_EQ(stored["blockList"].size(), 121u);
    EXPECT_EQ(stored["blockList"][0], (Json{{"gridX", 0}, {"gridY", 0}, {"blockType", 0}}));
    // The list follows kItemOrder, which starts with type 2, and not the numeric order of the
    // types.
    EXPECT_EQ(stored["itemCountList"][0], (Json{{"itemType", 2}, {"itemCount", 3}}));
    EXPECT_EQ(stored["popColorBlockCount"][0], (Json{{"blockType", 1}, {"popCount", 2}}));
    EXPECT_EQ(stored["gainedCoin"], 77);

    ASSERT_TRUE(saves.IsHaveOnGoingGame());
    const auto game = saves.LoadOnGoingGame();
    ASSERT_TRUE(game.has_value());
    EXPECT_EQ(game->nowScore.Value(), 12345);
    EXPECT_EQ(game->popBlockCount.Value(), 321);
    EXPECT_EQ(game->gainedKey.Value(), 3);
    ASSERT_EQ(game->blockList.Size(), 121u);
    for (int x = 0; x < 11; ++x)
        for (int y = 0; y < 11; ++y)
            ASSERT_EQ(*game->blockList.Find(Cell{x, y}),
                      static_cast<BlockType>((x * 3 + y) % kBlockTypeCount));
    EXPECT_EQ(game->itemCountList.Find(ItemType::Refill)->Value(), 5);
    EXPECT_EQ(game->popColorBlockCount.Find(BlockType::Purple)->Value(), 8);

    // Saving the loaded game again must give the same text, which would fail if loading dropped,
    // reordered or rounded something that saving writes.
    const std::string first = Stored(C_OnGoingOnceGame::kPreferenceKey);
    saves.SaveOnGoingGame(*game);
    EXPECT_EQ(Stored(C_OnGoingOnceGame::kPreferenceKey), first) << "save, load, save agree";
    // The protected store holds the save, yet the plain store doesn't know it by this key.
    EXPECT_FALSE(engine::Preferences::HasKey(C_OnGoingOnceGame::kPreferenceKey));
}

TEST_F(OnGoingGameSaveTest, StoredElementsAreReadFirstOneWinsAndCoinsAndKeysMayBeMissing) {
    // Text written by hand reaches cases that saving doesn't produce here: a fractional score, a
    // cell and an item listed twice, and no coins or keys.
    ProtectedPreferences::SetString(C_OnGoingOnceGame::kPreferenceKey, R"({
        "nowStage": 0, "nowScore": 900.7,
        "blockList": [{"gridX": 3, "gridY": 7, "blockType": 2},
                      {"gridX": 3, "gridY": 7, "blockType": 4}],
        "itemCountList": [{"itemType": 4, "itemCount": 2}, {"itemType": 4, "itemCount": 9}],
        "popBlockCount": 15,
        "popColorBlockCount": [{"blockType": 0, "popCount": 1}]})");
    C_OnGoingOnceGame saves;
    const auto game = saves.LoadOnGoingGame();
    ASSERT_TRUE(game.has_value());
    // The fraction is cut off, not rounded: 900.7 gives 900.
    EXPECT_EQ(game->nowScore.Value(), 900);
    // Both elements name cell (3, 7). The first keeps its place, so the cell is Yellow (2) and the
    // later 4 is dropped. Refill likewise keeps 2, not 9.
    ASSERT_EQ(game->blockList.Size(), 1u);
    EXPECT_EQ(*game->blockList.Find(Cell{3, 7}), BlockType::Yellow);
    EXPECT_EQ(game->itemCountList.Find(ItemType::Refill)->Value(), 2);
    EXPECT_EQ(game->gainedCoin.Value(), 0);
    EXPECT_EQ(game->gainedKey.Value(), 0);
    // Every colour and item can be read by a resume; unlisted ones count 0.
    EXPECT_EQ(game->popColorBlockCount.Find(BlockType::Red)->Value(), 1);
    EXPECT_EQ(game->popColorBlockCount.Find(BlockType::Green)->Value(), 0);
    EXPECT_EQ(game->itemCountList.Find(ItemType::ChangeColor)->Value(), 0);
}

TEST_F(OnGoingGameSaveTest, ABrokenSaveIsRemovedAndReadsAsNone) {
    // A complete save that loads as it stands. Most cases below change one thing in it, so a
    // failure points at that one rule.
    const Json valid = Json::parse(R"({"nowStage": 0, "nowScore": 10,
        "blockList": [{"gridX": 0, "gridY": 0, "blockType": 1}],
        "itemCountList": [{"itemType": 0, "itemCount": 1}], "popBlockCount": 2,
        "popColorBlockCount": [{"blockType": 1, "popCount": 0}], "gainedCoin": 5, "gainedKey": 1})");
    struct Case {
        const char* name;
        std::function<std::string()> text;
    };
    // The returned function captures by copy because it runs in the loop, after the temporary that
    // the change parameter refers to is gone. Working on a fresh copy of the valid save keeps one
    // case's change out of the next.
    const auto with = [&](const std::function<void(Json&)>& change) {
        return [=] {
            Json j = valid;
            change(j);
            return j.dump();
        };
    };
    // Range cases sit just past the edge: column 11 on a board of columns 0 to 10, row -1, item
    // type 5 after 0 to 4. The huge score, 1e12, doesn't fit a 32-bit integer.
    const Case cases[] = {
        {"not JSON", [] { return std::string("{nowStage: 0"); }},
        {"an array", [] { return std::string("[1, 2]"); }},
        {"empty text", [] { return std::string(); }},
        {"no score", with([](Json& j) { j.erase("nowScore"); })},
        {"no board", with([](Json& j) { j.erase("blockList"); })},
        {"no items", with([](Json& j) { j.erase("itemCountList"); })},
        {"no colours", with([](Json& j) { j.erase("popColorBlockCount"); })},
        {"no pop count", with([](Json& j) { j.erase("popBlockCount"); })},
        {"score as text", with([](Json& j) { j["nowScore"] = "10"; })},
        {"board not a list", with([](Json& j) { j["blockList"] = Json::object(); })},
        {"cell right of the board", with([](Json& j) { j["blockList"][0]["gridX"] = 11; })},
        {"cell below the board", with([](Json& j) { j["blockList"][0]["gridY"] = -1; })},
        {"cell without a row", with([](Json& j) { j["blockList"][0].erase("gridY"); })},
        {"unknown block type", with([](Json& j) { j["blockList"][0]["blockType"] = 8; })},
        {"unknown item type", with([](Json& j) { j["itemCountList"][0]["itemType"] = 5; })},
        {"no item type", with([](Json& j) { j["itemCountList"][0]["itemType"] = -1; })},
        {"negative item count", with([](Json& j) { j["itemCountList"][0]["itemCount"] = -3; })},
        {"negative coins", with([](Json& j) { j["gainedCoin"] = -1; })},
        {"huge score", with([](Json& j) { j["nowScore"] = 1e12; })},
        {"colour element not an object", with([](Json& j) { j["popColorBlockCount"][0] = 3; })},
    };
    C_OnGoingOnceGame saves;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the removal message of an earlier case would satisfy the log check of a
        // later one.
        Debug::ClearCaptured();
        ProtectedPreferences::SetString(C_OnGoingOnceGame::kPreferenceKey, c.text());
        // Asking whether a game exists is not a plain lookup: it validates the stored text and
        // deletes it when it is broken. The load afterwards therefore finds no key at all.
        EXPECT_FALSE(saves.IsHaveOnGoingGame());
        EXPECT_FALSE(ProtectedPreferences::HasKey(C_OnGoingOnceGame::kPreferenceKey));
        EXPECT_FALSE(saves.LoadOnGoingGame().has_value());
        EXPECT_TRUE(Debug::CaptureContains("Removed the unfinished game save"));
    }
    // The counterpart to the table: the unchanged text is accepted and not rewritten, so the
    // rejections above come from the changes and not from the base save.
    ProtectedPreferences::SetString(C_OnGoingOnceGame::kPreferenceKey, valid.dump());
    EXPECT_TRUE(saves.IsHaveOnGoingGame());
    EXPECT_EQ(Stored(C_OnGoingOnceGame::kPreferenceKey), valid.dump())
        << "a valid save stays as is";
}

TEST_F(OnGoingGameSaveTest, RemovingAnswersWhetherASaveExisted) {
    C_OnGoingOnceGame once;
    C_OnGoingGame stage;
    EXPECT_FALSE(once.RemoveOnGoingGame());
    EXPECT_FALSE(stage.RemoveOnGoingGame());
    // The board was never reset and the lists are empty, yet this counts as a save: removing it
    // answers true once and false the second time.
    once.SaveOnGoingGame(0, 1, board.Cells(), {}, 0, {}, 0, 0);
    // The stage save takes the remaining moves, here 30, as its third argument.
    stage.SaveOnGoingGame(1, 1, 30, board.Cells(), {}, 0, {}, 0, 0, 0, 0);
    EXPECT_TRUE(once.RemoveOnGoingGame());
    EXPECT_FALSE(once.RemoveOnGoingGame());
    EXPECT_TRUE(stage.IsHaveOnGoingGame()) << "the two saves are kept apart";
    EXPECT_TRUE(stage.RemoveOnGoingGame());
    EXPECT_FALSE(stage.IsHaveOnGoingGame());
}

TEST_F(OnGoingGameSaveTest, TheStageSaveRoundTripsAndItsCountersMayBeMissing) {
    FillBoard();
    StageItemCountList items;
    for (ItemType t : saved_game::kItemOrder)
        items.TryAdd(t, 1);
    StagePopColorBlockCount colours;
    for (BlockType t : saved_game::kColorOrder)
        colours.TryAdd(t, 2);
    C_OnGoingGame saves;
    // The trailing numbers are the three pop counters and the cleared stage, in the order in which
    // their keys are written.
    saves.SaveOnGoingGame(3, 50000, 12, board.Cells(), items, 80, colours, 4, 3, 2, 2);
    Json stored = Json::parse(Stored(C_OnGoingGame::kPreferenceKey));
    std::vector<std::string> keys;
    for (const auto& [key, value] : stored.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"nowStage", "nowScore", "nowRemainMove", "blockList",
                                              "itemCountList", "popBlockCount",
                                              "popColorBlockCount", "popGoodCount", "popCoolCount",
                                              "popAwesomeCount", "clearStage"}));
    auto game = saves.LoadOnGoingGame();
    ASSERT_TRUE(game.has_value());
    EXPECT_EQ(game->nowStage, 3);
    EXPECT_EQ(game->nowRemainMove, 12);
    EXPECT_EQ(game->blockList.Size(), 121u);
    EXPECT_EQ(game->popAwesomeCount, 2);
    saves.SaveOnGoingGame(*game);
    // Compared as parsed JSON, which covers the values and the member order.
    EXPECT_EQ(Json::parse(Stored(C_OnGoingGame::kPreferenceKey)), stored);

    for (const char* key : {"popGoodCount", "popCoolCount", "popAwesomeCount", "clearStage"})
        stored.erase(key);
    // Drops the first colour entry, blockType 1, which is Blue. After loading, Blue must still be
    // found with a count of 0, not be missing from the list.
    stored["popColorBlockCount"].erase(0);
    ProtectedPreferences::SetString(C_OnGoingGame::kPreferenceKey, stored.dump());
    game = saves.LoadOnGoingGame();
    ASSERT_TRUE(game.has_value());
    EXPECT_EQ(game->popGoodCount, 0);
    EXPECT_EQ(game->clearStage, 0);
    EXPECT_EQ(*game->popColorBlockCount.Find(BlockType::Blue), 0);

    // Unlike the four counters, the remaining moves are required. The text before this step loaded
    // without those counters, so the missing moves alone cause the rejection, and here loading
    // itself deletes the key.
    stored.erase("nowRemainMove");
    ProtectedPreferences::SetString(C_OnGoingGame::kPreferenceKey, stored.dump());
    EXPECT_FALSE(saves.LoadOnGoingGame().has_value());
    EXPECT_FALSE(ProtectedPreferences::HasKey(C_OnGoingGame::kPreferenceKey));
}

} // namespace
