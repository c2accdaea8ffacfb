/*
 * Reads the word sheet in stages: Load fetches the text, FromText parses it and FromJson checks it
 * row by row. Each stage hands back a ReadResult, so a missing resource or invalid JSON becomes a
 * message, and a bad row costs only itself while the sound ones are kept.
 */
#include "game/core/lang/LocalizationSheet.h"

#include <unordered_map>

#include "engine/services/Resources.h"

namespace {

constexpr const char* kFileName = "LocalizationSheet.json";

// Rows count from zero, so a problem in the second row is reported at dataArray[1].
std::string Where(std::string_view source, std::size_t row) {
    return std::string(source) + ": dataArray[" + std::to_string(row) + "]";
}

} // namespace

const std::optional<std::string>& LocalizationSheetData::Text(LanguageType language) const {
    switch (language) {
    case LanguageType::en:
        return en;
    case LanguageType::jp:
        return jp;
    case LanguageType::cn:
        return cn;
    case LanguageType::ko:
        // Korean shares the final return with numbers outside the enum, because the reference
        // returned must refer to an existing member.
        break;
    }
    return ko;
}

LocalizationSheet::ReadResult LocalizationSheet::FromJson(const nlohmann::ordered_json& doc,
                                                          std::string_view source) {
    ReadResult result;
    if (!doc.is_object()) {
        result.errors.push_back(std::string(source) + ": the sheet is not a JSON object");
        return result;
    }
    // Both sheet names are optional: a missing one or one of another type stays empty and adds no
    // error.
    if (auto it = doc.find("SheetName"); it != doc.end() && it->is_string())
        result.sheet.SheetName = it->get<std::string>();
    if (auto it = doc.find("WorksheetName"); it != doc.end() && it->is_string())
        result.sheet.WorksheetName = it->get<std::string>();

    auto rows = doc.find("dataArray");
    if (rows == doc.end() || rows->is_null())
        return result; // a sheet without rows is an empty sheet
    if (!rows->is_array()) {
        result.errors.push_back(std::string(source) + ": \"dataArray\" is not an array");
        return result;
    }

    // Key -> row of its first appearance.
    std::unordered_map<std::string, std::size_t> firstRow;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const auto& row = (*rows)[i];
        if (!row.is_object()) {
            result.errors.push_back(Where(source, i) + ": the row is not an object");
            continue;
        }
        auto key = row.find("key");
        // The order of the tests matters: get_ref throws on a value that is not a string, so the
        // type is checked first.
        if (key == row.end() || !key->is_string() || key->get_ref<const std::string&>().empty()) {
            result.errors.push_back(Where(source, i) + ": the row has no \"key\" text");
            continue;
        }
        LocalizationSheetData data;
        data.key = key->get<std::string>();
        // One emplace both tests and records the key. For a duplicate, `it` points to the earlier
        // entry, which gives the message its first row.
        auto [it, fresh] = firstRow.emplace(data.key, i);
        if (!fresh) {
            result.errors.push_back(Where(source, i) + ": duplicate key \"" + data.key +
                                    "\" (first in dataArray[" + std::to_string(it->second) +
                                    "]); the row is left out");
            continue;
        }
        // A missing or null text stays absent without an error. One of another type is reported,
        // but the row and its other texts are still used.
        auto text = [&](const char* field, std::optional<std::string>& out) {
            auto f = row.find(field);
            if (f == row.end() || f->is_null())
                return;
            if (!f->is_string()) {
                result.errors.push_back(Where(source, i) + ": \"" + field + "\" of \"" + data.key +
                                        "\" is not a text");
                return;
            }
            out = f->get<std::string>();
        };
        text("ko", data.ko);
        text("en", data.en);
        text("jp", data.jp);
        text("cn", data.cn);
        // `data` is moved from here, so the messages that quote its key have to come earlier.
        result.sheet.dataArray.push_back(std::move(data));
    }
    return result;
}

LocalizationSheet::ReadResult LocalizationSheet::FromText(std::string_view text,
                                                          std::string_view source) {
    // The last argument turns parse exceptions off; a syntax error then yields a discarded value,
    // tested next.
    auto doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        ReadResult result;
        result.errors.push_back(std::string(source) + ": not valid JSON");
        return result;
    }
    return FromJson(doc, source);
}

LocalizationSheet::ReadResult LocalizationSheet::Load() {
    // The resource path carries no extension; the full file name serves only in messages.
    auto text = engine::Resources::LoadText(kResourcePath);
    if (!text) {
        ReadResult result;
        result.errors.push_back(std::string(kFileName) + ": missing from the data folder");
        return result;
    }
    return FromText(*text, kFileName);
}
