#pragma once
#include <functional>
#include <string>

#include "engine/Engine.h"

namespace http {
class Client;
}

// One HTTP GET as a step routine: sends the request, then tests once per frame whether the
// answer has come. A transport error (no address, no connection, time-out) and an answer
// whose status is not 2xx are failures: "Network error - code : " and the reason go to the
// debug log and `failed` runs. Otherwise `success` runs, then `result` with the body. Any of
// the callbacks may be empty. The URL is never logged (it may carry a key). Ending the
// routine early (its object goes inactive or is destroyed) cancels the request.
engine::Routine HttpGetRoutine(http::Client* client, std::string url,
                               std::function<void(const std::string&)> result,
                               std::function<void()> success, std::function<void()> failed);
