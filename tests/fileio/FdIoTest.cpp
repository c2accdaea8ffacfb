/*
 * Checks that WriteAll and ReadAll move the whole buffer or report failure, over a pipe and over a
 * small temporary file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <numeric>
#include <thread>
#include <vector>

#include "fileio/FdIo.h"
#include "support/TempDir.h"

namespace {

// More than a pipe holds, so both sides see short calls and must carry on.
TEST(FdIo, ABufferLargerThanAPipeCrossesWhole) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::vector<unsigned char> sent(256 * 1024);
    // The byte value wraps after 255, so the pattern repeats every 256 bytes.
    std::iota(sent.begin(), sent.end(), 0);
    bool written = false;
    // A full pipe blocks its writer, so writing everything before reading on the same thread would
    // hang.
    std::thread writer([&] {
        written = fileio::WriteAll(fds[1], sent.data(), sent.size());
        ::close(fds[1]);
    });
    std::vector<unsigned char> got(sent.size());
    const bool read = fileio::ReadAll(fds[0], got.data(), got.size());
    // The join also makes it valid to read written, which the other thread sets.
    writer.join();
    ::close(fds[0]);
    EXPECT_TRUE(written);
    EXPECT_TRUE(read);
    EXPECT_EQ(got, sent);
}

TEST(FdIo, AFileThatEndsFirstOrABadDescriptorFails) {
    testsupport::TempDir dir;
    const auto path = dir.path() / "key";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(fileio::WriteAll(fd, data, sizeof data));
    ::close(fd);

    unsigned char out[16] = {};
    fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(fileio::ReadAll(fd, out, 8));
    EXPECT_EQ(out[7], 8);
    // The first read used up all 8 bytes, so even one more must fail.
    EXPECT_FALSE(fileio::ReadAll(fd, out, 1)) << "at the end";
    EXPECT_FALSE(fileio::WriteAll(fd, data, sizeof data)) << "opened for reading";
    ::close(fd);

    // Opening again puts the offset back to 0: 8 bytes are there and 16 are asked for.
    fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(fileio::ReadAll(fd, out, sizeof out)) << "shorter than asked";
    ::close(fd);

    EXPECT_FALSE(fileio::ReadAll(-1, out, 1));
    EXPECT_FALSE(fileio::WriteAll(-1, data, 1));
}

} // namespace
