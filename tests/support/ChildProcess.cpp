/*
 * Starts a program with stdout and stderr joined in one pipe and gathers what it prints.
 * WaitForLine and Wait both pull bytes through ReadSome into output_, where scanned_ marks the
 * first text not yet searched. A positive pid_ is a child still to be reaped, and a non-negative
 * out_ is an open pipe; Wait and ReadSome reset them to -1.
 */
#include "support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

// A child ended by SIGKILL (9) gives 137, so a signal death differs from a plain exit code of 9.
int StatusOf(int raw) {
    if (WIFEXITED(raw)) {
        return WEXITSTATUS(raw);
    }
    return WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args, const Environment& env) {
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string item = *e;
        auto eq = item.find('=');
        if (eq != std::string::npos) {
            merged[item.substr(0, eq)] = item.substr(eq + 1);
        }
    }
    for (const auto& [key, value] : env) {
        merged[key] = value;
    }
    std::vector<std::string> envText;
    for (const auto& [key, value] : merged) {
        envText.push_back(key + "=" + value);
    }
    std::vector<char*> argv;
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    // Pointers are taken only once envText is complete, because growing it could move the strings.
    std::vector<char*> envp;
    for (auto& e : envText) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    int fds[2];
    // The child's dup2 copies lose the close-on-exec flag, so the new program holds the pipe only
    // as stdout and stderr.
    if (args.empty() || ::pipe2(fds, O_CLOEXEC) != 0) {
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, STDIN_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        // Reached only if execve fails; stderr is already the pipe, so the reason shows up in
        // output_.
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(errno));
        ::_exit(127);
    }
    ::close(fds[1]);
    out_ = fds[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
    }
    if (out_ >= 0) {
        ::close(out_);
    }
}

// False means the pipe is closed; a timeout returns true, so callers compare the size of output_
// to see whether anything came.
bool ChildProcess::ReadSome(int timeoutMs) {
    if (out_ < 0) {
        return false;
    }
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) {
        return true; // nothing yet, still open
    }
    char buffer[4096];
    ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n <= 0) {
        ::close(out_);
        out_ = -1;
        return false;
    }
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

std::string ChildProcess::WaitForLine(const std::string& needle,
                                      std::chrono::milliseconds deadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        std::size_t newline;
        // Only whole lines are searched: with "ab\ncd", "ab" is checked, scanned_ becomes 3 and
        // "cd" waits for its newline.
        while ((newline = output_.find('\n', scanned_)) != std::string::npos) {
            std::string line = output_.substr(scanned_, newline - scanned_);
            scanned_ = newline + 1;
            if (line.find(needle) != std::string::npos) {
                return line;
            }
        }
        if (std::chrono::steady_clock::now() >= end || !ReadSome(50)) {
            return {};
        }
    }
}

int ChildProcess::Wait(std::chrono::milliseconds deadline) {
    if (pid_ <= 0) {
        return -1;
    }
    auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        ReadSome(20); // keep the pipe drained so the child never blocks on it
        int raw = 0;
        pid_t done = ::waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            // Cleared once reaped, so the destructor cannot signal a reused process id.
            pid_ = -1;
            std::size_t before;
            // Stops when a read adds nothing, so a grandchild holding the pipe open cannot stall
            // it.
            do { // what it printed last
                before = output_.size();
            } while (ReadSome(0) && output_.size() != before);
            return StatusOf(raw);
        }
        if (std::chrono::steady_clock::now() >= end) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &raw, 0);
            pid_ = -1;
            return -1;
        }
    }
}

// A child that ignores SIGTERM is killed by Wait at the deadline, giving -1.
int ChildProcess::Stop(std::chrono::milliseconds deadline) {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
    }
    return Wait(deadline);
}

RunResult Run(const std::vector<std::string>& args, const ChildProcess::Environment& env,
              std::chrono::milliseconds deadline) {
    ChildProcess child(args, env);
    RunResult result;
    result.status = child.Wait(deadline);
    result.output = child.output();
    return result;
}

} // namespace testsupport
