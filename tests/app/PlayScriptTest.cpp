// play.sh around a stand-in build: its own logic (display check, where the game runs from,
// what reaches stdout), without building the release preset inside a test.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameProcess.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using apptest::Launch;
using apptest::Outcome;
using apptest::WriteFile;

namespace {

void Executable(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    WriteFile(file, text);
    fs::permissions(file, fs::perms::owner_all);
}

class PlayScript : public ::testing::Test {
protected:
    void SetUp() override {
        // A checkout whose dependencies are present and whose build is done: the stand-in
        // game prints where it runs and what it was given.
        fs::create_directories(caller);
        fs::create_directories(repo);
        fs::copy_file(POPTOWER_PLAY_SH, repo / "play.sh");
        fs::permissions(repo / "play.sh", fs::perms::owner_all);
        Executable(repo / "scripts/deps.sh", "#!/bin/sh\necho deps checked\n");
        Executable(tools / "cmake", "#!/bin/sh\necho cmake \"$@\"\n");
        Executable(repo / "build/release/src/app/poptower",
                   "#!/bin/sh\necho \"cwd=$(pwd)\"\nfor a in \"$@\"; do echo \"$a\"; done\n");
    }

    Outcome Play(std::vector<std::string> args) const {
        Launch launch;
        launch.args = {"/bin/bash", (repo / "play.sh").string()};
        launch.args.insert(launch.args.end(), args.begin(), args.end());
        launch.env["PATH"] = tools.string() + ":/usr/bin:/bin";
        launch.cwd = caller;
        return apptest::Run(launch, tmp.path());
    }

    testsupport::TempDir tmp;
    fs::path repo = tmp.path() / "repo";
    fs::path tools = tmp.path() / "tools";
    fs::path caller = tmp.path() / "caller";
};

TEST_F(PlayScript, HelpNeedsNoDisplayAndOnlyTheGameWritesStdout) {
    const Outcome help = Play({"--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.out, "cwd=" + caller.string() + "\n--help\n");
    EXPECT_NE(help.err.find("cmake --build --preset release"), std::string::npos) << help.err;
}

TEST_F(PlayScript, TheGameRunsFromTheCallersFolderWithItsArgumentsAsGiven) {
    const Outcome run = Play({"--offscreen", "--screenshot", "shots/a.png", "--data-dir", "home"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "cwd=" + caller.string() +
                           "\n--offscreen\n--screenshot\nshots/a.png\n--data-dir\nhome\n");
}

TEST_F(PlayScript, WithoutADisplayAWindowedStartSaysHowToRunOffscreen) {
    const Outcome run = Play({});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("--offscreen"), std::string::npos) << run.err;
}

} // namespace
