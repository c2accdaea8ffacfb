#pragma once
// The one guard idiom: a lookup or precondition that can fail logs an error naming its caller
// (function, file and line) and returns, in one line.
//
//   EventManager* events = EventManager::Instance();
//   ERR_RETURN_IF(!events, "no event bus; the counts reach no button");        // void function
//   ERR_RETURN_IF(!board, "no board to save", false);                          // returns false
//
// The line logged: "<Class::Method>: <message> (<condition>, <file>:<line>)".
#include <source_location>
#include <string_view>

namespace guard {

// Logs the failed guard as an error. `where` is the guard's own line.
void LogFailure(std::string_view condition, std::string_view message,
                const std::source_location& where = std::source_location::current());

} // namespace guard

// Not for coroutines (they end with co_return).
#define ERR_RETURN_IF(failed, message, ...)                                                        \
    do {                                                                                           \
        if (failed) {                                                                              \
            ::guard::LogFailure(#failed, message);                                                 \
            return __VA_ARGS__;                                                                    \
        }                                                                                          \
    } while (false)
