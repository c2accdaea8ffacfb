/*
 * Takes an exclusive, non-blocking flock on a file and hands it back as an object whose lifetime
 * is the lock. The kernel lock alone decides who owns the folder. The process id, written only
 * after locking, merely lets a refused attempt name the holder.
 */
#include "app/FolderLock.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Signal 0 only tests whether the process exists. Only ESRCH counts as gone, so a process that may
// not be signalled is still reported.
long ReadHolder(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    long pid = 0;
    if (n > 0)
        std::from_chars(text, text + n, pid);
    // A holder that never wrote its id leaves the last writer's, which may be long gone.
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
        return 0;
    return pid;
}

// Truncates first: "98" written over "12345" would otherwise leave stray digits behind.
void WriteHolder(int fd) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, pid.data(), pid.size(), 0);
}

} // namespace

FolderLock::Result FolderLock::Acquire(const std::filesystem::path& folder,
                                       std::string_view fileName) {
    Result result;
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            result.error = "cannot make the folder " + folder.string() + ": " + ec.message();
            return result;
        }
        ::chmod(folder.c_str(), S_IRWXU); // a player's records are their own
    }
    const std::filesystem::path file = folder / fileName;
    // Close-on-exec matters because an inherited descriptor would keep the lock held in a child
    // program. The file is not truncated, so the holder's id survives.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        result.error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return result;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        if (cause == EWOULDBLOCK) {
            result.busy = true;
            result.holder = ReadHolder(fd);
        } else {
            result.error = "cannot lock " + file.string() + ": " + std::strerror(cause);
        }
        ::close(fd);
        return result;
    }
    WriteHolder(fd);
    result.lock.reset(new FolderLock(fd, file));
    return result;
}

FolderLock::~FolderLock() {
    ::close(fd_); // drops the lock; the file stays, so a waiting start touches nothing new
}
