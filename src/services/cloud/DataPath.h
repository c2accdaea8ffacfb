#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace cloud {

// Database paths and the tree rules the backend applies to values, so the
// client's local view of a value (its own writes laid over what the server
// last sent) matches what the server will hold.
namespace datapath {

using Segments = std::vector<std::string>;

// "/a//b/" -> {"a", "b"}: empty segments name nothing.
Segments Split(std::string_view path);
std::string Join(const Segments& segments);

// True when `prefix` is `path` or one of its ancestors.
bool IsPrefix(const Segments& prefix, const Segments& path);
Segments Tail(const Segments& path, std::size_t from);

// Null members and objects left without children removed, recursively (arrays
// are kept whole); null when nothing is left.
nlohmann::json Normalize(const nlohmann::json& value);

// The value below `rel` (object members, array indexes); null when absent.
nlohmann::json Descend(const nlohmann::json& value, const Segments& rel);

// Replaces what `rel` holds below `root` with `value` (null removes), then
// prunes objects left empty. A write into an array turns it into an object.
void Assign(nlohmann::json& root, const Segments& rel, const nlohmann::json& value);

// The backend's order of child keys: keys that are 32-bit integers first, by
// number, then the others by byte order.
bool ChildKeyLess(std::string_view a, std::string_view b);
std::vector<std::string> OrderedChildKeys(const nlohmann::json& value);

// Query parameter encoding (everything but unreserved characters escaped).
std::string PercentEncode(std::string_view text);

} // namespace datapath
} // namespace cloud
