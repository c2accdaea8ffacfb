/*
 * Calls a named backend function with a POST and passes the "result" member of the answer to the
 * callback. The name is checked before a request is built, and a rejected one is reported as an
 * error without any traffic. Both outcomes reach the callback through the dispatcher, not inside
 * Call.
 */
#include "services/cloud/Functions.h"

#include "services/cloud/Connection.h"
#include "services/cloud/JsonFields.h"

namespace cloud {

namespace {

// The backend's function names; anything else never reaches the URL.
bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 64) {
        return false;
    }
    // Explicit ranges keep the test independent of the locale. "a/b" fails at the slash, so a name
    // stays one path segment and needs no escaping.
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

} // namespace

Functions::Functions(Connection& connection) : connection_(connection) {}

void Functions::Call(std::string name, std::optional<std::string> data, FunctionCallback done) {
    if (!ValidName(name)) {
        if (done) {
            connection_.dispatcher().Post([done, name] {
                done(Error::Make("invalid_argument", "not a function name: \"" + name + "\""),
                     nullptr);
            });
        }
        return;
    }
    nlohmann::json body = nlohmann::json::object();
    // Without data the body is an empty object; with it, the text is sent as a JSON string, not
    // parsed.
    if (data) {
        body["data"] = *data;
    }
    connection_.Send(http::Method::Post, "/functions/" + name, std::move(body),
                     [this, done = std::move(done)](Answer a) {
                         if (!done) {
                             return;
                         }
                         // Stays null when the call failed.
                         nlohmann::json result;
                         if (!a.error) {
                             result = jsonfields::Member(a.body, "result");
                         }
                         connection_.dispatcher().Post(
                             [done, e = a.error, result = std::move(result)] { done(e, result); });
                     });
}

} // namespace cloud
