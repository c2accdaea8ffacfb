#pragma once
// Runs the real binaries (`poptower`, `poptower-server`) as child processes, the way a player
// or an operator starts them, so faults between processes and across restarts show.
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

class ChildProcess {
public:
    // Extra environment entries are added to (or replace) this process's own.
    using Environment = std::map<std::string, std::string>;

    // Starts `args[0]` with its output (stdout and stderr together) going to a pipe.
    ChildProcess(const std::vector<std::string>& args, const Environment& env = {});
    ~ChildProcess(); // kills a child still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Reads output until a line holding `needle` arrives; that line, or empty at the deadline
    // or when the child ends first.
    std::string WaitForLine(const std::string& needle, std::chrono::milliseconds deadline);
    // The exit status (128 + signal when killed by one), or -1 when it outlived the deadline
    // (it is then killed).
    int Wait(std::chrono::milliseconds deadline);
    // SIGTERM, then Wait.
    int Stop(std::chrono::milliseconds deadline);
    // Everything it printed so far.
    const std::string& output() const { return output_; }

private:
    bool ReadSome(int timeoutMs);

    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
    std::size_t scanned_ = 0;
};

struct RunResult {
    int status = -1; // as ChildProcess::Wait
    std::string output;
};

// Runs a command to its end.
RunResult Run(const std::vector<std::string>& args, const ChildProcess::Environment& env = {},
              std::chrono::milliseconds deadline = std::chrono::seconds(120));

} // namespace testsupport
