/*
 * Turns parsed data sheets into typed records and gathers the problems in a report instead of
 * stopping at the first. Each public reader gives KeyedRows a function for one row; KeyedRows goes
 * through EachRow and Rows, which check the sheet's shape and wrap each element in a Row. Row's
 * getters report under the row's name and set its failed flag, and the reader tests that flag
 * before it returns a record, so one load can list several faults of the same row. Code is the
 * lenient path, where an unknown letter costs a warning and a default.
 */
#include "game/player/DataSheetLoader.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <set>
#include <utility>

#include "engine/services/Resources.h"
#include "game/core/VarList.h"
#include "game/core/board/ItemType.h"

namespace {

using Json = nlohmann::ordered_json;

// One row being read: collects its problems under the row's name.
class Row {
public:
    // Keeps references to the row and the report, so a Row must not outlive either; EachRow makes
    // one per element and drops it after the read. The index counts from zero.
    Row(std::string_view file, std::size_t index, const Json& value, SheetReport& report)
        : value_(value), report_(report) {
        where_ = std::string(file) + ": dataArray[" + std::to_string(index) + "]";
    }

    const Json& value() const { return value_; }
    bool failed() const { return failed_; }
    void Name(const std::string& label) { where_ += " (" + label + ")"; }

    // Also marks the row as failed, which Warn does not. The readers depend on this: once failed()
    // is false, the optionals they are about to dereference hold values.
    void Error(const std::string& what) {
        report_.errors.push_back(where_ + ": " + what);
        failed_ = true;
    }
    void Warn(const std::string& what) { report_.warnings.push_back(where_ + ": " + what); }
    void Missing(const char* key) { Error(std::string("missing required \"") + key + "\""); }
    void Invalid(const char* key, const std::string& what) {
        Error(std::string("\"") + key + "\" " + what);
    }

    bool Has(const char* key) const { return value_.contains(key); }

    // A whole number that fits an int (an integral float counts). Missing or anything
    // else is an error when required; a missing optional one gives `fallback`.
    std::optional<int> Int(const char* key, bool required, int fallback = 0) {
        auto it = value_.find(key);
        if (it == value_.end()) {
            if (required) {
                Missing(key);
                return std::nullopt;
            }
            return fallback;
        }
        // The fallback covers only a missing key. A value that is present but not a whole number
        // is an error even for an optional key.
        if (auto v = AsInt(*it))
            return v;
        Invalid(key, "must be a whole number");
        return std::nullopt;
    }

    // A list of whole numbers.
    std::optional<std::vector<int>> IntArray(const char* key) {
        auto it = value_.find(key);
        if (it == value_.end()) {
            Missing(key);
            return std::nullopt;
        }
        std::vector<int> out;
        if (it->is_array()) {
            // Stops at the first bad element, which leaves `out` shorter than the array, so the
            // size test below fails: [10, "x", 30] gives 1 against 3. An empty array passes and
            // returns an empty list, so a caller that needs entries must check for that itself.
            for (const Json& element : *it) {
                const auto v = AsInt(element);
                if (!v)
                    break;
                out.push_back(*v);
            }
            if (out.size() == it->size())
                return out;
        }
        Invalid(key, "must be an array of whole numbers");
        return std::nullopt;
    }

    // A text; nothing (and an error when required) when missing or not a text.
    std::optional<std::string> Text(const char* key, bool required) {
        auto it = value_.find(key);
        if (it != value_.end() && it->is_string())
            return it->get<std::string>();
        if (required) {
            if (it == value_.end())
                Missing(key);
            else
                Invalid(key, "must be a text");
        }
        return std::nullopt;
    }

