#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace cloud::jsonfields {

// Lenient readers for backend answers: a missing member or one of another
// type reads as empty, so an odd answer can never throw on a worker thread.

inline nlohmann::json Member(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) {
        return nullptr;
    }
    auto it = j.find(key);
    return it == j.end() ? nlohmann::json() : *it;
}

inline std::string Text(const nlohmann::json& j, const char* key) {
    auto m = Member(j, key);
    return m.is_string() ? m.get<std::string>() : std::string();
}

inline bool Flag(const nlohmann::json& j, const char* key) {
    auto m = Member(j, key);
    return m.is_boolean() && m.get<bool>();
}

inline long long Integer(const nlohmann::json& j, const char* key, long long otherwise = 0) {
    auto m = Member(j, key);
    if (m.is_number_integer() || m.is_number_unsigned()) {
        return m.get<long long>();
    }
    if (m.is_number_float()) {
        return static_cast<long long>(m.get<double>());
    }
    return otherwise;
}

inline std::vector<std::string> Strings(const nlohmann::json& j) {
    std::vector<std::string> out;
    if (j.is_array()) {
        for (const auto& v : j) {
            if (v.is_string()) {
                out.push_back(v.get<std::string>());
            }
        }
    }
    return out;
}

} // namespace cloud::jsonfields
