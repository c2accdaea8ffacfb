#pragma once
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

#include "services/cloud/Error.h"

namespace cloud {

class Connection;

using FunctionCallback = std::function<void(const Error& error, const nlohmann::json& result)>;

// Callable backend functions by name. Calls carry the signed-in user's token
// when there is one; the callback runs on the client's callback thread.
class Functions {
public:
    explicit Functions(Connection& connection);

    // `data` is passed as a JSON text value; none sends no argument.
    void Call(std::string name, std::optional<std::string> data, FunctionCallback done);

private:
    Connection& connection_;
};

} // namespace cloud
