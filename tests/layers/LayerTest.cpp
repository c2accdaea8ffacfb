/*
 * Runs the layer check on the real tree, where no problem and no finding is allowed, and on small
 * trees in a temporary folder, where the expected messages are known word for word. The first part
 * holds the project to its layers; the second shows that the check notices when a layer is broken.
 * In the fixture, WriteBuild lays down the CMake lists and a README table, the tests add sources
 * or altered rows, and ReadLayers and CheckIncludes read it all back from disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layers/LayerTable.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += "  " + l + "\n";
    return out;
}

TEST(Layers, TheReadmeTableAgreesWithTheBuild) {
    const layers::Table table = layers::ReadLayers(POPTOWER_SOURCE_DIR);
    EXPECT_TRUE(table.problems.empty()) << Lines(table.problems);
    // The table was read at all: the game's layers and the platform's are there.
    for (const char* lib : {"game_core", "game_player", "game_scenes", "engine", "engine_sdl",
                            "services_cloud", "server", "app"})
        EXPECT_TRUE(table.libraries.count(lib)) << lib;
    // The records folder lies inside game/tower, so this pair holds only if Owner lets the longest
    // folder win.
    EXPECT_EQ(table.Owner("game/tower/records/TowerData.h"), "game_tower_records");
    EXPECT_EQ(table.Owner("game/tower/TowerUpdates.h"), "game_tower");
    EXPECT_EQ(table.Owner("engine/sdl/Frontend.h"), "engine_sdl");
}

TEST(Layers, EveryIncludeInSrcStaysInItsLayerOrBelow) {
    const layers::Table table = layers::ReadLayers(POPTOWER_SOURCE_DIR);
    // Problems of the table itself are left to the test above; this one looks at the includes
    // alone.
    const std::vector<std::string> found = layers::CheckIncludes(table, POPTOWER_SOURCE_DIR);
    EXPECT_TRUE(found.empty()) << Lines(found);
}

// A small tree with one include of each kind, so the check is seen to catch what it must.
class LayerFixture : public ::testing::Test {
protected:
    // Creates missing folders and replaces a file that is already there, so one test can write
    // several builds into the same tree. The stream is a temporary, so the text is flushed and the
    // file closed by the end of the statement, before anything reads it.
    void Write(const std::string& path, const std::string& text) {
        const fs::path file = dir.path() / path;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    void WriteBuild(const std::string& readmeRows) {
        // Holds the forms ReadBuild has to cope with: a package name that is not kept as a link, a
        // variable in a folder, a comment after a call, an EXCLUDE with its regex before DEPS, and
        // a target without a folder that gets its links from target_link_libraries.
        Write("src/CMakeLists.txt", R"(
poptower_library(engine ${CMAKE_CURRENT_SOURCE_DIR}/engine DEPS Some::Package)
set(GAME ${CMAKE_CURRENT_SOURCE_DIR}/game)
poptower_library(game_core ${GAME}/core DEPS engine)  # base
poptower_library(game_board ${GAME}/board DEPS game_core)
poptower_library(game_lobby ${GAME}/lobby EXCLUDE "/game/lobby/extra/" DEPS game_board)
add_library(game INTERFACE)
target_link_libraries(game INTERFACE game_lobby)
)");
        // The app links only game, which has no folder; Reach goes on from there through
        // game_lobby, game_board and game_core to engine, so main.cpp may include from each of
        // them.
        Write("src/app/CMakeLists.txt", "add_executable(app main.cpp)\n"
                                        "target_link_libraries(app PRIVATE game)\n");
        Write("src/game/README.md", "| Library | Folder | Links |\n|---|---|---|\n" + readmeRows);
    }
    // Agrees with the lists in WriteBuild, lowest layer first. The slash after game/lobby shows
    // that a closing slash does not count as another folder.
    static constexpr const char* kRows = "| `game_core` | `game/core` | `engine` |\n"
                                         "| `game_board` | `game/board` | `game_core` |\n"
                                         "| `game_lobby` | `game/lobby/` | `game_board` |\n";

    testsupport::TempDir dir;
};

TEST_F(LayerFixture, UpwardIncludesAndFilesOutsideEveryLayerAreFound) {
    WriteBuild(kRows);
    Write("src/engine/Engine.h", "#pragma once\n#include <vector>\n");
    Write("src/game/core/Base.h", "#include \"engine/Engine.h\"\n"     // down
                                  "#include \"Other.h\"\n"             // beside it
                                  "#include \"nlohmann/json.hpp\"\n"); // not ours
    Write("src/game/core/Other.h", "#pragma once\n");
    Write("src/game/core/Reach.cpp", "#include \"game/lobby/Lobby.h\"\n");    // two layers up
    Write("src/game/board/Board.h", "#include \"../core/Base.h\"\n"           // down, relative
                                    "  #  include \"game/lobby/Lobby.h\"\n"); // one layer up
    Write("src/game/lobby/Lobby.h", "#include \"engine/Engine.h\"\n"          // down two layers
                                    "#include \"game/board/Board.h\"\n");
    Write("src/game/loose/Loose.h", "#pragma once\n"); // no library takes this folder
    Write("src/app/main.cpp", "#include \"game/lobby/Lobby.h\"\n");
    // The engine's only dependency is a package, which is not kept, so the message for this
    // include ends in "links nothing".
    Write("src/engine/Up.h", "#include \"game/core/Base.h\"\n");

    const layers::Table table = layers::ReadLayers(dir.path());
    // An ASSERT, because findings drawn from a table that is already wrong would say little about
    // the include check.
    ASSERT_TRUE(table.problems.empty()) << Lines(table.problems);
    const std::vector<std::string> found = layers::CheckIncludes(table, dir.path());
    // In the order of the sorted paths: engine before game, then board, core and loose.
    // app/main.cpp, Base.h and Lobby.h include only what their owners reach and are absent. The
    // include is quoted as the file writes it.
    const std::vector<std::string> expected = {
        "engine/Up.h: #include \"game/core/Base.h\" reaches game_core (engine links nothing)",
        "game/board/Board.h: #include \"game/lobby/Lobby.h\" reaches game_lobby "
        "(game_board links game_core)",
        "game/core/Reach.cpp: #include \"game/lobby/Lobby.h\" reaches game_lobby "
        "(game_core links engine)",
        "game/loose/Loose.h: in no library's folder",
    };
    EXPECT_EQ(found, expected) << Lines(found);
}

TEST_F(LayerFixture, ATableThatDriftsFromTheBuildOrLinksUpwardIsReported) {
    struct Case {
        const char* name;
        std::string rows;
        std::string problem;
    };
    // Each case changes the rows of kRows in one respect and names a message that this must bring.
    const Case cases[] = {
        {"linked upward",
         "| `game_core` | `game/core` | `engine`, `game_board` |\n"
         "| `game_board` | `game/board` | `game_core` |\n"
         "| `game_lobby` | `game/lobby` | `game_board` |\n",
         "README: game_core links game_board, which is not a row below it"},
        {"links differ",
         "| `game_core` | `game/core` | `engine` |\n"
         "| `game_board` | `game/board` | `game_core` |\n"
         "| `game_lobby` | `game/lobby` | `game_core` |\n",
         "README: game_lobby links game_core, the build links game_board"},
        {"folder differs",
         "| `game_core` | `game/core` | `engine` |\n"
         "| `game_board` | `game/puzzle` | `game_core` |\n"
         "| `game_lobby` | `game/lobby` | `game_board` |\n",
         "README: game_board is in game/puzzle, the build takes game/board"},
        {"row missing",
         "| `game_core` | `game/core` | `engine` |\n"
         "| `game_lobby` | `game/lobby` | `game_board` |\n",
         "README: no row for the build's game_board"},
        {"unknown library",
         "| `game_core` | `game/core` | `engine`, `services_x` |\n"
         "| `game_board` | `game/board` | `game_core` |\n"
         "| `game_lobby` | `game/lobby` | `game_board` |\n",
         "README: game_core links services_x, which the build does not define"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites the lists and the README of the round before. No sources are needed, since
        // ReadLayers looks only at those files.
        WriteBuild(c.rows);
        const layers::Table table = layers::ReadLayers(dir.path());
        // The message is searched for, not compared with the whole list, because one change can
        // bring several problems: without its row, game_board is also reported as a link of
        // game_lobby that is not a row below it.
        EXPECT_NE(std::find(table.problems.begin(), table.problems.end(), c.problem),
                  table.problems.end())
            << Lines(table.problems);
    }
    // The matching rows come last, to show that the problems above came from the altered rows and
    // not from the lists.
    WriteBuild(kRows);
    EXPECT_TRUE(layers::ReadLayers(dir.path()).problems.empty());
}

} // namespace
