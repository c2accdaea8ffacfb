/*
 * Feeds JSON sheets to the loaders for items, achievements, best-score steps and model rooms and
 * checks the records and the report they give back. Problems come in two grades: an error drops
 * the row, a warning keeps it, with a default or as a repeat. Row messages name the file, the
 * row's index in the sheet and, once the key field could be read, that key. Load, ValidRow and
 * Broken let one table of cases cover the four kinds of sheet, and each load gets a fresh report
 * so that its messages belong to that load alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/player/DataSheetLoader.h"
#include "game/player/DataTestSupport.h"

namespace {

using datatest::Json;

// Selects the loader and the matching sample row; both switches below need a case for a new value.
enum class SheetKind { Item, Achievement, BestScore, ModelRoom };

// Runs the sheet's loader on the rows; answers how many records it made.
std::size_t Load(SheetKind kind, const Json& sheet, const std::string& file, SheetReport& report) {
    // The loaders return different record types, so only the number of records is passed on; tests
    // that look at fields call the loader directly.
    switch (kind) {
    case SheetKind::Item:
        return DataSheetLoader::GetSheetData(sheet, file, report).size();
    case SheetKind::Achievement:
        return DataSheetLoader::GetAchievementData(sheet, file, report).size();
    case SheetKind::BestScore:
        return DataSheetLoader::GetBestScoreAchievementData(sheet, file, report).size();
    case SheetKind::ModelRoom:
        return DataSheetLoader::GetModelRoomData(sheet, file, report).size();
    }
    // Reached only by a value outside the enumerators, as each of them returns above. Without a
    // default in the switch, compilers can point out a missing case.
    return 0;
}

// The key values here, id 1, kind 5 and target score 100, appear word for word in expected
// messages below, so they cannot change on their own.
Json ValidRow(SheetKind kind) {
    switch (kind) {
    case SheetKind::Item:
        return datatest::ItemRow(1);
    case SheetKind::Achievement:
        return datatest::AchievementRow(5);
    case SheetKind::BestScore:
        return datatest::BestScoreRow(100);
    case SheetKind::ModelRoom:
        return datatest::ModelRoomRow(1);
    }
    return {};
}

// `change` turns a valid row into the broken one.
Json Broken(SheetKind kind, const std::function<void(Json&)>& change) {
    Json row = ValidRow(kind);
    change(row);
    return row;
}

class DataSheetLoaderTest : public ::testing::Test {
protected:
    engine::Driver driver; // the loaders look templates and sprites up
};

// Loads two rows, a valid one at index 0 and the broken one at index 1. One record must come back,
// and one error that names dataArray[1], so a broken row does not cost the valid one.
TEST_F(DataSheetLoaderTest, BrokenRowsAreLeftOutAndNamedByFileAndRow) {
    struct Case {
        SheetKind kind;
        Json row;
        std::string error; // after "<file>: dataArray[1]"
    };
    using K = SheetKind;
    // The text in brackets shows how far the row was read: without a usable key there is none,
    // with one it is there even if the value is refused, as for kind 9. Rows broken in another
    // field get a key of their own, so the message cannot be taken for the valid row's.
    const Case cases[] = {
        {K::Item, Broken(K::Item, [](Json& r) { r.erase("id"); }), ": missing required \"id\""},
        {K::Item, Broken(K::Item, [](Json& r) { r["id"] = "7"; }),
         ": \"id\" must be a whole number"},
        {K::Item,
         Broken(K::Item,
                [](Json& r) {
                    r["id"] = 7;
                    // 0 and, in the next case, 16 lie just outside the range on either side.
                    r["sizex"] = 0;
                }),
         " (id 7): \"sizex\" must be 1 to 15"},
        {K::Item,
         Broken(K::Item,
                [](Json& r) {
                    r["id"] = 7;
                    r["sizey"] = 16;
                }),
         " (id 7): \"sizey\" must be 1 to 15"},
        {K::Item,
         Broken(K::Item,
                [](Json& r) {
                    r["id"] = 7;
                    r["brand"] = 8;
                }),
         " (id 7): \"brand\" 8 is not a BrandType (0 to 7)"},
        {K::Item,
         Broken(K::Item,
                [](Json& r) {
                    r["id"] = 7;
                    r["price"] = -5;
                }),
         " (id 7): \"price\" must not be negative"},
        {K::Item,
         Broken(K::Item,
                [](Json& r) {
                    r["id"] = 7;
                    r.erase("max");
                }),
         " (id 7): missing required \"max\""},
        {K::Item,
         Broken(K::Item,
                [](Json& r) {
                    r["id"] = 7;
                    // A number with a fraction is refused, neither cut off nor rounded.
                    r["skilleffect"] = 1.5;
                }),
         " (id 7): \"skilleffect\" must be a whole number"},
        {K::Item,
         Broken(K::Item,
                [](Json& r) {
                    r["id"] = 7;
                    // An unknown model drops the row, unlike an unknown layer, asset or skill
                    // text, which falls back to a default.
                    r["model"] = "throne";
                }),
         " (id 7): \"model\" \"throne\" is no model family"},
        {K::Item,
         Broken(K::Item,
                [](Json& r) {
                    r["id"] = 7;
                    r.erase("model");
                }),
         " (id 7): missing required \"model\""},
        {K::Item,
         Broken(K::Item,
                [](Json& r) {
                    r["id"] = 7;
                    // Both the count and the form of the colours are checked; the next case has
                    // two texts, one of them a word, and gets the same message.
                    r["colors"] = Json::array({"#FFFFFF"});
                }),
         " (id 7): \"colors\" must be two colour texts \"#RRGGBB\" (main, accent)"},
        {K::Item,
         Broken(K::Item,
                [](Json& r) {
                    r["id"] = 7;
                    r["colors"] = Json::array({"#FFFFFF", "teal"});
                }),
         " (id 7): \"colors\" must be two colour texts \"#RRGGBB\" (main, accent)"},
        {K::Item, Json(5), ": is not an object"},
        {K::Achievement, Broken(K::Achievement, [](Json& r) { r["kind"] = 9; }),
         " (kind 9): \"kind\" 9 is not an AchievementKind"},
        {K::Achievement, Broken(K::Achievement, [](Json& r) { r.erase("kind"); }),
         ": missing required \"kind\""},
        {K::Achievement,
         Broken(K::Achievement,
                [](Json& r) {
                    r["kind"] = 30;
                    r["aimvalue"] = {1, 2, 3};
                    // Each step needs a reward: three aims and two amounts fail. The reverse
                    // passes, as a later test with two aims and three amounts shows.
                    r["rewardamount"] = {5, 6};
                }),
         " (kind 30): \"rewardamount\" has 2 entries for the 3 steps of \"aimvalue\""},
        {K::Achievement,
         Broken(K::Achievement,
                [](Json& r) {
                    r["kind"] = 30;
                    r["aimvalue"] = {1, "2"};
                }),
         " (kind 30): \"aimvalue\" must be an array of whole numbers"},
        {K::Achievement,
         Broken(K::Achievement,
                [](Json& r) {
                    r["kind"] = 30;
                    r["aimvalue"] = Json::array();
                }),
         " (kind 30): \"aimvalue\" has no steps"},
        {K::Achievement,
         Broken(K::Achievement,
                [](Json& r) {
                    r["kind"] = 30;
                    r.erase("title");
                }),
         " (kind 30): missing required \"title\""},
        {K::BestScore, Broken(K::BestScore, [](Json& r) { r["targetscore"] = 50; }),
         " (targetscore 50): \"targetscore\" is below the previous row's 100"},
        {K::BestScore,
         Broken(K::BestScore,
                [](Json& r) {
                    // 200 keeps the row above the previous 100, so the order check passes and the
                    // item check is the one that answers.
                    r["targetscore"] = 200;
                    r["rewardtype"] = "i";
                    r["rewarditemid"] = 5;
                }),
         " (targetscore 200): \"rewarditemid\" 5 is not an in-game item (ItemType 0 to 4)"},
        {K::BestScore,
         Broken(K::BestScore,
                [](Json& r) {
                    r["targetscore"] = 200;
                    r["rewardtype"] = "i";
                    r.erase("rewarditemid");
                }),
         " (targetscore 200): missing required \"rewarditemid\""},
        {K::BestScore, Broken(K::BestScore, [](Json& r) { r.erase("targetscore"); }),
         ": missing required \"targetscore\""},
        {K::ModelRoom,
         Broken(K::ModelRoom,
                [](Json& r) {
                    r["id"] = 2;
                    // data is text that holds JSON of its own, so a row can be valid in the sheet
                    // and still fail when this inner text is parsed.
                    r["data"] = "{wallType";
                }),
         " (id 2): \"data\" is not a room object in JSON"},
        {K::ModelRoom,
         Broken(K::ModelRoom,
                [](Json& r) {
                    r["id"] = 2;
                    r["data"] = R"({"wallType": 12})";
                }),
         " (id 2): \"data\" needs a \"wallType\" of 0 to 9"},
        {K::ModelRoom,
         Broken(K::ModelRoom,
                [](Json& r) {
                    r["id"] = 2;
                    // Two coordinates instead of four; the message gives the piece's index within
                    // itemInfo, here 0.
                    r["data"] =
                        R"({"wallType": 7, "itemInfo": [{"item_id": 1, "coordinates": [1, 0]}]})";
                }),
         " (id 2): \"data\" itemInfo[0] is no piece with four finite coordinates"},
        {K::ModelRoom, Broken(K::ModelRoom, [](Json& r) { r.erase("id"); }),
         ": missing required \"id\""},
        {K::ModelRoom,
         Broken(K::ModelRoom,
                [](Json& r) {
                    r["id"] = 2;
                    r.erase("data");
                }),
         " (id 2): missing required \"data\""},
    };
    for (const auto& c : cases) {
        const std::string file = "Sheet.json";
        SheetReport report;
        const auto count = Load(
            c.kind, datatest::Sheet("Sheet", Json::array({ValidRow(c.kind), c.row})), file, report);
        EXPECT_EQ(count, 1u) << c.error;
        // ASSERT rather than EXPECT, since errors[0] is read next and needs the list to be filled.
        ASSERT_EQ(report.errors.size(), 1u) << c.error << testing::PrintToString(report.errors);
        EXPECT_EQ(report.errors[0], "Sheet.json: dataArray[1]" + c.error);
    }
}

// A text the loader does not know keeps the row: one record, no error, and one warning that quotes
// the text, lists the choices and names the default. The whole list is compared, so a second
// warning would fail too.
TEST_F(DataSheetLoaderTest, WarningsQuoteTheTextTheChoicesAndTheDefault) {
    struct Case {
        SheetKind kind;
        const char* key;
        Json value;          // null: the key is left out
        std::string warning; // after "Sheet.json: dataArray[0] "
    };
    using K = SheetKind;
    const Json none;
    // "missing" covers two states: the key left out, and a value that is not text, such as the
    // number 3. An empty text is quoted as "" instead.
    const Case cases[] = {
        {K::Item, "layer", "x",
         "(id 1): \"layer\" \"x\" is neither \"f\" nor \"w\"; reads as floor furniture"},
        {K::Item, "asset", none,
         "(id 1): \"asset\" missing is neither \"c\" nor \"g\"; reads as coins"},
        {K::Achievement, "type", "b",
         "(kind 5): \"type\" \"b\" is neither \"d\" nor \"g\"; reads as BestScore"},
        {K::Achievement, "rewardtype", 3,
         "(kind 5): \"rewardtype\" missing is neither \"c\" nor \"g\"; reads as coins"},
        {K::BestScore, "rewardtype", "",
         "(targetscore 100): \"rewardtype\" \"\" is not \"c\", \"g\" or \"i\"; reads as coins"},
    };
    for (const auto& c : cases) {
        Json row = ValidRow(c.kind);
        if (c.value.is_null())
            row.erase(c.key);
        else
            row[c.key] = c.value;
        SheetReport report;
        EXPECT_EQ(Load(c.kind, datatest::Sheet("S", Json::array({row})), "Sheet.json", report), 1u)
            << c.warning;
        EXPECT_TRUE(report.errors.empty()) << testing::PrintToString(report.errors);
        EXPECT_EQ(report.warnings,
                  std::vector<std::string>{"Sheet.json: dataArray[0] " + c.warning});
    }
}

// The loader warns but does not choose: both rows are in the result, so the first one winning is
// not its work. For best scores this also shows that an equal target does not count as a
// descending one, which would be an error.
TEST_F(DataSheetLoaderTest, ARepeatedKeyIsKeptWithAWarningNamingIt) {
    const std::pair<SheetKind, std::string> cases[] = {
        {SheetKind::Item, "id 1"},
        {SheetKind::Achievement, "kind 5"},
        {SheetKind::BestScore, "targetscore 100"},
        {SheetKind::ModelRoom, "id 1"},
    };
    for (const auto& [kind, label] : cases) {
        SheetReport report;
        const Json rows = Json::array({ValidRow(kind), ValidRow(kind)});
        EXPECT_EQ(Load(kind, datatest::Sheet("S", rows), "Sheet.json", report), 2u) << label;
        EXPECT_TRUE(report.errors.empty()) << label;
        // The key shows twice, once as the row's label and once as what is repeated: dataArray[1]
        // (id 1): id 1 appears again.
        EXPECT_EQ(report.warnings,
                  std::vector<std::string>{"Sheet.json: dataArray[1] (" + label + "): " + label +
                                           " appears again; the first row wins"});
    }
}

// Three shapes without rows: no dataArray, a dataArray that is a number, and a bare array at the
// top. Each gives no records and one error, which names the file.
TEST_F(DataSheetLoaderTest, ASheetWithoutRowsIsAnError) {
    const Json sheets[] = {Json::object(), Json{{"dataArray", 3}}, Json::array()};
    for (const auto& sheet : sheets) {
        SheetReport report;
        EXPECT_TRUE(DataSheetLoader::GetSheetData(sheet, "ItemData.json", report).empty());
        ASSERT_EQ(report.errors.size(), 1u);
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(report.errors[0].rfind("ItemData.json: ", 0), 0u) << report.errors[0];
    }
    // An existing but empty dataArray is no error: the sheet simply has no records.
    SheetReport report;
    EXPECT_TRUE(
        DataSheetLoader::GetModelRoomData(datatest::Sheet("M", Json::array()), "M.json", report)
            .empty());
    EXPECT_TRUE(report.errors.empty());
}

// Only layer, asset and skill vary; the other fields are fixed and have to arrive the same in
// every case, whatever those three fall back to.
TEST_F(DataSheetLoaderTest, ItemRowsMapTextsWithTheirDefaults) {
    struct Case {
        Json layer, asset, skill;
        ItemLayer expectedLayer;
        BuyType expectedBuy;
        SkillType expectedSkill;
        std::size_t warnings;
    };
    const Json none; // the key is left out
    // Texts match by exact case: "W", "G" and "addmove" all fall back, hence three warnings. An
    // empty or missing skill takes AddScore_RedBlock silently, so the row without all three warns
    // twice, for layer and asset.
    const Case cases[] = {
        {"w", "g", "AddItem_Refill", ItemLayer::AerialFurniture, BuyType::Gem,
         SkillType::AddItem_Refill, 0},
        {"f", "c", "AddScore_RemainBlock", ItemLayer::GroundFurniture, BuyType::Coin,
         SkillType::AddScore_RemainBlock, 0},
        {"f", "c", "", ItemLayer::GroundFurniture, BuyType::Coin, SkillType::AddScore_RedBlock, 0},
        {"W", "G", "addmove", ItemLayer::GroundFurniture, BuyType::Coin,
         SkillType::AddScore_RedBlock, 3},
        {none, none, none, ItemLayer::GroundFurniture, BuyType::Coin, SkillType::AddScore_RedBlock,
         2},
        {"f", 1, "AddMove", ItemLayer::GroundFurniture, BuyType::Coin, SkillType::AddMove, 1},
    };
    for (const auto& c : cases) {
        // The numbers differ from field to field, so a loader that mixes up two columns fails;
        // sizex, sizey and sizez become x, y and z of one vector.
        Json row{{"id", 42},
                 {"name", "Lamp"},
                 {"sizex", 2},
                 {"sizey", 3},
                 {"sizez", 4},
                 {"price", 700},
                 {"brand", 6},
                 {"max", 5},
                 {"skilleffect", 9},
                 {"model", "lamp"},
                 {"colors", Json::array({"#FF8000", "#000000"})}};
        if (!c.layer.is_null())
            row["layer"] = c.layer;
        if (!c.asset.is_null())
            row["asset"] = c.asset;
        if (!c.skill.is_null())
            row["skill"] = c.skill;
        SheetReport report;
        const auto items = DataSheetLoader::GetSheetData(
            datatest::Sheet("ItemData", Json::array({row})), "ItemData.json", report);
        SCOPED_TRACE(row.dump());
        ASSERT_EQ(items.size(), 1u);
        const C_ItemStaticInfo& item = items[0];
        EXPECT_EQ(item.id, 42);
        EXPECT_EQ(item.size, engine::Vector3(2, 3, 4));
        EXPECT_EQ(item.price, 700);
        EXPECT_EQ(item.brandType, BrandType::Brand6);
        EXPECT_EQ(item.maxHaveAmount, 5);
        EXPECT_EQ(item.skillEffect, 9);
        EXPECT_EQ(item.layer, c.expectedLayer);
        EXPECT_EQ(item.model, ItemModel::lamp);
        // FF, 80 and 00 are 255, 128 and 0 in decimal.
        EXPECT_EQ(item.mainColor, engine::Color::FromBytes(255, 128, 0));
        EXPECT_EQ(item.accentColor, engine::Color::black());
        EXPECT_EQ(item.buyType, c.expectedBuy);
        EXPECT_EQ(item.skillType, c.expectedSkill);
        EXPECT_TRUE(item.isFirstLoad);
        EXPECT_TRUE(report.errors.empty());
        EXPECT_EQ(report.warnings.size(), c.warnings) << testing::PrintToString(report.warnings);
        for (const auto& w : report.warnings)
            EXPECT_EQ(w.rfind("ItemData.json: dataArray[0] (id 42): ", 0), 0u) << w;
    }
}

TEST_F(DataSheetLoaderTest, AchievementAndBestScoreRowsMap) {
    SheetReport report;
    // The third row is the odd one: "x" is no type and "i" is no reward here, though best-score
    // rows accept it, which makes the two warnings counted below.
    const auto achievements = DataSheetLoader::GetAchievementData(
        datatest::Sheet("A", Json::array({
                                 Json{{"kind", 2},
                                      {"type", "d"},
                                      {"rewardtype", "g"},
                                      {"aimvalue", {1, 3}},
                                      {"rewardamount", {10, 20, 30}},
                                      {"title", "t2"},
                                      {"description", "&x of &y"}},
                                 Json{{"kind", 33},
                                      {"type", "g"},
                                      {"rewardtype", "c"},
                                      {"aimvalue", {5}},
                                      {"rewardamount", {7}},
                                      {"title", "t33"},
                                      {"description", "&x/&y스테이지"}},
                                 Json{{"kind", 0},
                                      {"type", "x"},
                                      {"rewardtype", "i"},
                                      {"aimvalue", {1}},
                                      {"rewardamount", {1}},
                                      {"title", "t0"},
                                      {"description", ""}},
                             })),
        "A.json", report);
    ASSERT_EQ(achievements.size(), 3u);
    EXPECT_EQ(achievements[0].kind, AchievementKind::BlueBlockSameTimePop);
    EXPECT_EQ(achievements[0].type, AchievementType::Daily);
    EXPECT_EQ(achievements[0].rewardType, AchievementRewardType::Gem);
    EXPECT_EQ(achievements[0].aimValue, (std::vector<int>{1, 3}));
    // The third amount has no step in aimValue but is kept as it stands.
    EXPECT_EQ(achievements[0].rewardAmount, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(achievements[0].title, "t2");
    EXPECT_EQ(achievements[0].description, "&x of &y");
    EXPECT_EQ(achievements[1].kind, AchievementKind::ArriveStage);
    EXPECT_EQ(achievements[1].type, AchievementType::General);
    EXPECT_EQ(achievements[1].rewardType, AchievementRewardType::Coin);
    // Unknown texts fall back as the sheet format says, with a warning each.
    EXPECT_EQ(achievements[2].type, AchievementType::BestScore);
    EXPECT_EQ(achievements[2].rewardType, AchievementRewardType::Coin);
    EXPECT_EQ(report.warnings.size(), 2u);
    EXPECT_TRUE(report.errors.empty());

    SheetReport bestReport;
    // Five rows give four steps: the fourth, with target 1, lies below 20000 and is dropped, while
    // the repeated 20000 stays with a warning.
    const auto steps = DataSheetLoader::GetBestScoreAchievementData(
        datatest::Sheet("B", Json::array({datatest::BestScoreRow(5000, "c", 1000),
                                          datatest::BestScoreRow(20000, "i", 2, 3),
                                          datatest::BestScoreRow(20000, "g", 9),
                                          datatest::BestScoreRow(1, "g", 9),
                                          datatest::BestScoreRow(90000, "g", 30)})),
        "B.json", bestReport);
    ASSERT_EQ(steps.size(), 4u);
    // Each step starts at the previous kept target, the first at 0. The dropped row does not
    // count, so the last step runs from 20000 to 90000, not from 1; the repeated target gives a
    // step with no width, 20000 to 20000.
    const int before[] = {0, 5000, 20000, 20000};
    const int target[] = {5000, 20000, 20000, 90000};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(steps[i].beforeTargetScore, before[i]) << i;
        EXPECT_EQ(steps[i].targetScore, target[i]) << i;
    }
    // The last two arguments of this row are the amount, 2, and the item id, 3.
    EXPECT_EQ(steps[1].rewardType, AchievementRewardType::Item);
    EXPECT_EQ(steps[1].rewardItemId, 3);
    EXPECT_EQ(steps[1].rewardAmount, 2);
    EXPECT_EQ(steps[3].rewardType, AchievementRewardType::Gem);
    ASSERT_EQ(bestReport.errors.size(), 1u) << "the descending row";
    // The index is the row's place in the sheet, 3, while steps[3] is the row after it.
    EXPECT_EQ(bestReport.errors[0].rfind("B.json: dataArray[3] (targetscore 1)", 0), 0u);
    ASSERT_EQ(bestReport.warnings.size(), 1u) << "the repeated target";
}

} // namespace
