#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Reads and writes bare JSON arrays through an envelope object {"Items": [...]}.
// Element types convert with the usual nlohmann to_json/from_json; Json selects
// the document type (ordered by default, so element members keep their order).
class JsonHelper {
public:
    JsonHelper() = delete;

    template <class T> struct Wrapper { std::vector<T> Items; };

    // addWrapper: the text is a bare array that gets the envelope first; otherwise
    // it must already be the envelope. Text that does not parse, or an envelope
    // without an "Items" array of T, gives an empty list and, when error is given,
    // a description of the problem.
    template <class T, class Json = nlohmann::ordered_json>
    static std::vector<T> FromJson(const std::string& json, bool addWrapper,
                                   std::string* error = nullptr) {
        std::string text = addWrapper ? "{\"Items\":" + json + "}" : json;
        Json doc = Json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            SetError(error, "not a JSON object");
            return {};
        }
        auto items = doc.find("Items");
        if (items == doc.end() || !items->is_array()) {
            SetError(error, "no \"Items\" array");
            return {};
        }
        try {
            return items->template get<std::vector<T>>();
        } catch (const std::exception& e) {
            SetError(error, e.what());
            return {};
        }
    }

    template <class T, class Json = nlohmann::ordered_json>
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
        Json doc = Json::object();
        doc["Items"] = array;
        // Invalid UTF-8 in a text is replaced rather than thrown on.
        return doc.dump(prettyPrint ? 4 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

private:
    static void SetError(std::string* error, const char* what) {
        if (error)
            *error = what;
    }
};
