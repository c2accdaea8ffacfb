#pragma once
// Logging: each line goes to stderr (unless muted) and to an in-memory capture that tests read
// and clear. Thread-safe; worker threads may log.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Debug {
public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Captured lines, oldest first; the capture keeps the latest kCaptureLimit lines.
    static constexpr std::size_t kCaptureLimit = 10000;
    static std::vector<LogEntry> Captured();
    static std::vector<std::string> CapturedTexts(LogLevel level);
    static bool CaptureContains(std::string_view fragment);
    static void ClearCaptured();
    static void SetEchoToStderr(bool echo);
};

} // namespace engine

// Game code lives in the global namespace and logs as Debug::Log("...").
using Debug = engine::Debug;
