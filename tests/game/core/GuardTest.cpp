/*
 * Checks that ERR_RETURN_IF logs one error and leaves the enclosing function when its condition is
 * true, and does nothing when it is false. The fixture empties the captured log before each test,
 * so the error counts are exact.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Debug.h"
#include "game/core/Guard.h"

namespace {

struct Shelf {
    const int* item = nullptr;
    int reads = 0;

    // The guard in Read stands two lines below this one. Inserting a line between them makes this
    // number, and the log text expected from it, wrong.
    static constexpr int kReadGuardLine = __LINE__ + 2;
    int Read() {
        ERR_RETURN_IF(!item, "nothing on the shelf", -1);
        ++reads;
        return *item;
    }
    void Touch() {
        ERR_RETURN_IF(!item, "nothing to touch");
        ++reads;
    }
};

class GuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEchoToStderr(false);
        Debug::ClearCaptured();
    }
    void TearDown() override { Debug::SetEchoToStderr(true); }
};

TEST_F(GuardTest, AFailedGuardLogsItsCallerAndReturns) {
    Shelf shelf;
    EXPECT_EQ(shelf.Read(), -1);
    shelf.Touch();
    EXPECT_EQ(shelf.reads, 0);

    const auto errors = Debug::CapturedTexts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    // The caller without its return type and parameters, the message, the condition and the
    // guard's own line.
    const std::string readLine = std::to_string(Shelf::kReadGuardLine);
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(errors[0].rfind("{anonymous}::Shelf::Read: nothing on the shelf (!item, ", 0), 0u)
        << errors[0];
    EXPECT_NE(errors[0].find("GuardTest.cpp:" + readLine + ")"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[1].rfind("{anonymous}::Shelf::Touch: nothing to touch (!item, ", 0), 0u)
        << errors[1];
}

TEST_F(GuardTest, AGuardThatHoldsLogsNothing) {
    const int seven = 7;
    Shelf shelf{&seven};
    EXPECT_EQ(shelf.Read(), 7);
    shelf.Touch();
    EXPECT_EQ(shelf.reads, 2);
    EXPECT_TRUE(Debug::Captured().empty());
}

// The guard is one statement, so it sits under an unbraced if/else as any other.
TEST_F(GuardTest, TheGuardIsOneStatement) {
    auto pick = [](bool check, const int* p) -> int {
        // A macro that expanded to a bare if would take the else below for itself or fail to
        // build.
        if (check)
            ERR_RETURN_IF(!p, "no value", 0);
        else
            return -2;
        return *p;
    };
    const int one = 1;
    EXPECT_EQ(pick(true, &one), 1);
    EXPECT_EQ(pick(true, nullptr), 0);
    EXPECT_EQ(pick(false, nullptr), -2);
}

} // namespace
