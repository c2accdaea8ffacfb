#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace cloud {

// What a transaction function reads and changes: the value at the location as
// the backend holds it for this attempt.
class MutableData {
public:
    MutableData(std::string key, nlohmann::json value);

    const std::string& Key() const { return key_; }
    bool HasValue() const { return !value_.is_null(); }
    // Null when nothing is stored there.
    const nlohmann::json& Value() const { return value_; }
    // Null removes the value.
    void SetValue(nlohmann::json value);

    std::vector<std::string> ChildKeys() const;
    nlohmann::json ChildValue(std::string_view path) const;
    void SetChildValue(std::string_view path, nlohmann::json value);

private:
    std::string key_;
    nlohmann::json value_;
};

enum class TransactionResult { Commit, Abort };

} // namespace cloud
