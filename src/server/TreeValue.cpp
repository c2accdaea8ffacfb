#include "server/TreeValue.h"

#include <sodium.h>

#include <charconv>
#include <limits>

namespace server {
namespace {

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

std::optional<long long> Int32Key(const std::string& key) {
    // Canonical integer text only: "7" and "-3", not "07", "+7" or "-0".
    if (key.empty() || key.size() > 11) {
        return std::nullopt;
    }
    std::size_t digits = key[0] == '-' ? 1 : 0;
    if (digits == key.size() || (key[digits] == '0' && key.size() > digits + 1) ||
        (digits == 1 && key == "-0")) {
        return std::nullopt;
    }
    long long value = 0;
    auto [end, err] = std::from_chars(key.data(), key.data() + key.size(), value);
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

std::optional<Json> TreeValue::Normalize(const Json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_object()) {
        return value;
    }
    Json out = Json::object();
    for (const auto& [key, member] : value.items()) {
        if (auto kept = Normalize(member)) {
            out[key] = std::move(*kept);
        }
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
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return std::string(hex, sizeof digest * 2);
}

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

bool TreeValue::KeyLess(const std::string& a, const std::string& b) {
    auto ia = Int32Key(a);
    auto ib = Int32Key(b);
    if (ia && ib) {
        return *ia < *ib;
    }
    if (ia || ib) {
        return ia.has_value();
    }
    return a < b; // std::string compares bytes as unsigned char
}

} // namespace server
