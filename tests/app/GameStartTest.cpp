// The game binary as a player starts it: one game per data folder, a plain error screen and a
// failure status for broken sheets and a store that cannot be opened, quiet stderr, --help.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <unistd.h>

#include "GameProcess.h"
#include "app/FolderLock.h"
#include "engine/sdl/ErrorScreen.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using apptest::Launch;
using apptest::Outcome;
using apptest::ReadFile;
using apptest::WriteFile;

namespace {

// Exit statuses the tests expect from the game. They differ from one another, so a start that
// fails for the wrong reason fails the test, and none equals the -1 of a time-out or the 128 +
// signal of a killed child.
constexpr int kBadCommandLine = 2;
constexpr int kStoreFailure = 3;
constexpr int kBrokenSheet = 4;
constexpr int kFolderInUse = 5;

// Each file with its size and change time, to show that a start left a folder alone.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> Snapshot(const fs::path& dir) {
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        // A folder counts as size 0 because file_size is not meant for folders. Its change time is
        // still kept, so adding or removing an entry in a subfolder shows as well.
        const auto size = e.is_regular_file() ? e.file_size() : 0;
        out[fs::relative(e.path(), dir).string()] = {size, e.last_write_time()};
    }
    return out;
}

// The colour of one pixel of a PNG, as 0xRRGGBB.
std::uint32_t PixelOf(const fs::path& png, int x, int y) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    // A real result has its top byte masked off, so this value equals no colour. A missing or
    // unreadable screenshot therefore fails a comparison that expects the error background.
    if (!loaded)
        return 0xFFFFFFFF;
    // The PNG may load in another pixel layout; after the conversion each pixel is exactly one
    // 32-bit value. The pitch is the row length in bytes, so pitch / 4 is the step between rows:
    // with a pitch of 2560, pixel (5, 5) is at 5 * 640 + 5 = 3205.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    const std::uint32_t argb =
        static_cast<const std::uint32_t*>(rgba->pixels)[y * rgba->pitch / 4 + x];
    SDL_FreeSurface(rgba);
    return argb & 0xFFFFFF;
}

std::uint32_t ErrorBackground() {
    const engine::Color c = engine::sdl::kErrorScreenBackground;
    // Adding 0.5 before the cut rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The
    // result is packed as PixelOf returns it, so the two compare directly.
    auto byte = [](float v) { return static_cast<std::uint32_t>(v * 255.0f + 0.5f); };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    // The search goes on one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Gives each test a temporary folder with its own copy of the sheets, so damage done to them never
// reaches the source tree. The data folder `home` is only named here, not created; the help test
// relies on that.
class GameStart : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(fs::path(POPTOWER_SOURCE_DIR) / "data", sheets, fs::copy_options::recursive);
    }

    // The game offscreen for a few frames on this test's data folder and sheets.
    Launch Game(std::vector<std::string> extra = {}, int frames = 3) const {
        Launch launch;
        launch.args = {POPTOWER_GAME_BIN,      "--offscreen", "--mute",     "--frames",
                       std::to_string(frames), "--data-dir",  home.string()};
        // Extra arguments follow the standard ones, so a test can add options but still runs
        // offscreen, muted and on its own data folder.
        launch.args.insert(launch.args.end(), extra.begin(), extra.end());
        launch.env["POPTOWER_DATA_DIR"] = sheets.string();
        // A value inherited from the shell that runs the tests is removed, and HOME points into
        // the temporary folder, so the user's own settings and files play no part.
        launch.env["POPTOWER_HOME"] = std::nullopt;
        launch.env["HOME"] = (tmp.path() / "user").string();
        return launch;
    }
    // Hides apptest::Run inside the fixture. The child's output files go beside `home`, not into
    // it, so they do not show in a Snapshot of the data folder.
    Outcome Run(const Launch& launch) const { return apptest::Run(launch, tmp.path()); }

    // Must stay the first member: the paths below are built from it, and members are initialised
    // in the order of declaration.
    testsupport::TempDir tmp;
    fs::path home = tmp.path() / "home";
    fs::path sheets = tmp.path() / "data";
    fs::path shot = tmp.path() / "shot.png";
};