    // Static, so that values nested in another JSON text, such as a model room's wallType, follow
    // the same rule as row fields.
    static std::optional<int> AsInt(const Json& v) {
        if (v.is_number_integer() || v.is_number_unsigned()) {
            // The JSON library counts unsigned numbers as integers too, so they are split off
            // here. Reading a very large one as a signed 64-bit value could turn it negative and
            // slip past the upper limit.
            if (v.is_number_unsigned()) {
                const auto u = v.get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                    return std::nullopt;
                return static_cast<int>(u);
            }
            const auto i = v.get<std::int64_t>();
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                return std::nullopt;
            return static_cast<int>(i);
        }
        if (v.is_number_float()) {
            const double d = v.get<double>();
            // 3.0 gives 3, while 3.5 and 1e10 give nothing. The range has to be tested before the
            // cast, because converting a double that does not fit an int is undefined.
            if (std::isfinite(d) && std::trunc(d) == d && d >= std::numeric_limits<int>::min() &&
                d <= std::numeric_limits<int>::max())
                return static_cast<int>(d);
        }
        return std::nullopt;
    }

private:
    const Json& value_;
    SheetReport& report_;
    std::string where_;
    bool failed_ = false;
};

// The rows of a sheet; null (reported) when it has no "dataArray" array.
const Json* Rows(const Json& sheet, std::string_view file, SheetReport& report) {
    if (!sheet.is_object()) {
        report.errors.push_back(std::string(file) + ": not a sheet object");
        return nullptr;
    }
    auto it = sheet.find("dataArray");
    if (it == sheet.end() || !it->is_array()) {
        report.errors.push_back(std::string(file) + ": no \"dataArray\" array of rows");
        return nullptr;
    }
    // Points into `sheet`, so it is valid only as long as the caller keeps the sheet.
    return &*it;
}

// Runs `read` on every row that is an object.
template <class F>
void EachRow(const Json& sheet, std::string_view file, SheetReport& report, F read) {
    const Json* rows = Rows(sheet, file, report);
    if (!rows)
        return;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        Row row(file, i, (*rows)[i], report);
        // A broken element is reported under its index and the loop goes on, so it does not cost
        // the other rows. Past this test `read` can rely on value() being an object.
        if (!row.value().is_object()) {
            row.Error("is not an object");
            continue;
        }
        read(row);
    }
}

// Text gives nothing both for a missing key and for a value that is not a text, so both are shown
// as missing.
std::string Quoted(const std::optional<std::string>& text) {
    return text ? "\"" + *text + "\"" : std::string("missing");
}

// `text` is a bare pointer, so it must refer to something that outlives the call, as the string
// literals used here do.
template <class E> struct Letter {
    const char* text;
    E value;
};

// A one-letter code naming one of `letters`; any other text, or none, loads as
// `fallback` with a warning, so a sheet typo costs a default rather than the row.
template <class E>
E Code(Row& row, const char* key, std::initializer_list<Letter<E>> letters, E fallback,
       const char* fallbackName) {
    // Read as optional so that Text adds no error of its own; an empty result equals no letter and
    // falls through to the warning. The comparison is on the whole text and its case, so neither
    // "F" nor "ff" matches "f".
    const auto text = row.Text(key, false);
    for (const Letter<E>& letter : letters) {
        if (text == letter.text)
            return letter.value;
    }
    std::string known; // "a" nor "b", or "a", "b" or "c"
    std::size_t i = 0;
    for (const Letter<E>& letter : letters) {
        const std::string quoted = std::string("\"") + letter.text + "\"";
        if (i == 0)
            known = quoted;
        else if (i + 1 < letters.size())
            known += ", " + quoted;
        else
            known += (letters.size() == 2 ? " nor " : " or ") + quoted;
        ++i;
    }
    // Two letters give: "layer" "x" is neither "f" nor "w"; reads as floor furniture. Three give:
    // "rewardtype" "x" is not "c", "g" or "i"; reads as coins.
    row.Warn(std::string("\"") + key + "\" " + Quoted(text) +
             (letters.size() == 2 ? " is neither " : " is not ") + known + "; reads as " +
             fallbackName);
    return fallback;
}

