/*
 * Reads argv from left to right into a LaunchOptions that starts from the struct's defaults, and
 * gives up at the first malformed argument. Options with a value take the next argument through
 * one shared lambda. A repeated option overwrites the earlier one, while settings arguments pile
 * up in passThrough in the order given. The offscreen frame count is settled after the loop
 * because it depends on two options.
 */
#include "engine/sdl/LaunchOptions.h"

#include <charconv>
#include <string_view>

namespace engine::sdl {
namespace {

// Succeeds when the whole text is a number within lo..hi. "12a", an empty text, "+5" and a number
// too big for int all fail, and out then keeps its value.
bool ParseInt(std::string_view text, int lo, int hi, int& out) {
    int v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size() || v < lo || v > hi) {
        return false;
    }
    out = v;
    return true;
}

// Returns false so that a caller can report and fail in one statement. A null error drops the
// message.
bool Fail(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
    return false;
}

} // namespace

std::optional<LaunchOptions> LaunchOptions::Parse(int argc, const char* const* argv,
                                                  std::string* error) {
    LaunchOptions o;
    bool framesGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Moves i onto the value, and the loop's own ++i then steps past it. An empty argument
        // counts as a missing value.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
                return Fail(error, std::string(arg) + " needs a value");
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--offscreen") {
            o.offscreen = true;
        } else if (arg == "--mute") {
            o.mute = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a malformed option later on the line still fails the
            // whole parse.
            o.help = true;
        } else if (arg == "--verbose" || arg == "-v") {
            o.verbose = true;
        } else if (arg == "--frames") {
            if (!value(v)) {
                return std::nullopt;
            }
            // The lower bound of 1 keeps 0 and the "until the player quits" value of -1 from being
            // given by hand.
            if (!ParseInt(v, 1, 100000000, o.frames)) {
                Fail(error,
                     "--frames needs a positive whole number, not \"" + std::string(v) + "\"");
                return std::nullopt;
            }
            framesGiven = true;
        } else if (arg == "--screenshot") {
            if (!value(v)) {
                return std::nullopt;
            }
            o.screenshot = v;
        } else if (arg == "--scene") {
            if (!value(v)) {
                return std::nullopt;
            }
            o.scene = v;
        } else if (arg == "--data-dir") {
            if (!value(v)) {
                return std::nullopt;
            }
            o.dataDir = v;
        } else if (arg == "--size") {
            if (!value(v)) {
                return std::nullopt;
            }
            const auto x = v.find('x');
            // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" fails because
            // "960x2" is not a whole number. The npos test comes first since the substr calls rely
            // on a found x.
            if (x == std::string_view::npos || !ParseInt(v.substr(0, x), 90, 8192, o.width) ||
                !ParseInt(v.substr(x + 1), 160, 8192, o.height)) {
                Fail(error,
                     "--size needs WIDTHxHEIGHT (at least 90x160), not \"" + std::string(v) + "\"");
                return std::nullopt;
            }
        } else if (arg == "--settings") {
            if (!value(v)) {
                return std::nullopt;
            }
            // The two-argument form stays two entries and the "=" form one, so the loader sees
            // them as they were typed.
            o.passThrough.emplace_back(arg);
            o.passThrough.emplace_back(v);
        } else if (arg.starts_with("--settings=")) {
            o.passThrough.emplace_back(arg);
        } else {
            Fail(error, "unknown option \"" + std::string(arg) + "\" (see --help)");
            return std::nullopt;
        }
    }
    // Decided here so that "--offscreen --frames 5" and "--frames 5 --offscreen" both run 5
    // frames.
    if (o.offscreen && !framesGiven) {
        o.frames = kDefaultOffscreenFrames;
    }
    return o;
}

// The defaults in this text are literals and must change together with kDefaultOffscreenFrames and
// the width and height in the struct.
std::string LaunchOptions::Usage(const std::string& program) {
    return "Usage: " + program +
           " [options]\n"
           "  --scene NAME         start in the registered scene NAME\n"
           "  --offscreen          render without a display (software renderer, no sound)\n"
           "  --frames N           run N frames, then quit (offscreen default: 60)\n"
           "  --screenshot FILE    write the last frame as a PNG\n"
           "  --size WxH           window size (default 540x960; the game keeps 9:16)\n"
           "  --data-dir DIR       the player's data folder\n"
           "  --settings FILE      settings overriding data/settings.json\n"
           "  --mute               no sound\n"
           "  --verbose, -v        every log line on stderr (default: warnings and errors)\n"
           "  --help, -h           this text\n"
           "Mouse: press, drag and release as a finger; wheel or Ctrl+drag to pinch.\n"
           "Escape (or Backspace outside a text field) is the back key.\n";
}

} // namespace engine::sdl
