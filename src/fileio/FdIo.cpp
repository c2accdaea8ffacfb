#include "fileio/FdIo.h"

#include <cerrno>
#include <unistd.h>

namespace fileio {

namespace {

// Repeats one read or write call on the rest of the buffer until it is all done.
template <class Byte, class Call> bool Whole(int fd, Byte* buffer, std::size_t size, Call call) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = call(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool ReadAll(int fd, unsigned char* out, std::size_t size) {
    return Whole(fd, out, size,
                 [](int f, unsigned char* p, std::size_t n) { return ::read(f, p, n); });
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    return Whole(fd, data, size,
                 [](int f, const unsigned char* p, std::size_t n) { return ::write(f, p, n); });
}

} // namespace fileio
