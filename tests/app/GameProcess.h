#pragma once
// Starts the real programs (the game binary, play.sh) as child processes with their output in
// files, for what only shows between processes or on the command line.
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace apptest {

struct Outcome {
    int status = -1; // exit status; 128 + signal when killed; -1 when it never ended
    std::string out, err;
};

struct Launch {
    std::vector<std::string> args; // args[0] is the program
    // Variables to set (a value) or remove (nullopt) in the child; DISPLAY and
    // WAYLAND_DISPLAY are always removed, so nothing ever opens a window.
    std::map<std::string, std::optional<std::string>> env;
    std::filesystem::path cwd; // empty: the test's own
};

// A started child. The destructor kills it if it still runs.
class Child {
public:
    Child(const Launch& launch, const std::filesystem::path& outputFolder);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // Waits until a line of its standard output holds `needle`: that line, or empty when the
    // time-out passed or the child ended first.
    std::string WaitForOutput(const std::string& needle, std::chrono::seconds timeout);
    // SIGTERM, then Wait.
    Outcome Stop(std::chrono::seconds timeout = std::chrono::seconds(30));
    // Waits for the end (-1 status after the time-out) and reads what it wrote.
    Outcome Wait(std::chrono::seconds timeout = std::chrono::seconds(180));
    void Kill();

private:
    pid_t pid_ = -1;
    std::filesystem::path out_, err_;
    std::optional<int> status_;
};

// Starts and waits.
Outcome Run(const Launch& launch, const std::filesystem::path& outputFolder);

std::string ReadFile(const std::filesystem::path& file);
// A loopback port nobody listens on right now (for a program that cannot be told to pick one).
int FreePort();
void WriteFile(const std::filesystem::path& file, const std::string& text);

} // namespace apptest
