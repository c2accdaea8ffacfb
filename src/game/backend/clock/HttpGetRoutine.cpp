/*
 * Sends one GET and polls for its end from the routine, so the outcome callbacks run in the
 * routine's own step and not where the response arrives. Each way out reports exactly one outcome:
 * failed, or success followed by result.
 */
#include "game/backend/clock/HttpGetRoutine.h"

#include <chrono>
#include <memory>
#include <utility>

#include "services/http/Client.h"
#include "services/http/PendingResponse.h"

namespace {

// These requests are small; a peer that neither answers nor fails must not hold its caller
// (the launch waits on the server time) for ever.
constexpr std::chrono::seconds kConnectTimeout{10};
constexpr std::chrono::seconds kTimeout{30};

void Fail(const std::string& reason, const std::function<void()>& failed) {
    Debug::Log("Network error - code : " + reason);
    if (failed)
        failed();
}

} // namespace

engine::Routine HttpGetRoutine(http::Client* client, std::string url,
                               std::function<void(const std::string&)> result,
                               std::function<void()> success, std::function<void()> failed) {
    // This failure is reported before any wait, so `failed` can run in the routine's first step.
    if (url.empty() || client == nullptr) {
        Fail("no address is set for this service", failed);
        co_return;
    }
    // Shared, because both this routine and the client's receiver need it while the request runs.
    auto pending = std::make_shared<http::PendingResponse>();
    http::Request request = http::Request::Get(std::move(url));
    request.connectTimeout = kConnectTimeout;
    request.timeout = kTimeout;
    http::RequestHandle handle = client->Send(std::move(request), pending->Receiver());
    while (!pending->Done())
        co_await engine::NextFrame{};

    http::Response response = pending->Take();
    // Transport comes first: the status means something only once an answer has arrived.
    if (!response.TransportOk()) {
        Fail(response.error, failed);
        co_return;
    }
    if (!response.Success()) {
        Fail("HTTP status " + std::to_string(response.status), failed);
        co_return;
    }
    if (success)
        success();
    if (result)
        result(response.body);
}