TEST_F(GameStart, SoundDataStartsQuietlyAndLogsToTheDataFolder) {
    const Outcome run = Run(Game({"--screenshot", shot.string()}, 30));
    ASSERT_EQ(run.status, 0) << run.err;
    // Only warnings and errors reach stderr, and a sound start has neither.
    EXPECT_EQ(run.err, "");
    // Read before the next start, which moves this log to poptower.log.1; the text is compared
    // with that file at the end.
    const std::string log = ReadFile(home / "poptower.log");
    EXPECT_NE(log.find("data folder " + home.string()), std::string::npos) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    EXPECT_NE(PixelOf(shot, 5, 5), ErrorBackground());

    // --verbose brings the debug lines back to stderr; the previous run's log is kept once.
    const Outcome verbose = Run(Game({"--verbose"}, 30));
    ASSERT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_NE(verbose.err.find("data folder " + home.string()), std::string::npos) << verbose.err;
    EXPECT_EQ(ReadFile(home / "poptower.log.1"), log);
}

// One way to break the sheets. `apply` gets a folder with an intact copy and may change it freely;
// `name` only labels the case in a failure message.
struct Damage {
    const char* name;
    std::function<void(const fs::path& sheets)> apply;
    const char* named; // what stderr and the screen must name
};

// The edit works on the row array inside the parsed sheet, so its changes are in what is written
// back. The ordered JSON type keeps the keys in their file order, leaving the rest of the sheet as
// it was.
void EditRows(const fs::path& file, const std::function<void(nlohmann::ordered_json&)>& edit) {
    auto sheet = nlohmann::ordered_json::parse(ReadFile(file));
    edit(sheet["dataArray"]);
    WriteFile(file, sheet.dump());
}

TEST_F(GameStart, ABrokenSheetStopsTheBootNamingFileAndRow) {
    const Damage cases[] = {
        {"item sheet missing", [](const fs::path& d) { fs::remove(d / "ItemData.json"); },
         "ItemData.json"},
        {"item row with a text size",
         [](const fs::path& d) {
             EditRows(d / "ItemData.json", [](auto& rows) { rows[2]["sizex"] = "big"; });
         },
         "ItemData.json: dataArray[2]"},
        {"achievement sheet cut short",
         [](const fs::path& d) {
             // Half of the text is no longer complete JSON. No row can be blamed for that, so this
             // case expects just the file name.
             const std::string text = ReadFile(d / "AchievementSheet.json");
             WriteFile(d / "AchievementSheet.json", text.substr(0, text.size() / 2));
         },
         "AchievementSheet.json"},
        {"localisation sheet missing",
         [](const fs::path& d) { fs::remove(d / "LocalizationSheet.json"); },
         "LocalizationSheet.json"},
        {"localisation row without a key",
         [](const fs::path& d) {
             EditRows(d / "LocalizationSheet.json", [](auto& rows) { rows[5].erase("key"); });
         },
         "LocalizationSheet.json: dataArray[5]"},
    };
    const std::string pristine = (tmp.path() / "pristine").string();
    // Each case starts again from this untouched copy; otherwise the damage of an earlier case
    // would stop the boot first and the wrong file would be named.
    fs::copy(sheets, pristine, fs::copy_options::recursive);
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.name);
        fs::remove_all(sheets);
        fs::copy(pristine, sheets, fs::copy_options::recursive);
        // Without this, a run that wrote no screenshot would be judged by the error screen of the
        // case before.
        fs::remove(shot);
        damage.apply(sheets);

        const Outcome run = Run(Game({"--screenshot", shot.string()}));
        EXPECT_EQ(run.status, kBrokenSheet) << run.err;
        EXPECT_NE(run.err.find(damage.named), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("not starting"), std::string::npos) << run.err;
        EXPECT_EQ(PixelOf(shot, 5, 5), ErrorBackground());
    }
}

