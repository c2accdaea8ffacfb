#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cloud {

// An immutable value read from a database location.
class DataSnapshot {
public:
    DataSnapshot() = default;
    // `childOrder` lists the children in the order they were asked for (a
    // query); empty means the database's own key order.
    DataSnapshot(std::string key, nlohmann::json value, std::vector<std::string> childOrder = {});

    // The last segment of the location; empty for a database root.
    const std::string& Key() const { return key_; }
    bool Exists() const { return !value_.is_null(); }
    // Null when nothing is stored there.
    const nlohmann::json& Value() const { return value_; }
    // The value as JSON text; empty when nothing is stored there.
    std::string GetRawJsonValue() const;

    std::vector<std::string> ChildKeys() const;
    std::size_t ChildrenCount() const;
    bool HasChild(std::string_view path) const;
    DataSnapshot Child(std::string_view path) const;
    // Children in query order, or in the database's key order.
    std::vector<DataSnapshot> Children() const;

private:
    std::string key_;
    nlohmann::json value_;
    std::vector<std::string> childOrder_;
};

} // namespace cloud
