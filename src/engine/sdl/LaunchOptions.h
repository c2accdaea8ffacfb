#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine::sdl {

// The game's command line as the front end reads it. Options it does not own ("--settings
// FILE") are passed through to the settings loader.
struct LaunchOptions {
    bool offscreen = false;
    int frames = -1;        // frames to run; -1: until the player quits
    std::string screenshot; // PNG written after the last frame
    std::string scene;      // start in this registered scene
    std::string dataDir;    // the player's data folder
    int width = 540, height = 960;
    bool mute = false;
    bool help = false;
    bool verbose = false; // every log line on stderr, not only warnings and errors
    std::vector<std::string> passThrough;

    // Null with a message on a malformed command line.
    static std::optional<LaunchOptions> Parse(int argc, const char* const* argv,
                                              std::string* error);
    static std::string Usage(const std::string& program);

    // Frames an offscreen run renders when none are asked for.
    static constexpr int kDefaultOffscreenFrames = 60;
};

} // namespace engine::sdl
