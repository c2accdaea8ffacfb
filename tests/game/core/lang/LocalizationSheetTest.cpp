/*
 * Feeds small JSON texts to LocalizationSheet::FromText and checks both halves of its result, the
 * sheet that was read and the list of errors. The first test runs a table of sound and faulty
 * sheets, so that a fault is seen to cost its own row, its own text or the whole sheet. The second
 * reads one sound row and checks how a language comes back when its text is filled, empty, null or
 * left out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/lang/LocalizationSheet.h"

namespace {

bool AnyErrorContains(const std::vector<std::string>& errors, const std::string& part) {
    for (const std::string& e : errors)
        if (e.find(part) != std::string::npos)
            return true;
    return false;
}

// Every problem names the file and the row; sound rows are kept, the first row of a key wins.
TEST(LocalizationSheetTest, ReadingReportsBadRowsAndKeepsTheRest) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> keys;   // keys of the rows kept, in order
        // Searched for anywhere in the error list, so their order here does not matter.
        std::vector<std::string> errors; // parts that the errors must contain
    };
    const Case cases[] = {
        {"sound sheet",
         R"({"SheetName": "S", "dataArray": [{"key": "a", "ko": "가"}, {"key": "b"}]})",
         {"a", "b"},
         {}},
        {"no rows", R"({"SheetName": "S"})", {}, {}},
        {"duplicate key",
         R"({"dataArray": [{"key": "a", "en": "1"}, {"key": "b"}, {"key": "a", "en": "2"}]})",
         {"a", "b"},
         {"words.json: dataArray[2]: duplicate key \"a\" (first in dataArray[0])"}},
        {"missing key",
         R"({"dataArray": [{"ko": "가"}, {"key": "", "ko": "나"}, {"key": 3}, {"key": "c"}]})",
         {"c"},
         {"words.json: dataArray[0]: the row has no \"key\"",
          "words.json: dataArray[1]: the row has no \"key\"",
          "words.json: dataArray[2]: the row has no \"key\""}},
        {"row not an object",
         R"({"dataArray": ["a", {"key": "b"}]})",
         {"b"},
         {"words.json: dataArray[0]: the row is not an object"}},
        {"text not a string",
         R"({"dataArray": [{"key": "a", "en": 5, "ko": "가"}]})",
         {"a"},
         {"words.json: dataArray[0]: \"en\" of \"a\" is not a text"}},
        {"rows not an array",
         R"({"dataArray": {"key": "a"}})",
         {},
         {"words.json: \"dataArray\" is not an array"}},
        {"not an object", R"([{"key": "a"}])", {}, {"words.json: the sheet is not a JSON object"}},
        {"broken JSON", R"({"dataArray": [)", {}, {"words.json: not valid JSON"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is not opened as a file here; it is what each expected error starts with.
        auto read = LocalizationSheet::FromText(c.text, "words.json");
        std::vector<std::string> keys;
        for (const auto& row : read.sheet.dataArray)
            keys.push_back(row.key);
        EXPECT_EQ(keys, c.keys);
        // Comparing the counts catches surplus errors, which the search below would miss. In
        // "missing key", rows 0 to 2 must give exactly three errors while row 3 is kept.
        EXPECT_EQ(read.errors.size(), c.errors.size());
        for (const std::string& part : c.errors)
            EXPECT_TRUE(AnyErrorContains(read.errors, part)) << part;
    }
}

TEST(LocalizationSheetTest, AbsentAndEmptyTextsStayApart) {
    auto read = LocalizationSheet::FromText(
        R"({"SheetName": "Sheet", "WorksheetName": "Words",
            "dataArray": [{"key": "a", "ko": "가", "en": "", "jp": null}]})",
        "words.json");
    // A null text must not count as an error, unlike the number 5 in the table above.
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.sheet.SheetName, "Sheet");
    EXPECT_EQ(read.sheet.WorksheetName, "Words");
    const LocalizationSheetData& row = read.sheet.dataArray.at(0);
    EXPECT_EQ(row.Text(LanguageType::ko), std::optional<std::string>("가"));
    EXPECT_EQ(row.Text(LanguageType::en), std::optional<std::string>(""));
    EXPECT_EQ(row.Text(LanguageType::jp), std::nullopt);
    EXPECT_EQ(row.Text(LanguageType::cn), std::nullopt);
    // Cn() turns an absent text into "", so only Text() can tell absent from empty.
    EXPECT_EQ(row.Cn(), "");
}

} // namespace
