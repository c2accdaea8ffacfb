/*
 * Splits and joins slash-separated paths and reads, changes and orders JSON trees by them. The
 * functions share no state and work on their arguments alone. Assign() goes down a tree one
 * segment at a time and relies on Normalize() for the value it puts in, so emptied objects vanish
 * on the way back up. OrderedChildKeys() sorts with ChildKeyLess(), which puts integer keys first.
 */
#include "services/cloud/DataPath.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace cloud::datapath {

Segments Split(std::string_view path) {
    Segments out;
    std::size_t start = 0;
    // For "a/b" the starts are 0, 2 and 4, and 4 is past the size of 3, which ends the loop. An
    // empty path gives no segments and so means the root.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end > start) {
            out.emplace_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return out;
}

std::string Join(const Segments& segments) {
    std::string out;
    for (const auto& s : segments) {
        if (!out.empty()) {
            out.push_back('/');
        }
        out += s;
    }
    return out;
}

bool IsPrefix(const Segments& prefix, const Segments& path) {
    // The size check comes first because std::equal would read past the end of a shorter `path`.
    // Whole segments are compared, so "a" is no prefix of "ab", and an empty prefix fits every
    // path.
    return prefix.size() <= path.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

Segments Tail(const Segments& path, std::size_t from) {
    if (from >= path.size()) {
        return {};
    }
    return Segments(path.begin() + static_cast<std::ptrdiff_t>(from), path.end());
}

nlohmann::json Normalize(const nlohmann::json& value) {
    if (!value.is_object()) {
        return value;
    }
    nlohmann::json out = nlohmann::json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
        nlohmann::json child = Normalize(it.value());
        if (!child.is_null()) {
            out[it.key()] = std::move(child);
        }
    }
    // Children are cleaned first, so emptiness moves upwards: {"a":{"b":null},"c":1} becomes
    // {"c":1}, and {"a":{"b":null}} becomes null.
    return out.empty() ? nlohmann::json() : out;
}

namespace {

std::optional<std::size_t> Index(std::string_view key) {
    std::size_t n = 0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
    // The whole key must be digits: "1a" stops early and "-1" does not parse as unsigned.
    if (ec != std::errc{} || end != key.data() + key.size() || key.empty()) {
        return std::nullopt;
    }
    return n;
}

std::optional<long long> Int32Key(std::string_view key) {
    // The longest 32-bit number, "-2147483648", has 11 characters.
    if (key.empty() || key.size() > 11) {
        return std::nullopt;
    }
    // No leading zeros, no "-0", no "+": the key must be the number's own text.
    std::string_view digits = key.front() == '-' ? key.substr(1) : key;
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0') ||
        (key.front() == '-' && digits == "0")) {
        return std::nullopt;
    }
    long long n = 0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
    if (ec != std::errc{} || end != key.data() + key.size()) {
        return std::nullopt;
    }
    // "2147483648" passes the length check but is out of range, so it sorts as text.
    if (n < -2147483648LL || n > 2147483647LL) {
        return std::nullopt;
    }
    return n;
}

} // namespace

nlohmann::json Descend(const nlohmann::json& value, const Segments& rel) {
    // Walks by pointer, so only the value found is copied. An empty `rel` returns the whole value.
    const nlohmann::json* at = &value;
    for (const auto& key : rel) {
        if (at->is_object()) {
            auto it = at->find(key);
            if (it == at->end()) {
                return nullptr;
            }
            at = &*it;
        } else if (at->is_array()) {
            auto i = Index(key);
            if (!i || *i >= at->size()) {
                return nullptr;
            }
            at = &(*at)[*i];
        } else {
            return nullptr;
        }
    }
    return *at;
}

void Assign(nlohmann::json& root, const Segments& rel, const nlohmann::json& value) {
    if (rel.empty()) {
        root = Normalize(value);
        return;
    }
    if (root.is_array()) {
        nlohmann::json asObject = nlohmann::json::object();
        // [5,6] becomes {"0":5,"1":6}, so the other elements keep their keys.
        for (std::size_t i = 0; i < root.size(); ++i) {
            asObject[std::to_string(i)] = root[i];
        }
        root = std::move(asObject);
    } else if (!root.is_object()) {
        root = nlohmann::json::object();
    }
    // Writing 1 at a/b into null builds {"b":1} in the child and then {"a":{"b":1}} here. Writing
    // null there afterwards empties the child, then the root, which becomes null again.
    nlohmann::json child = root.contains(rel.front()) ? root[rel.front()] : nlohmann::json();
    Assign(child, Tail(rel, 1), value);
    if (child.is_null()) {
        root.erase(rel.front());
    } else {
        root[rel.front()] = std::move(child);
    }
    if (root.empty()) {
        root = nullptr;
    }
}

// Gives "9", "10", "01", "a": the leading zero makes "01" text. No two different keys stand for
// the same number, so the order has no ties.
bool ChildKeyLess(std::string_view a, std::string_view b) {
    auto ia = Int32Key(a);
    auto ib = Int32Key(b);
    if (ia && ib) {
        return *ia < *ib;
    }
    if (ia || ib) {
        return ia.has_value();
    }
    return a < b; // std::string_view compares as unsigned bytes
}

std::vector<std::string> OrderedChildKeys(const nlohmann::json& value) {
    std::vector<std::string> keys;
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            keys.push_back(it.key());
        }
        std::sort(keys.begin(), keys.end(), ChildKeyLess);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            keys.push_back(std::to_string(i));
        }
    }
    return keys;
}

std::string PercentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so bytes above 127 give a valid table index: the UTF-8 bytes of "é" become %C3%A9,
    // and "/" becomes %2F.
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

} // namespace cloud::datapath
