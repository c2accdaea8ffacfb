/*
 * Runs the command line parser on argument lists and checks the options it returns, their
 * defaults, and that a malformed line gives no options but an error text.
 */
#include "engine/sdl/LaunchOptions.h"

#include <gtest/gtest.h>

namespace {

using engine::sdl::LaunchOptions;

std::optional<LaunchOptions> Parse(std::vector<const char*> args, std::string* error) {
    // The first argument is by convention the program's name, so one is put in front and the tests
    // list only real options.
    args.insert(args.begin(), "poptower");
    return LaunchOptions::Parse(static_cast<int>(args.size()), args.data(), error);
}

TEST(LaunchOptions, ReadsTheFrontEndsOptionsAndPassesSettingsOn) {
    std::string error;
    auto o = Parse({"--offscreen", "--frames", "12", "--screenshot", "a.png", "--scene", "Gallery",
                    "--size", "720x1280", "--settings", "s.json", "--data-dir", "/tmp/x", "--mute",
                    "--verbose"},
                   &error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->offscreen);
    EXPECT_EQ(o->frames, 12);
    EXPECT_EQ(o->screenshot, "a.png");
    EXPECT_EQ(o->scene, "Gallery");
    EXPECT_EQ(o->width, 720);
    EXPECT_EQ(o->height, 1280);
    EXPECT_EQ(o->dataDir, "/tmp/x");
    EXPECT_TRUE(o->mute);
    EXPECT_TRUE(o->verbose);
    // The front end does not use this option itself; the name and its value are handed on
    // together, in order.
    EXPECT_EQ(o->passThrough, (std::vector<std::string>{"--settings", "s.json"}));

    auto defaults = Parse({}, &error);
    ASSERT_TRUE(defaults);
    EXPECT_FALSE(defaults->offscreen);
    EXPECT_FALSE(defaults->verbose) << "stderr shows only warnings and errors";
    EXPECT_EQ(defaults->frames, -1) << "a window runs until the player quits";
    auto offscreen = Parse({"--offscreen"}, &error);
    EXPECT_EQ(offscreen->frames, LaunchOptions::kDefaultOffscreenFrames);
}

TEST(LaunchOptions, RejectsMalformedCommandLines) {
    // Numbers must be positive and used up to the last character, so "12x" fails. A size needs
    // both sides, and 10x10 is refused although it is well formed. An option that is only passed
    // on still needs its value.
    const std::vector<std::vector<const char*>> bad = {
        {"--frames"},     {"--frames", "0"}, {"--frames", "12x"}, {"--frames", "-3"},
        {"--screenshot"}, {"--scene", ""},   {"--size", "720"},   {"--size", "10x10"},
        {"--wat"},        {"--settings"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(Parse(args, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

} // namespace
