/*
 * Stores headers in an ordered map whose comparator folds ASCII case, so each lookup, insert and
 * erase treats "ETag" and "etag" as one key. Set and Add both look the name up first and differ
 * only in what they do with a value already there.
 */
#include "services/http/HeaderMap.h"

#include <algorithm>

namespace http {

namespace {
char Lower(char c) {
    // Only A to Z change; other bytes compare as they are, whatever the locale.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

void HeaderMap::Set(std::string name, std::string value) {
    auto it = values_.find(name);
    if (it != values_.end()) {
        // The key stays as first inserted: setting "content-type" over "Content-Type" changes the
        // value but keeps the old spelling.
        it->second = std::move(value);
    } else {
        values_.emplace(std::move(name), std::move(value));
    }
}

void HeaderMap::Add(std::string name, std::string value) {
    auto it = values_.find(name);
    if (it == values_.end()) {
        values_.emplace(std::move(name), std::move(value));
    } else if (it->second.empty()) {
        // An empty side adds no separator, so "" then "a" gives "a", and "a" then "b" gives "a,
        // b".
        it->second = std::move(value);
    } else if (!value.empty()) {
        it->second += ", ";
        it->second += value;
    }
}

void HeaderMap::Remove(std::string_view name) {
    auto it = values_.find(name);
    if (it != values_.end()) {
        values_.erase(it);
    }
}

bool HeaderMap::Contains(std::string_view name) const {
    return values_.find(name) != values_.end();
}

std::optional<std::string> HeaderMap::Get(std::string_view name) const {
    auto it = values_.find(name);
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::string HeaderMap::Value(std::string_view name) const {
    return Get(name).value_or(std::string{});
}

} // namespace http
