#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace http {

// Orders header names without regard to ASCII case, as HTTP compares them.
struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// Response or request headers by case-insensitive name. A name received more
// than once keeps its values joined by ", ", which HTTP defines as equivalent.
class HeaderMap {
public:
    using Map = std::map<std::string, std::string, CaseInsensitiveLess>;

    // Replaces any value held under the name.
    void Set(std::string name, std::string value);
    // Appends to a value held under the name (joined by ", ").
    void Add(std::string name, std::string value);
    void Remove(std::string_view name);
    void Clear() { values_.clear(); }

    bool Contains(std::string_view name) const;
    std::optional<std::string> Get(std::string_view name) const;
    // The value, or an empty text when the header is absent.
    std::string Value(std::string_view name) const;

    bool empty() const { return values_.empty(); }
    std::size_t size() const { return values_.size(); }
    Map::const_iterator begin() const { return values_.begin(); }
    Map::const_iterator end() const { return values_.end(); }

private:
    Map values_;
};

} // namespace http
