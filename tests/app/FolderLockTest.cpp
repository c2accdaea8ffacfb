/*
 * Checks what FolderLock::Acquire returns when the lock is free, when it is held and when its
 * folder cannot be made. Lock, busy and error are read together because a missing lock alone does
 * not say which refusal it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "GameProcess.h"
#include "app/FolderLock.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

TEST(FolderLock, OneHolderAtATimeAndTheBusyOneLearnsWho) {
    testsupport::TempDir tmp;
    const fs::path folder = tmp.path() / "a" / "b";
    auto first = FolderLock::Acquire(folder, "x.lock");
    ASSERT_TRUE(first.lock) << first.error;
    struct stat made {};
    ASSERT_EQ(::stat(folder.c_str(), &made), 0);
    // Acquire had to create this folder, so the mode is its own doing: access for the owner alone.
    EXPECT_EQ(made.st_mode & 0777, 0700u);
    EXPECT_EQ(apptest::ReadFile(folder / "x.lock"), std::to_string(::getpid()) + "\n");

    // Another open of the same file is another holder, even in this process.
    auto second = FolderLock::Acquire(folder, "x.lock");
    EXPECT_FALSE(second.lock);
    EXPECT_TRUE(second.busy);
    EXPECT_EQ(second.holder, ::getpid());
    EXPECT_EQ(second.error, "");

    first.lock.reset();
    auto third = FolderLock::Acquire(folder, "x.lock");
    EXPECT_TRUE(third.lock);
}

TEST(FolderLock, AFolderThatCannotBeMadeIsAnErrorNotBusy) {
    testsupport::TempDir tmp;
    // A regular file stands where a parent folder is needed, so creating "sub" fails whatever the
    // user's permissions.
    apptest::WriteFile(tmp.path() / "file", "x");
    auto taken = FolderLock::Acquire(tmp.path() / "file" / "sub", "x.lock");
    EXPECT_FALSE(taken.lock);
    EXPECT_FALSE(taken.busy);
    EXPECT_NE(taken.error.find((tmp.path() / "file" / "sub").string()), std::string::npos)
        << taken.error;
}
