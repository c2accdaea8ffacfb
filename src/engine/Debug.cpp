/*
 * Sends each log line, under one mutex, to up to three places: stderr, an open log file and a
 * bounded in-memory capture. Log, LogWarning and LogError all end in Write, and the capture
 * queries copy or search under the same mutex. The stderr settings are atomics, so changing them
 * takes no lock. The state is shared by the whole process and built on first use.
 */
#include "engine/Debug.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <system_error>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    std::deque<LogEntry> captured;
    std::atomic<bool> echo{true};
    std::atomic<int> stderrLevel{static_cast<int>(LogLevel::Info)};
    std::FILE* file = nullptr;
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
// "2026-12-27 20:05:09.123 " in UTC.
std::string Stamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // The remainder is the part below one second: 1234567 ms since the epoch gives 567.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%03d ", static_cast<int>(millis));
    return text;
}
} // namespace

void Debug::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The %.*s precision must be an int, and a string_view need not end in a null.
    const int size = static_cast<int>(text.size());
    // Levels compare by their order in the enum: a Warning threshold (1) drops Info (0) and passes
    // Error (2). It affects stderr alone; the capture and an open file still get the line.
    if (s.echo.load() && static_cast<int>(level) >= s.stderrLevel.load())
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), size, text.data());
    if (s.file) {
        std::fprintf(s.file, "%s%s%.*s\n", Stamp().c_str(), Prefix(level), size, text.data());
        std::fflush(s.file); // a crash must not take the last lines with it
    }
    s.captured.push_back({level, std::string(text)});
    // At the limit of 10000 the push makes 10001 and the oldest line goes.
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

// An empty fragment matches as soon as one line is captured.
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

void Debug::SetStderrLevel(LogLevel minimum) {
    State().stderrLevel.store(static_cast<int>(minimum));
}

bool Debug::OpenLogFile(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::filesystem::path previous = file;
        previous += ".1";
        // A failed rename is tolerated: the file is then opened for append, so its old lines stay.
        std::filesystem::rename(file, previous, ec);
    }
    std::FILE* opened = std::fopen(file.c_str(), "a");
    if (!opened) {
        if (error)
            *error = "cannot write the log file " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The old file is closed only once the new one is open, so a failed open leaves logging as it
    // was.
    if (s.file)
        std::fclose(s.file);
    s.file = opened;
    return true;
}

void Debug::CloseLogFile() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file)
        std::fclose(s.file);
    // Null makes Write skip the file and a second close do nothing.
    s.file = nullptr;
}

} // namespace engine
