#include "engine/Debug.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    std::deque<LogEntry> captured;
    std::atomic<bool> echo{true};
};
LogState& State() {
    static LogState* s = new LogState; // never destroyed: worker threads may log at exit
    return *s;
}
const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Warning:
        return "[warning] ";
    case LogLevel::Error:
        return "[error] ";
    default:
        return "";
    }
}
} // namespace

void Debug::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.echo.load())
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    s.captured.push_back({level, std::string(text)});
    if (s.captured.size() > kCaptureLimit)
        s.captured.pop_front();
}

void Debug::Log(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Debug::LogWarning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Debug::LogError(std::string_view text) {
    Write(LogLevel::Error, text);
}

std::vector<LogEntry> Debug::Captured() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return {s.captured.begin(), s.captured.end()};
}

std::vector<std::string> Debug::CapturedTexts(LogLevel level) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<std::string> out;
    for (const auto& e : s.captured)
        if (e.level == level)
            out.push_back(e.text);
    return out;
}

bool Debug::CaptureContains(std::string_view fragment) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const auto& e : s.captured)
        if (e.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

void Debug::ClearCaptured() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.captured.clear();
}

void Debug::SetEchoToStderr(bool echo) {
    State().echo.store(echo);
}

} // namespace engine
