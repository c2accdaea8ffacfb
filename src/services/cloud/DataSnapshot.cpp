/*
 * Gives read access to one JSON value and its children, using the path functions to find and order
 * them.
 */
#include "services/cloud/DataSnapshot.h"

#include "services/cloud/DataPath.h"

namespace cloud {

DataSnapshot::DataSnapshot(std::string key, nlohmann::json value,
                           std::vector<std::string> childOrder)
    : key_(std::move(key)), value_(std::move(value)), childOrder_(std::move(childOrder)) {}

std::string DataSnapshot::GetRawJsonValue() const {
    return Exists() ? value_.dump() : std::string();
}

std::vector<std::string> DataSnapshot::ChildKeys() const {
    // An empty query result also comes here; its value has no children either way.
    if (!childOrder_.empty()) {
        return childOrder_;
    }
    return datapath::OrderedChildKeys(value_);
}

std::size_t DataSnapshot::ChildrenCount() const {
    return (value_.is_object() || value_.is_array()) ? value_.size() : 0;
}

bool DataSnapshot::HasChild(std::string_view path) const {
    return !datapath::Descend(value_, datapath::Split(path)).is_null();
}

DataSnapshot DataSnapshot::Child(std::string_view path) const {
    auto segments = datapath::Split(path);
    // An empty path names this same location, so the key stays. The query order is not handed on,
    // as it holds only for this level's children.
    std::string key = segments.empty() ? key_ : segments.back();
    return DataSnapshot(std::move(key), datapath::Descend(value_, segments));
}

std::vector<DataSnapshot> DataSnapshot::Children() const {
    std::vector<DataSnapshot> out;
    for (const auto& key : ChildKeys()) {
        out.push_back(Child(key));
    }
    return out;
}

} // namespace cloud
