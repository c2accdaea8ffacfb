#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace http {

struct SseEvent {
    std::string type = "message";
    std::string data;
    // The last event id seen on the stream (it carries over to later events).
    std::string id;
    std::optional<long> retryMs;
};

// Incremental parser for a text/event-stream body: feed it chunks as they
// arrive, cut anywhere (even inside a CR LF pair), and it emits each event when
// its terminating blank line arrives. An unterminated event at the end of the
// stream is dropped, as the format requires.
class SseParser {
public:
    using Emit = std::function<void(const SseEvent&)>;

    void Feed(std::string_view chunk, const Emit& emit);
    void Reset();

private:
    void Line(std::string_view line, const Emit& emit);
    void Dispatch(const Emit& emit);

    std::string line_;
    bool afterCr_ = false;
    bool started_ = false;
    std::string data_;
    bool hasData_ = false;
    std::string type_;
    std::string lastId_;
    std::optional<long> retry_;
};

} // namespace http
