/*
 * Keeps a permanent count for five item types, loads and writes them, and raises one at a time.
 * Memory holds the counts masked in an OrderedTable of SecureInt; for a change they are copied
 * into a plain array indexed by the item type's number. UpdateAddictionalCount raises one slot of
 * that array, writes all five counts, and copies the new value back into the table once the write
 * succeeds.
 */
#include "game/player/saves/AddictionalInGameItemData.h"

#include <string>

#include "engine/Engine.h"
#include "game/core/VarList.h"
#include "game/player/RecordRead.h"
#include "game/player/RecordWriter.h"

namespace {

constexpr ItemType kOrder[] = {ItemType::Destroy1Block, ItemType::ChangeColor,
                               ItemType::BlockShuffle, ItemType::DestroyAll1Color,
                               ItemType::Refill};

// Also guards the array access: a type that passes is used as an index into the five slots of
// Plain.
bool IsItem(int value) {
    return value >= static_cast<int>(ItemType::Destroy1Block) &&
           value <= static_cast<int>(ItemType::Refill);
}

nlohmann::ordered_json Member(int type, int count) {
    nlohmann::ordered_json member = nlohmann::ordered_json::object();
    member["itemType"] = type;
    member["count"] = count;
    return member;
}

} // namespace

// The five types are entered at 0, so a record that was never loaded still writes a complete
// object.
AddictionalInGameItemData::AddictionalInGameItemData() {
    for (ItemType type : kOrder)
        addictionalCount.TryAdd(type, SecureInt(0));
}

void AddictionalInGameItemData::SetAddictionalInGameItemData(const nlohmann::json& parsingData) {
    if (!parsingData.is_object())
        return;
    // The key is ignored and the type is taken from "itemType". Types the stored object does not
    // mention keep the count they had.
    for (const auto& [key, member] : parsingData.items()) {
        if (!member.is_object())
            continue;
        const int type = record_read::Whole(member, "itemType");
        if (!IsItem(type)) {
            Debug::LogWarning("Player record: \"addInGameItems\" names no item type (" +
                              std::to_string(type) + "); skipped.");
            continue;
        }
        const int count = record_read::Whole(member, "count");
        if (SecureInt* held = addictionalCount.Find(static_cast<ItemType>(type)))
            *held = count;
        else
            addictionalCount.TryAdd(static_cast<ItemType>(type), SecureInt(count));
    }
}

// The key repeats the type's number: type 3 with a count of 2 becomes "ai3": {"itemType": 3,
// "count": 2}.
nlohmann::ordered_json AddictionalInGameItemData::ToJson(const Counts& counts) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [type, count] : counts) {
        const int number = static_cast<int>(type);
        out["ai" + std::to_string(number)] = Member(number, count.Value());
    }
    return out;
}

nlohmann::ordered_json AddictionalInGameItemData::ToJson() const {
    return ToJson(addictionalCount);
}

// Walks kOrder instead of the array, so zero counts are written too and the members have the same
// form as those of the table overload.
nlohmann::ordered_json AddictionalInGameItemData::ToJson(const Plain& counts) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (ItemType type : kOrder) {
        const int number = static_cast<int>(type);
        out["ai" + std::to_string(number)] =
            Member(number, counts[static_cast<std::size_t>(number)]);
    }
    return out;
}

int AddictionalInGameItemData::GetCount(ItemType itemType) const {
    const SecureInt* count = addictionalCount.Find(itemType);
    return count ? count->Value() : 0;
}

// Types missing from the table come out as 0 through GetCount, so each slot has a defined value.
AddictionalInGameItemData::Plain AddictionalInGameItemData::ToPlain() const {
    Plain plain{};
    for (ItemType type : kOrder)
        plain[static_cast<std::size_t>(type)] = GetCount(type);
    return plain;
}

void AddictionalInGameItemData::UpdateAddictionalCount(ItemType itemType, Callback callback,
                                                       bool isSave, Callback failedCallback) {
    // Stops before the type is used as an array index; neither callback runs.
    if (!IsItem(static_cast<int>(itemType))) {
        Debug::LogWarning("No permanent extra item of that type; nothing written.");
        return;
    }
    auto self = shared_from_this();
    const std::string path = VarList::FBDBAddInGameItemsPath();
    // The first function reads the counts from memory; the second gets the base to build on and
    // returns the result as the base for a following change. Two additions to a count of 2, made
    // before the first is confirmed, write 3 and then 4; read from memory, both would write 3.
    RecordWriter::Change<Plain>(
        path, [self] { return self->ToPlain(); },
        [self, path, itemType, callback = std::move(callback),
         failedCallback = std::move(failedCallback)](const Plain& base,
                                                     const RecordWriter::Stager& stage) {
            Plain copy = base;
            const auto slot = static_cast<std::size_t>(itemType);
            ++copy[slot];
            const int written = copy[slot];
            nlohmann::json pairs = nlohmann::json::object();
            pairs[path] = ToJson(copy);
            // The callbacks are copied, not moved, because the captures of this lambda are const.
            stage(
                pairs,
                [self, itemType, written, callback] {
                    if (SecureInt* held = self->addictionalCount.Find(itemType))
                        *held = written;
                    else
                        self->addictionalCount.TryAdd(itemType, SecureInt(written));
                    if (callback)
                        callback();
                    Debug::Log("Complete update AddictionalCount.");
                },
                failedCallback);
            return copy;
        },
        isSave);
}