// Reads the rows of a sheet keyed by the whole number in `keyName`. Each row is named by
// its key; `read(row, key, kept)` makes its record, or nothing for a broken row. A key
// seen before is warned about and still kept: the users of the list pick the first.
template <class Record, class F>
std::vector<Record> KeyedRows(const Json& sheet, std::string_view file, SheetReport& report,
                              const char* keyName, F read) {
    std::vector<Record> out;
    std::set<int> seen;
    EachRow(sheet, file, report, [&](Row& row) {
        // A row without a usable key stops here with that one error; its other fields are not
        // looked at.
        const auto key = row.Int(keyName, true);
        if (!key)
            return;
        const std::string label = std::string(keyName) + " " + std::to_string(*key);
        row.Name(label);
        // The records kept so far are passed as const, so a reader can compare a row with the one
        // before it, as the best-score sheet does, but cannot change them.
        std::optional<Record> record = read(row, *key, std::as_const(out));
        if (!record)
            return;
        // A key counts as seen only once its row has given a record. When the first row with id 7
        // is broken and the second is good, the second is no repeat and draws no warning.
        if (!seen.insert(*key).second)
            row.Warn(label + " appears again; the first row wins");
        out.push_back(std::move(*record));
    });
    return out;
}

// "colors": [main, accent] as "#RRGGBB" texts.
void ReadColors(Row& row, C_ItemStaticInfo& item) {
    auto it = row.value().find("colors");
    if (it == row.value().end()) {
        row.Missing("colors");
        return;
    }
    // Parsed into a local pair first, so the item's colours are set only when both are good. `ok`
    // also guards the loop: it is false for anything but an array of two, so nothing else is ever
    // indexed by number.
    engine::Color parsed[2];
    bool ok = it->is_array() && it->size() == 2;
    for (std::size_t i = 0; ok && i < 2; ++i)
        ok = (*it)[i].is_string() &&
             engine::Color::TryParseHex((*it)[i].get<std::string>().c_str(), parsed[i]);
    if (!ok) {
        row.Invalid("colors", "must be two colour texts \"#RRGGBB\" (main, accent)");
        return;
    }
    item.mainColor = parsed[0];
    item.accentColor = parsed[1];
}

} // namespace

std::vector<C_ItemStaticInfo>
DataSheetLoader::GetSheetData(const Json& sheet, std::string_view file, SheetReport& report) {
    return KeyedRows<C_ItemStaticInfo>(
        sheet, file, report, "id",
        [](Row& row, int id, const auto&) -> std::optional<C_ItemStaticInfo> {
            C_ItemStaticInfo item;
            item.id = id;

            float size[3] = {0, 0, 0};
            const char* sizeKeys[3] = {"sizex", "sizey", "sizez"};
            // All three axes are read even after a bad one, so one load reports each bad size. The
            // 0 put in for a missing axis is not kept, because the row has failed by then.
            for (int axis = 0; axis < 3; ++axis) {
                const auto v = row.Int(sizeKeys[axis], true);
                if (v && (*v < 1 || *v > VarList::gridCount))
                    row.Invalid(sizeKeys[axis],
                                "must be 1 to " + std::to_string(VarList::gridCount));
                size[axis] = v ? static_cast<float>(*v) : 0;
            }
            item.size = engine::Vector3(size[0], size[1], size[2]);

            // A getter that returns nothing has already reported why, so the range tests here run
            // only on a value, and a field gets one error at most.
            const auto price = row.Int("price", true);
            if (price && *price < 0)
                row.Error("\"price\" must not be negative");
            const auto max = row.Int("max", true);
            if (max && *max < 0)
                row.Error("\"max\" must not be negative");
            // The range test is what makes the cast to BrandType further down valid.
            const auto brand = row.Int("brand", true);
            if (brand && (*brand < 0 || *brand >= kBrandTypeCount))
                row.Error("\"brand\" " + std::to_string(*brand) + " is not a BrandType (0 to 7)");
            // May be left out and is then 0. Any other value that is not a whole number fails the
            // row, so `effect` can be dereferenced at the end.
            const auto effect = row.Int("skilleffect", false, 0);
            // The name is only checked here: a row may leave it out, but one that is present must
            // be a text.
            if (row.Has("name"))
                row.Text("name", true);

            item.layer =
                Code(row, "layer",
                     {{"f", ItemLayer::GroundFurniture}, {"w", ItemLayer::AerialFurniture}},
                     ItemLayer::GroundFurniture, "floor furniture");
            item.buyType = Code(row, "asset", {{"c", BuyType::Coin}, {"g", BuyType::Gem}},
                                BuyType::Coin, "coins");
            // An unknown name falls back with a warning. A missing or empty skill, or one that is
            // not a text, gives the same fallback without a word.
            const auto skill = row.Text("skill", false);
            const auto skillType = skill ? SkillTypeFromName(*skill) : std::nullopt;
            item.skillType = skillType.value_or(SkillType::AddScore_RedBlock);
            if (!skillType && skill && !skill->empty())
                row.Warn("\"skill\" \"" + *skill +
                         "\" is no SkillType; reads as AddScore_RedBlock");

            // Has no default, unlike the letter codes above: a missing or unknown model name fails
            // the row.
            if (const auto model = row.Text("model", true)) {
                if (const auto family = ItemModelFromName(*model))
                    item.model = *family;
                else
                    row.Invalid("model", "\"" + *model + "\" is no model family");
            }
            ReadColors(row, item);

            // Nothing above returns early, so the errors of the whole row are in the report by
            // now. Past this test price, max, brand and effect all hold values.
            if (row.failed())
                return std::nullopt;
            item.price = *price;
            item.maxHaveAmount = *max;
            item.brandType = static_cast<BrandType>(*brand);
            item.skillEffect = *effect;
            // Looked up only for a row that will be kept. When there is no prefab for the id, the
            // record keeps its default templatePrefab and the report says nothing.
            if (const auto* prefab = engine::Resources::Load(C_ItemStaticInfo::TemplatePath(id)))
                item.templatePrefab = *prefab;
            item.thumbnail = engine::Resources::FindSprite(C_ItemStaticInfo::ThumbnailName(id));
            return item;
        });
}

