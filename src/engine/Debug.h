#pragma once
// Logging: each line goes to an in-memory capture that tests read and clear, to the log file
// when one is open, and to stderr when its level reaches the stderr threshold (every line by
// default; the game shows only warnings and errors unless asked to be verbose). Thread-safe;
// worker threads may log.
//
//   engine::Debug::OpenLogFile(dataFolder / "poptower.log", &error);
//   engine::Debug::SetStderrLevel(engine::LogLevel::Warning);
//   Debug::Log("Success get server time");   // file and capture only
#include <cstddef>
#include <filesystem>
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

    // Off: nothing reaches stderr. On: lines at or above the stderr level do.
    static void SetEchoToStderr(bool echo);
    static void SetStderrLevel(LogLevel minimum);

    // Appends every later line, with its UTC time and level, to `file` (made when missing).
    // The file of the previous run is kept once, as "<name>.1". False with a message when the
    // file cannot be opened; logging then goes on without it.
    static bool OpenLogFile(const std::filesystem::path& file, std::string* error);
    static void CloseLogFile();
};

} // namespace engine

// Game code lives in the global namespace and logs as Debug::Log("...").
using Debug = engine::Debug;