TEST_F(GameStart, AStoreThatCannotBeOpenedSaysWhichFileAndWhatToDo) {
    // A first start makes the store; then one of its files is damaged or replaced.
    ASSERT_EQ(Run(Game()).status, 0);
    for (const char* file : {"user.db", "auth.db"}) {
        SCOPED_TRACE(file);
        const fs::path store = home / "server";
        // The store is made afresh for each file, or the damaged user.db of the first round would
        // still be there when auth.db is tested.
        fs::remove_all(store);
        ASSERT_EQ(Run(Game()).status, 0);
        // SQLite keeps recent changes in these side files. They go too, so nothing of the old
        // database is left beside the replaced one; removing a file that does not exist is no
        // error.
        for (const char* suffix : {"-wal", "-shm"})
            fs::remove(store / (std::string(file) + suffix));
        // The text lacks the header of an SQLite file. It must not be empty, since SQLite takes an
        // empty file for a new database.
        WriteFile(store / file, std::string(4096, 'x'));
        fs::remove(shot);

        const Outcome run = Run(Game({"--screenshot", shot.string()}));
        EXPECT_EQ(run.status, kStoreFailure) << run.err;
        EXPECT_NE(run.err.find((store / file).string()), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("move the whole folder aside"), std::string::npos) << run.err;
        EXPECT_EQ(PixelOf(shot, 5, 5), ErrorBackground());
    }
}

TEST_F(GameStart, ASecondStartOnAHeldFolderTouchesNothing) {
    ASSERT_EQ(Run(Game()).status, 0);
    // The test process holds the lock itself, which is why the message must name getpid(). `held`
    // has to live until the game has run, and it is taken before the snapshot so that the lock
    // file is part of both snapshots.
    auto held = FolderLock::Acquire(home, "poptower.lock");
    ASSERT_TRUE(held.lock);
    const auto before = Snapshot(home);

    const Outcome run = Run(Game({"--screenshot", shot.string()}));
    EXPECT_EQ(run.status, kFolderInUse);
    EXPECT_NE(run.err.find("already running with this data folder"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(home.string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("process " + std::to_string(::getpid())), std::string::npos) << run.err;
    EXPECT_EQ(Snapshot(home), before);
    EXPECT_EQ(PixelOf(shot, 5, 5), ErrorBackground());
}

TEST_F(GameStart, OneGamePerDataFolderUntilItEnds) {
    // So many frames that the game does not end by itself during the test; the destructor of Child
    // kills it if an assertion leaves early.
    apptest::Child first(Game({}, 100000000), tmp.path());
    // The first game has its lock once it logs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadFile(home / "poptower.log").find("data folder") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

    const Outcome second = Run(Game());
    EXPECT_EQ(second.status, kFolderInUse) << second.err;
    EXPECT_NE(second.err.find("process " + std::to_string(first.pid())), std::string::npos)
        << second.err;

    // The system drops the lock with its holder, however it ended.
    first.Kill();
    const Outcome third = Run(Game());
    EXPECT_EQ(third.status, 0) << third.err;
}

TEST_F(GameStart, HelpNamesScenesSettingsAndTheDataFolder) {
    // The option comes after --data-dir, so the help text can show the folder this very command
    // line would use.
    const Outcome help = Run(Game({"--help"}));
    ASSERT_EQ(help.status, 0) << help.err;
    for (const char* part :
         {"Boot", "LogIn", "Lobby", "OnceGame", "Gallery", "--verbose", "backend.url",
          "POPTOWER_SETTING_BACKEND_URL", "POPTOWER_SETTING_MARKETING_GAMEID", "POPTOWER_HOME",
          "POPTOWER_DATA_DIR", "LANG"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    EXPECT_NE(help.out.find(home.string()), std::string::npos);
    EXPECT_FALSE(fs::exists(home)) << "asking for help made the data folder";

    const Outcome unknown = Run(Game({"--scene", "Lobbby"}));
    EXPECT_EQ(unknown.status, kBadCommandLine);
    EXPECT_NE(unknown.err.find("Boot, LogIn, Lobby, OnceGame"), std::string::npos) << unknown.err;
    // Exactly one line break: the whole answer is one line, with no log lines around it.
    EXPECT_EQ(Count(unknown.err, "\n"), 1) << unknown.err;
}

} // namespace
