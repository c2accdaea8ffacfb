#pragma once
// A response handed from the client's worker thread to a main-thread step routine that polls
// for it once per frame:
//
//   auto pending = std::make_shared<http::PendingResponse>();
//   auto handle = client.Send(request, pending->Receiver());
//   while (!pending->Done()) co_await engine::NextFrame{};
//   http::Response response = pending->Take();
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "services/http/Client.h"

namespace http {

class PendingResponse : public std::enable_shared_from_this<PendingResponse> {
public:
    bool Done() {
        std::lock_guard lock(mutex_);
        return response_.has_value();
    }
    // The response; only once Done().
    Response Take() {
        std::lock_guard lock(mutex_);
        Response out = std::move(*response_);
        response_.reset();
        return out;
    }
    // The completion callback to give the client; it keeps this object alive.
    ResponseCallback Receiver() {
        return [self = shared_from_this()](Response r) {
            std::lock_guard lock(self->mutex_);
            self->response_ = std::move(r);
        };
    }

private:
    std::mutex mutex_;
    std::optional<Response> response_;
};

} // namespace http
