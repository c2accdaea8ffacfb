#pragma once
#include "server/ApiError.h"
#include "server/Path.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace server {

using Json = nlohmann::ordered_json;

// Rules for values stored in a tree. Objects are the tree's branches; null members and
// objects left without children do not exist; arrays and scalars are stored whole.
class TreeValue {
public:
    // Object keys follow the key rule of Path, and the value with `depthAbove` levels of path
    // over it stays within Path::kMaxDepth levels.
    static std::optional<ApiError> Validate(const Json& value, std::size_t depthAbove);

    // The value as the tree keeps it: null members dropped, empty objects dropped, members in
    // key order, recursively; nullopt when nothing is left (a removal).
    static std::optional<Json> Normalize(const Json& value);

    // A digest of the value, the same for equal values; the absent value has its own.
    static std::string Tag(const std::optional<Json>& value);

    // The value found by walking `rel` down from `value` (object members, array indexes).
    static std::optional<Json> Descend(const Json& value, const Path& rel);

    // Adds a member to an object without looking for one of the same key (the caller knows it
    // is new): building a wide object stays linear.
    static void AppendMember(Json& object, std::string key, Json value);

    // Sets `key` in an object whose members are in key order, keeping that order.
    static void SetMember(Json& object, const std::string& key, Json value);

    // Child order of the tree: keys that are 32-bit integers first, by number, then the other
    // keys by UTF-8 byte order.
    static bool KeyLess(const std::string& a, const std::string& b);
    struct KeyOrder {
        bool operator()(const std::string& a, const std::string& b) const { return KeyLess(a, b); }
    };
};

} // namespace server