std::vector<C_AchievementData>
DataSheetLoader::GetAchievementData(const Json& sheet, std::string_view file, SheetReport& report) {
    return KeyedRows<C_AchievementData>(
        sheet, file, report, "kind",
        [](Row& row, int kind, const auto&) -> std::optional<C_AchievementData> {
            // Tested before anything else because the cast below needs a valid kind; the other
            // fields of such a row are not checked.
            if (!IsAchievementKind(kind)) {
                row.Error("\"kind\" " + std::to_string(kind) + " is not an AchievementKind");
                return std::nullopt;
            }
            C_AchievementData data;
            data.kind = static_cast<AchievementKind>(kind);
            // The fallback BestScore has no letter of its own, so a row reaches it only through a
            // missing or unknown code, and with a warning.
            data.type =
                Code(row, "type", {{"d", AchievementType::Daily}, {"g", AchievementType::General}},
                     AchievementType::BestScore, "BestScore");
            data.rewardType =
                Code(row, "rewardtype",
                     {{"c", AchievementRewardType::Coin}, {"g", AchievementRewardType::Gem}},
                     AchievementRewardType::Coin, "coins");
            const auto aims = row.IntArray("aimvalue");
            const auto rewards = row.IntArray("rewardamount");
            // An empty list passes IntArray, so it is refused here. Rewards may outnumber the
            // steps but not fall short: aims [10, 50, 100] with rewards [1, 2] fail, with four
            // rewards they load.
            if (aims && aims->empty())
                row.Error("\"aimvalue\" has no steps");
            if (aims && rewards && rewards->size() < aims->size())
                row.Error("\"rewardamount\" has " + std::to_string(rewards->size()) +
                          " entries for the " + std::to_string(aims->size()) +
                          " steps of \"aimvalue\"");
            const auto title = row.Text("title", true);
            if (title && title->empty())
                row.Error("\"title\" is empty");
            const auto description = row.Text("description", true);

            if (row.failed())
                return std::nullopt;
            data.aimValue = *aims;
            data.rewardAmount = *rewards;
            data.title = *title;
            data.description = *description;
            return data;
        });
}

