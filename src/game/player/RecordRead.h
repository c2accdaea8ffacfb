#pragma once
// Readers of the stored player record. A record of ours always holds what the load
// expects; one that does not (written by hand, cut short) must still load, so a
// missing or mistyped value reads as 0, false or an empty text, with a log line that
// names the key.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace record_read {

using Json = nlohmann::json;

// The member, or null when the object lacks it (or is no object).
const Json* Find(const Json& obj, std::string_view key);
bool Has(const Json& obj, std::string_view key);

// A number cut toward zero to a whole int (0 when missing, ends of the int range
// beyond it).
int Whole(const Json& obj, std::string_view key);
int Whole(const Json& value);
bool Flag(const Json& obj, std::string_view key);
std::string Text(const Json& obj, std::string_view key);
// The member when it is an object, else null (without a log line when it is missing
// and `optional`).
const Json* Object(const Json& obj, std::string_view key, bool optional = false);

} // namespace record_read
