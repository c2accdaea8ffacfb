/*
 * Starts a program as a child process, sends its output to files, and waits for it, stops it or
 * looks for a line it prints. The waiting calls share status_, which is set once the child has
 * been reaped and keeps later calls from using its pid again. Files are used instead of pipes, so
 * a child that prints a lot does not block on a full pipe.
 */
#include "GameProcess.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace apptest {

namespace {

std::vector<std::string> ChildEnvironment(const Launch& launch) {
    std::map<std::string, std::optional<std::string>> changes = launch.env;
    // emplace leaves an existing key alone, so the display variables are dropped unless launch.env
    // sets them itself. An entry without a value means the variable is removed.
    changes.emplace("DISPLAY", std::nullopt);
    changes.emplace("WAYLAND_DISPLAY", std::nullopt);
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (!changes.count(name))
            out.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value)
            out.push_back(name + "=" + *value);
    return out;
}

// A normal exit keeps its code and death by a signal gives 128 plus its number, as in a shell:
// SIGKILL, 9, becomes 137.
int Decode(int raw) {
    if (WIFEXITED(raw))
        return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw))
        return 128 + WTERMSIG(raw);
    return -1;
}

} // namespace

Child::Child(const Launch& launch, const std::filesystem::path& outputFolder) {
    static std::atomic<int> counter{0};
    // The counter gives each child of this process its own file names, so several can share one
    // output folder.
    const std::string stem = "child" + std::to_string(++counter);
    out_ = outputFolder / (stem + ".out");
    err_ = outputFolder / (stem + ".err");
    // Everything the child needs is made before the fork: it only redirects and execs.
    std::vector<std::string> env = ChildEnvironment(launch);
    std::vector<char*> argv, envp;
    // argv and envp hold pointers into launch.args and env, so those strings must stay unchanged
    // until the fork. execve needs the closing null in both arrays.
    for (const auto& a : launch.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // O_CLOEXEC closes these descriptors at the exec, while the copies dup2 makes on 0, 1 and 2 do
    // not inherit the flag and stay open.
    const int outFd = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int errFd = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const std::string cwd = launch.cwd.string();
    pid_ = ::fork();
    // The child leaves with 126 when it cannot enter the folder and 127 when the exec fails. _exit
    // skips the exit handlers and stdio buffers copied from the parent.
    if (pid_ == 0) {
        ::dup2(nullFd, 0);
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(outFd);
    ::close(errFd);
    ::close(nullFd);
}

Child::~Child() {
    Kill();
}

void Child::Kill() {
    // Once the child is reaped its pid may belong to another process, so no signal is sent after
    // status_ is set.
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
        status_ = Decode(raw);
    }
}

Outcome Child::Wait(std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (pid_ > 0 && !status_) {
        int raw = 0;
        const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            status_ = Decode(raw);
            break;
        }
        if (std::chrono::steady_clock::now() > end) {
            Kill();
            // Replaces the 137 that Kill recorded, so a timeout does not look like a child that
            // died from a signal.
            status_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {status_.value_or(-1), ReadFile(out_), ReadFile(err_)};
}

std::string Child::WaitForOutput(const std::string& needle, std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Read from the start in each round, so a line printed before this call is found as well.
        std::istringstream lines(ReadFile(out_));
        for (std::string line; std::getline(lines, line);) {
            if (line.find(needle) != std::string::npos) {
                return line;
            }
        }
        int raw = 0;
        if (!status_ && pid_ > 0 && ::waitpid(pid_, &raw, WNOHANG) == pid_) {
            // Kept for a later Wait, which then returns at once instead of waiting on a pid
            // already reaped.
            status_ = Decode(raw);
        }
        if (status_ || pid_ <= 0 || std::chrono::steady_clock::now() >= end) {
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Asks with SIGTERM first; a child still running when the timeout passes is killed by Wait and
// reported as -1.
Outcome Child::Stop(std::chrono::seconds timeout) {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGTERM);
    }
    return Wait(timeout);
}

Outcome Run(const Launch& launch, const std::filesystem::path& outputFolder) {
    Child child(launch, outputFolder);
    return child.Wait();
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    // The port in addr is still 0, which asks the kernel to pick a free one; getsockname then
    // tells which. A failure of either call gives 0.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0;
    ::close(fd);
    return bound ? ntohs(addr.sin_port) : 0;
}

} // namespace apptest
