#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/lang/LanguageType.h"

// One row of the localisation sheet: a word id and its text per language. A language
// the row does not name has no text (the word then falls back to the default language);
// an empty text is a text.
struct LocalizationSheetData {
    std::string key;
    std::optional<std::string> ko, en, jp, cn;

    const std::string& Key() const { return key; }
    std::string Ko() const { return ko.value_or(""); }
    std::string En() const { return en.value_or(""); }
    std::string Jp() const { return jp.value_or(""); }
    std::string Cn() const { return cn.value_or(""); }
    const std::optional<std::string>& Text(LanguageType language) const;
};

// The word sheet, stored as data/LocalizationSheet.json:
//   {"SheetName": "...", "WorksheetName": "...",
//    "dataArray": [{"key": "확인", "ko": "확인", "en": "OK", "jp": "OK", "cn": "确定"}, ...]}
class LocalizationSheet {
public:
    static constexpr const char* kResourcePath = "LocalizationSheet";

    std::string SheetName;
    std::string WorksheetName;
    std::vector<LocalizationSheetData> dataArray;

    // What a read gives: the usable rows and one message per problem, each naming the
    // source and the row. A row without a key, or with a key seen before, is left out (the
    // first row of a key wins); a text that is not a string counts as absent.
    struct ReadResult;

    static ReadResult FromJson(const nlohmann::ordered_json& doc, std::string_view source);
    static ReadResult FromText(std::string_view text, std::string_view source);
    // The sheet from the data folder ("LocalizationSheet.json").
    static ReadResult Load();
};

struct LocalizationSheet::ReadResult {
    LocalizationSheet sheet;
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};
