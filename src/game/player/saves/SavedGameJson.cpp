/*
 * Turns unfinished-game saves into JSON text in the protected preferences and back again. A load
 * goes from ReadStored through ParseObject to a Reader, whose field methods note the first failure
 * and hand back a fallback such as 0, null or a partly filled board. Those fallbacks look like
 * real values, so a caller must check ok() before using them. ReadStored deletes a value that
 * fails at either stage, which makes the next load find no save.
 */
#include "game/player/saves/SavedGameJson.h"

#include "engine/Debug.h"
#include "engine/services/Preferences.h"

#include <cmath>
#include <limits>

namespace saved_game {

BlockList NewBlockList() {
    return BlockList(kBoardSide, kBoardSide);
}

BlockList FromBoard(const CellMap<BlockState*>& board) {
    BlockList out = NewBlockList();
    board.ForEach([&](Cell cell, BlockState* block) {
        // Null entries are skipped because there is no state to take a type from.
        if (block)
            out.Add(cell, block->blockType);
    });
    return out;
}

bool IsBlockType(int value) {
    return value >= 0 && value < kBlockTypeCount;
}

// Accepts the whole span between the two named enumerators, so an item type numbered outside it
// would make a save unreadable.
bool IsItemType(int value) {
    return value >= static_cast<int>(ItemType::Destroy1Block) &&
           value <= static_cast<int>(ItemType::Refill);
}

Json BlockListToJson(const BlockList& blockList) {
    Json out = Json::array();
    blockList.ForEach([&](Cell cell, BlockType type) {
        Json element = Json::object();
        element["gridX"] = cell.x;
        element["gridY"] = cell.y;
        element["blockType"] = static_cast<int>(type);
        out.push_back(std::move(element));
    });
    return out;
}

std::optional<Json> ParseObject(const std::string& text) {
    // The false argument turns parse exceptions off, so malformed text comes back as a discarded
    // value. Text such as "[1]" parses well and is refused by the object test instead.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return std::nullopt;
    return doc;
}

std::optional<int> Reader::Whole(const Json& value, std::string_view what) {
    if (!value.is_number()) {
        Fail(std::string(what) + " is not a number");
        return std::nullopt;
    }
    const double v = value.get<double>();
    // The bounds are those of int after cutting: 2147483647.9 passes and becomes 2147483647, while
    // 2147483648 is refused. Converting a double outside this range to int would be undefined
    // behaviour.
    if (!std::isfinite(v) || v >= 2147483648.0 || v <= -2147483649.0) {
        Fail(std::string(what) + " is out of range");
        return std::nullopt;
    }
    return static_cast<int>(std::trunc(v));
}

int Reader::Count(std::string_view key) {
    auto it = root_.find(key);
    if (it == root_.end()) {
        Fail("\"" + std::string(key) + "\" is missing");
        return 0;
    }
    const auto value = Whole(*it, "\"" + std::string(key) + "\"");
    if (!value)
        return 0;
    // The sign is tested after the cut, so -0.5 has already become 0 and passes, while -1.5
    // becomes -1 and fails.
    if (*value < 0) {
        Fail("\"" + std::string(key) + "\" is negative");
        return 0;
    }
    return *value;
}

// Only absence is forgiven: a key that is present with a bad value still fails the whole save.
int Reader::OptionalCount(std::string_view key) {
    return root_.contains(key) ? Count(key) : 0;
}

const Json* Reader::Array(std::string_view key) {
    auto it = root_.find(key);
    if (it == root_.end()) {
        Fail("\"" + std::string(key) + "\" is missing");
        return nullptr;
    }
    if (!it->is_array()) {
        Fail("\"" + std::string(key) + "\" is not an array");
        return nullptr;
    }
    // Points into the reader's root object, so it is valid only while that object lives.
    return &*it;
}

std::optional<int> Reader::WholeIn(const Json& element, const char* name, std::string_view list) {
    const std::string what = std::string(list) + "." + name;
    if (!element.is_object()) {
        Fail(std::string(list) + " holds an element that is not an object");
        return std::nullopt;
    }
    auto it = element.find(name);
    if (it == element.end()) {
        Fail(what + " is missing");
        return std::nullopt;
    }
    return Whole(*it, what);
}

BlockList Reader::Blocks(std::string_view key) {
    BlockList out = NewBlockList();
    const Json* array = Array(key);
    if (!array)
        return out;
    for (const auto& element : *array) {
        const auto x = WholeIn(element, "gridX", key);
        const auto y = WholeIn(element, "gridY", key);
        const auto type = WholeIn(element, "blockType", key);
        // WholeIn has already recorded the reason. The cells gathered so far are returned, but
        // ok() is now false.
        if (!x || !y || !type)
            return out;
        const Cell cell{*x, *y};
        if (!out.InBounds(cell)) {
            Fail(std::string(key) + ": cell (" + std::to_string(*x) + ", " + std::to_string(*y) +
                 ") is outside the board");
            return out;
        }
        if (!IsBlockType(*type)) {
            Fail(std::string(key) + ": unknown block type " + std::to_string(*type));
            return out;
        }
        out.Add(cell, static_cast<BlockType>(*type)); // a repeated cell keeps its first
    }
    return out;
}

bool ReadStored(const char* preferenceKey, const std::function<void(Reader&)>& read) {
    using engine::ProtectedPreferences;
    // Checked first so that having no save is a quiet false, not a warning about a broken one.
    if (!ProtectedPreferences::HasKey(preferenceKey))
        return false;
    const auto root = ParseObject(ProtectedPreferences::GetString(preferenceKey));
    std::string why = "not a JSON object";
    if (root) {
        // Reader keeps a reference to the parsed object, so root has to outlive it.
        Reader reader(*root);
        // The callback runs before the verdict, so whatever it stores must depend on its own ok()
        // check, as Load does.
        read(reader);
        if (reader.ok())
            return true;
        why = reader.why();
    }
    DiscardInvalid(preferenceKey, why);
    return false;
}

void Store(const char* preferenceKey, const Json& game) {
    engine::ProtectedPreferences::SetString(preferenceKey, game.dump());
}

void DiscardInvalid(const char* preferenceKey, const std::string& why) {
    Debug::LogWarning("Removed the unfinished game save \"" + std::string(preferenceKey) +
                      "\": " + why);
    engine::ProtectedPreferences::DeleteKey(preferenceKey);
}

bool Remove(const char* preferenceKey) {
    if (!engine::ProtectedPreferences::HasKey(preferenceKey))
        return false;
    engine::ProtectedPreferences::DeleteKey(preferenceKey);
    return true;
}

} // namespace saved_game
