/*
 * Turns body chunks into events in three stages: Feed cuts the bytes into lines, Line files each
 * field into the event being built, and Dispatch emits that event on a blank line. Partial lines
 * and fields stay in members between calls, so one parser must see a single stream's chunks in
 * order.
 */
#include "services/http/SseParser.h"

#include <charconv>

namespace http {

// Also forgets the last event id and the retry time, which otherwise outlive each event.
void SseParser::Reset() {
    *this = SseParser{};
}

void SseParser::Feed(std::string_view chunk, const Emit& emit) {
    if (!started_) {
        line_.append(chunk);
        // A UTF-8 byte order mark may open the stream; wait until it can be told apart.
        static constexpr std::string_view kBom = "\xEF\xBB\xBF";
        // Holds back only while the bytes so far are a proper prefix of the mark: EF BB waits,
        // while "da" goes straight on.
        if (line_.size() < kBom.size() && kBom.substr(0, line_.size()) == line_) {
            return;
        }
        started_ = true;
        // Moved out because line_ becomes the line buffer again in the nested call, which runs
        // once since started_ is now set.
        std::string pending = std::move(line_);
        line_.clear();
        std::string_view rest = pending;
        if (rest.substr(0, kBom.size()) == kBom) {
            rest.remove_prefix(kBom.size());
        }
        Feed(rest, emit);
        return;
    }
    for (char c : chunk) {
        if (afterCr_) {
            afterCr_ = false;
            if (c == '\n') {
                continue; // second half of CR LF
            }
        }
        if (c == '\r' || c == '\n') {
            afterCr_ = (c == '\r');
            std::string line = std::move(line_);
            line_.clear();
            Line(line, emit);
        } else {
            line_.push_back(c);
        }
    }
}

void SseParser::Line(std::string_view line, const Emit& emit) {
    if (line.empty()) {
        Dispatch(emit);
        return;
    }
    if (line.front() == ':') {
        return; // comment (often a keep-alive)
    }
    std::string_view field = line;
    // A line without a colon is a field name with an empty value, so a bare "data" adds an empty
    // data line.
    std::string_view value;
    if (auto colon = line.find(':'); colon != std::string_view::npos) {
        field = line.substr(0, colon);
        value = line.substr(colon + 1);
        // Only one space is dropped: "data:  x" yields " x".
        if (!value.empty() && value.front() == ' ') {
            value.remove_prefix(1);
        }
    }
    if (field == "data") {
        data_.append(value);
        data_.push_back('\n');
        hasData_ = true;
    } else if (field == "event") {
        type_.assign(value);
    } else if (field == "id") {
        if (value.find('\0') == std::string_view::npos) {
            lastId_.assign(value);
        }
    } else if (field == "retry") {
        long ms = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
        // The whole value must parse: "3000" is taken, while "3000ms" or an overflowing number
        // leaves the earlier retry time.
        if (ec == std::errc{} && end == value.data() + value.size() && !value.empty()) {
            retry_ = ms;
        }
    }
}

void SseParser::Dispatch(const Emit& emit) {
    if (hasData_) {
        SseEvent event;
        event.type = type_.empty() ? "message" : type_;
        event.data = std::move(data_);
        event.data.pop_back(); // the newline after the last data line
        event.id = lastId_;
        event.retryMs = retry_;
        if (emit) {
            emit(event);
        }
    }
    // Runs even when nothing was emitted, so an event type without data does not carry over to the
    // next event.
    data_.clear();
    hasData_ = false;
    type_.clear();
}

} // namespace http
