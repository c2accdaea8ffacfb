/*
 * Checks, canonicalises, fingerprints and edits the JSON values of the tree. Key order ties the
 * parts together: KeyLess defines it, Normalize produces it, and SetMember relies on it for its
 * binary search. Tag hashes the serialised text, where member order counts, so two equal objects
 * get the same tag only if their members are in the same order, which Normalize ensures for the
 * objects that are branches.
 */
#include "server/TreeValue.h"

#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace server {
namespace {

// Depth-first check that returns the first error found. Scalars pass before the depth test, so at
// the last allowed level an object or array may still hold scalars but no further object or array.
std::optional<ApiError> ValidateAt(const Json& value, std::size_t depth) {
    if (!value.is_structured()) {
        return std::nullopt;
    }
    if (depth >= Path::kMaxDepth) {
        return ApiError::InvalidValue("a value is nested deeper than 32 levels");
    }
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            std::string why;
            if (!Path::IsValidKey(key, &why)) {
                return ApiError::InvalidValue(why);
            }
            if (auto error = ValidateAt(member, depth + 1)) {
                return error;
            }
        }
    } else {
        for (const auto& element : value) {
            if (auto error = ValidateAt(element, depth + 1)) {
                return error;
            }
        }
    }
    return std::nullopt;
}

// Eleven characters is the length of "-2147483648", the longest 32-bit integer, so a longer key is
// refused before parsing and the long long below cannot overflow.
std::optional<long long> Int32Key(const std::string& key) {
    // Canonical integer text only: "7" and "-3", not "07", "+7" or "-0".
    if (key.empty() || key.size() > 11) {
        return std::nullopt;
    }
    std::size_t digits = key[0] == '-' ? 1 : 0;
    // Refuses a lone "-" and leading zeros, as in "07" or "-07", while a plain "0" passes because
    // nothing follows it. "-0" has no digit after its zero either, so it needs its own test.
    if (digits == key.size() || (key[digits] == '0' && key.size() > digits + 1) ||
        (digits == 1 && key == "-0")) {
        return std::nullopt;
    }
    long long value = 0;
    auto [end, err] = std::from_chars(key.data(), key.data() + key.size(), value);
    // from_chars stops at the first character that is not a digit, so "12a" is caught by the end
    // check. "9999999999" parses but is outside the int range, and therefore sorts as text.
    if (err != std::errc() || end != key.data() + key.size() ||
        value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<ApiError> TreeValue::Validate(const Json& value, std::size_t depthAbove) {
    return ValidateAt(value, depthAbove);
}

// Works from the inside out, so emptiness spreads upwards: {"b":{"c":null},"a":1} becomes {"a":1},
// and {"b":{"c":null}} becomes nullopt. Arrays return unchanged, with any nulls inside them,
// because they are stored whole.
std::optional<Json> TreeValue::Normalize(const Json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_object()) {
        return value;
    }
    // Holds pointers to the keys inside `value`, which stays unchanged while they are in use; only
    // the normalised members are new.
    std::vector<std::pair<const std::string*, Json>> kept;
    kept.reserve(value.size());
    for (const auto& [key, member] : value.items()) {
        if (auto normal = Normalize(member)) {
            kept.emplace_back(&key, std::move(*normal));
        }
    }
    std::sort(kept.begin(), kept.end(),
              [](const auto& a, const auto& b) { return KeyLess(*a.first, *b.first); });
    Json out = Json::object();
    for (auto& [key, member] : kept) {
        AppendMember(out, *key, std::move(member));
    }
    if (out.empty()) {
        return std::nullopt;
    }
    return out;
}

std::string TreeValue::Tag(const std::optional<Json>& value) {
    std::string text = value ? value->dump() : std::string("null");
    unsigned char digest[16];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), nullptr, 0);
    // 16 digest bytes give 32 hex characters, plus one place for the terminating zero that
    // sodium_bin2hex writes.
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return std::string(hex, sizeof digest * 2);
}

// Moves a pointer down the value and copies only what it ends on. An empty `rel` yields the value
// itself; a missing member, a bad index, a scalar in mid-path or a final null yields nullopt.
std::optional<Json> TreeValue::Descend(const Json& value, const Path& rel) {
    const Json* at = &value;
    for (const std::string& key : rel.segments()) {
        if (at->is_object()) {
            auto it = at->find(key);
            if (it == at->end()) {
                return std::nullopt;
            }
            at = &*it;
        } else if (at->is_array()) {
            std::size_t index = 0;
            auto [end, err] = std::from_chars(key.data(), key.data() + key.size(), index);
            if (err != std::errc() || end != key.data() + key.size() || index >= at->size()) {
                return std::nullopt;
            }
            at = &(*at)[index];
        } else {
            return std::nullopt;
        }
    }
    if (at->is_null()) {
        return std::nullopt;
    }
    return *at;
}

void TreeValue::AppendMember(Json& object, std::string key, Json value) {
    // ordered_json keeps its members in a vector, and its own emplace searches that vector for the
    // key first. Going through the base container skips the search, so a repeated key would be
    // stored twice.
    static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>())
        .emplace_back(std::move(key), std::move(value));
}

void TreeValue::SetMember(Json& object, const std::string& key, Json value) {
    auto& members = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
    // The binary search finds the first member not less than `key`. With members "2", "10", "a"
    // and key "7" the gap is 1, giving "2", "7", "10", "a".
    auto at = std::partition_point(members.begin(), members.end(),
                                   [&](const auto& member) { return KeyLess(member.first, key); });
    if (at != members.end() && at->first == key) {
        at->second = std::move(value);
        return;
    }
    // Members cannot be moved over each other (their keys are const): rebuild around the gap.
    Json::object_t::Container rebuilt;
    rebuilt.reserve(members.size() + 1);
    std::size_t gap = static_cast<std::size_t>(at - members.begin());
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i == gap) {
            rebuilt.emplace_back(key, std::move(value));
        }
        rebuilt.emplace_back(members[i].first, std::move(members[i].second));
    }
    // A key greater than all the others has its gap past the last index, which the loop never
    // reaches.
    if (gap == members.size()) {
        rebuilt.emplace_back(key, std::move(value));
    }
    members.swap(rebuilt);
}

bool TreeValue::KeyLess(const std::string& a, const std::string& b) {
    auto ia = Int32Key(a);
    auto ib = Int32Key(b);
    if (ia && ib) {
        return *ia < *ib;
    }
    // An integer key comes before any other key, giving for example "9", "10", "07", "a".
    if (ia || ib) {
        return ia.has_value();
    }
    return a < b; // std::string compares bytes as unsigned char
}

} // namespace server