std::vector<C_AchievementDataBestScore>
DataSheetLoader::GetBestScoreAchievementData(const Json& sheet, std::string_view file,
                                             SheetReport& report) {
    return KeyedRows<C_AchievementDataBestScore>(
        sheet, file, report, "targetscore",
        [](Row& row, int target, const std::vector<C_AchievementDataBestScore>& kept)
            -> std::optional<C_AchievementDataBestScore> {
            // Taken from the last row that was kept, not the last one read: targets 100, 50, 300
            // reject the 50 and give the third row 100 as its lower end. The first row starts from
            // 0, so a negative target fails.
            const int before = kept.empty() ? 0 : kept.back().targetScore;
            // An equal target passes here and draws the repeated-key warning of KeyedRows instead.
            if (target < before)
                row.Error("\"targetscore\" is below the previous row's " + std::to_string(before));

            C_AchievementDataBestScore step;
            step.rewardType = Code(row, "rewardtype",
                                   {{"c", AchievementRewardType::Coin},
                                    {"g", AchievementRewardType::Gem},
                                    {"i", AchievementRewardType::Item}},
                                   AchievementRewardType::Coin, "coins");
            const auto amount = row.Int("rewardamount", true);
            const bool isItem = step.rewardType == AchievementRewardType::Item;
            // Required only for an item reward. For coins and gems a missing id is 0, and one that
            // is given must be a whole number but is not held to the item range.
            const auto itemId = row.Int("rewarditemid", isItem, 0);
            if (isItem && itemId &&
                (*itemId < static_cast<int>(ItemType::Destroy1Block) ||
                 *itemId > static_cast<int>(ItemType::Refill)))
                row.Error("\"rewarditemid\" " + std::to_string(*itemId) +
                          " is not an in-game item (ItemType 0 to 4)");

            if (row.failed())
                return std::nullopt;
            step.beforeTargetScore = before;
            step.targetScore = target;
            step.rewardAmount = *amount;
            step.rewardItemId = *itemId;
            return step;
        });
}

std::vector<C_ModelRoomData>
DataSheetLoader::GetModelRoomData(const Json& sheet, std::string_view file, SheetReport& report) {
    return KeyedRows<C_ModelRoomData>(
        sheet, file, report, "id",
        [](Row& row, int id, const auto&) -> std::optional<C_ModelRoomData> {
            const auto title = row.Text("title", true);
            const auto data = row.Text("data", true);
            if (data) {
                // With these arguments a malformed text gives a discarded value instead of an
                // exception. That value is not an object, so broken JSON and JSON of another shape
                // end in the same error.
                const Json room = Json::parse(*data, nullptr, false);
                if (!room.is_object()) {
                    row.Error("\"data\" is not a room object in JSON");
                } else {
                    const auto wall = room.find("wallType");
                    const auto wallNumber = wall == room.end() ? std::nullopt : Row::AsInt(*wall);
                    if (!wallNumber || *wallNumber < 0 || *wallNumber >= kWallTypeCount)
                        row.Error("\"data\" needs a \"wallType\" of 0 to 9");
                    // The list may be absent, and the room then simply has no pieces to check.
                    const auto items = room.find("itemInfo");
                    if (items != room.end() && !items->is_array()) {
                        row.Error("\"data\" has an \"itemInfo\" that is not an array");
                    } else if (items != room.end()) {
                        // Goes through all pieces so that each bad index is listed in one load.
                        // The parsed pieces are not kept: the record is made from the original
                        // text.
                        for (std::size_t i = 0; i < items->size(); ++i) {
                            if (!C_ItemDynamicInfo::Parse((*items)[i]))
                                row.Error("\"data\" itemInfo[" + std::to_string(i) +
                                          "] is no piece with four finite coordinates");
                        }
                    }
                }
            }
            if (row.failed())
                return std::nullopt;
            return C_ModelRoomData(
                id, *title, *data,
                engine::Resources::FindSprite(C_ModelRoomData::ThumbnailName(id)));
        });
}
