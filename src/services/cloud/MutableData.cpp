/*
 * Holds one JSON value in memory while a transaction edits it, leaving path splitting, child
 * lookup and normalising to the datapath helpers.
 */
#include "services/cloud/MutableData.h"

#include "services/cloud/DataPath.h"

namespace cloud {

// The starting value is stored as given, without the Normalize step that SetValue applies.
MutableData::MutableData(std::string key, nlohmann::json value)
    : key_(std::move(key)), value_(std::move(value)) {}

void MutableData::SetValue(nlohmann::json value) {
    value_ = datapath::Normalize(value);
}

std::vector<std::string> MutableData::ChildKeys() const {
    return datapath::OrderedChildKeys(value_);
}

nlohmann::json MutableData::ChildValue(std::string_view path) const {
    return datapath::Descend(value_, datapath::Split(path));
}

void MutableData::SetChildValue(std::string_view path, nlohmann::json value) {
    datapath::Assign(value_, datapath::Split(path), value);
}

} // namespace cloud
