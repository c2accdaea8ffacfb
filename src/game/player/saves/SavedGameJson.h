#pragma once
// Shared pieces of the two unfinished-game saves: the board and the count lists, in
// their stored JSON form, and a strict reader that refuses anything a save of ours
// could not hold (a broken save is dropped rather than resumed into a crash).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/core/board/BlockState.h"
#include "game/core/board/BlockType.h"
#include "game/core/board/CellMap.h"
#include "game/core/board/ItemType.h"
#include "game/core/data/OrderedTable.h"

namespace saved_game {

using Json = nlohmann::ordered_json;

// Every puzzle board fits in 11 x 11 cells.
inline constexpr int kBoardSide = 11;

// A saved board: cell -> block type, in the order the board's map walked.
using BlockList = CellMap<BlockType>;

// An empty saved board of the full size.
BlockList NewBlockList();
// The block types of a board's cell map, in its walk order; cells outside 11 x 11 and
// empty entries are left out.
BlockList FromBoard(const CellMap<BlockState*>& board);

// The item types and colours in the order the flows build their maps.
inline constexpr ItemType kItemOrder[] = {ItemType::BlockShuffle, ItemType::ChangeColor,
                                          ItemType::Destroy1Block, ItemType::DestroyAll1Color,
                                          ItemType::Refill};
inline constexpr BlockType kColorOrder[] = {BlockType::Blue, BlockType::Red, BlockType::Yellow,
                                            BlockType::Green, BlockType::Purple};

bool IsBlockType(int value);
bool IsItemType(int value);

// [{"gridX", "gridY", "blockType"}, ...]
Json BlockListToJson(const BlockList& blockList);

template <class Key, class Count>
Json CountListToJson(const OrderedTable<Key, Count>& list, const char* keyName,
                     const char* countName) {
    Json out = Json::array();
    for (const auto& [key, count] : list) {
        Json element = Json::object();
        element[keyName] = static_cast<int>(key);
        element[countName] = static_cast<int>(count);
        out.push_back(std::move(element));
    }
    return out;
}

// Reads one save's object; every failure leaves a reason in `why`.
class Reader {
public:
    explicit Reader(const Json& root) : root_(root) {}

    bool ok() const { return why_.empty(); }
    const std::string& why() const { return why_; }

    // A required whole number, 0 or more ("read as a number and cut to a whole one").
    int Count(std::string_view key);
    // The same for a key that may be missing (then 0).
    int OptionalCount(std::string_view key);
    // The board: cells inside 11 x 11, known block types; a repeated cell keeps its
    // first element.
    BlockList Blocks(std::string_view key);
    // A count list keyed by a block or item type; a repeated key keeps its first
    // element; keys not yet listed in `complete` are added afterwards with 0, so a
    // resume can read every colour and item.
    template <class Key, class Count, std::size_t N>
    OrderedTable<Key, Count> Counts(std::string_view key, const char* keyName,
                                    const char* countName, bool (*isKey)(int),
                                    const Key (&complete)[N]) {
        OrderedTable<Key, Count> out;
        const Json* array = Array(key);
        if (!array)
            return out;
        for (const auto& element : *array) {
            const auto type = WholeIn(element, keyName, key);
            const auto count = WholeIn(element, countName, key);
            if (!type || !count)
                return out;
            if (!isKey(*type)) {
                Fail(std::string(key) + ": unknown type " + std::to_string(*type));
                return out;
            }
            if (*count < 0) {
                Fail(std::string(key) + ": negative count");
                return out;
            }
            out.TryAdd(static_cast<Key>(*type), Count(*count));
        }
        for (const Key& k : complete)
            out.TryAdd(k, Count(0));
        return out;
    }

private:
    const Json* Array(std::string_view key);
    std::optional<int> WholeIn(const Json& element, const char* name, std::string_view list);
    std::optional<int> Whole(const Json& value, std::string_view what);
    void Fail(std::string why) {
        if (why_.empty())
            why_ = std::move(why);
    }

    const Json& root_;
    std::string why_;
};

// Parses stored text as a JSON object; nothing when it is not one.
std::optional<Json> ParseObject(const std::string& text);

// Runs `read` on the save stored under `preferenceKey`; true when there is one and the
// reader took it. A stored value that is not an object or that `read` refuses is
// discarded.
bool ReadStored(const char* preferenceKey, const std::function<void(Reader&)>& read);

// The save under `preferenceKey`: `readFields(Reader&)` reads it into a tuple of the
// arguments of Game's constructor, and the game is built only from a save that passed
// (building one draws secure offsets). Nothing when there is none or it was discarded.
template <class Game, class ReadFields>
std::optional<Game> Load(const char* preferenceKey, ReadFields readFields) {
    std::optional<Game> game;
    ReadStored(preferenceKey, [&](Reader& read) {
        auto fields = readFields(read);
        if (read.ok())
            game.emplace(std::make_from_tuple<Game>(std::move(fields)));
    });
    return game;
}
// Writes `game` under `preferenceKey`, replacing any earlier save.
void Store(const char* preferenceKey, const Json& game);

// Deletes a save that cannot be resumed, saying why, so it is treated as none from now on.
void DiscardInvalid(const char* preferenceKey, const std::string& why);
// Deletes a save; false when there was none.
bool Remove(const char* preferenceKey);

} // namespace saved_game
