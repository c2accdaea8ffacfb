/*
 * Checks the text cache on a real temporary folder: where the files go, that a text comes back
 * byte for byte, and that a failed save leaves the old text readable. The second test covers the
 * case in which no data folder is known and the cache must stay off.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include <fstream>

#include "engine/Engine.h"
#include "engine/services/Services.h"
#include "game/marketing/morvane/TextTool.h"
#include "support/TempDir.h"

namespace {

using Morvane::TextTool;
namespace fs = std::filesystem;

TEST(TextTool, KeepsTextsInTheCacheFolderOfTheDataFolder) {
    testsupport::TempDir temp;
    engine::Driver driver;
    Debug::SetEchoToStderr(false);
    Debug::ClearCaptured();
    engine::Services::UsePersistentDataFolder(temp.path());
    TextTool tool;
    EXPECT_TRUE(fs::is_directory(temp.path() / "cache"));
    EXPECT_EQ(tool.resolvePath("privacyPolicy"),
              (temp.path() / "cache").string() + "/privacyPolicy.text");

    EXPECT_EQ(tool.loadTextFromCache("privacyPolicy"), "");
    EXPECT_TRUE(Debug::CaptureContains("[MORVANE] E : There is no cached file."));
    // Holds a real line break, two-byte letters and a backslash followed by n, so a change of line
    // ends, encoding or escapes would show.
    const std::string text = "Politique\n\xc3\xa9t\xc3\xa9 \\n";
    ASSERT_TRUE(tool.saveText("privacyPolicy", text));
    EXPECT_EQ(tool.loadTextFromCache("privacyPolicy"), text);
    ASSERT_TRUE(tool.saveText("privacyPolicy", "short"));
    EXPECT_EQ(tool.loadTextFromCache("privacyPolicy"), "short") << "overwritten whole";

    // A cache folder that cannot be written keeps the old text and says so.
    fs::permissions(temp.path() / "cache", fs::perms::owner_read | fs::perms::owner_exec);
    bool saved = tool.saveText("privacyPolicy", "new");
    // Given back before the checks, so that the folder can be deleted even when one of them fails.
    fs::permissions(temp.path() / "cache", fs::perms::owner_all);
    // Root may write in spite of the folder's mode, so the refusal can be expected only of other
    // users.
    if (getuid() != 0) {
        EXPECT_FALSE(saved);
        EXPECT_TRUE(Debug::CaptureContains("[MORVANE] E : Save cache text FAIL."));
        EXPECT_EQ(tool.loadTextFromCache("privacyPolicy"), "short");
    }

    tool.deleteAllCache();
    EXPECT_FALSE(fs::exists(temp.path() / "cache"));
}

TEST(TextTool, WithoutADataFolderThereIsNoCacheAtAll) {
    engine::Driver driver;
    Debug::SetEchoToStderr(false);
    engine::Services::application().SetPersistentDataPath({});
    TextTool tool;
    EXPECT_EQ(TextTool::CACHE_PATH(), fs::path());
    EXPECT_EQ(tool.resolvePath("privacyPolicy"), "");
    EXPECT_FALSE(tool.saveText("privacyPolicy", "x"));
    EXPECT_EQ(tool.loadTextFromCache("privacyPolicy"), "");
    // Joining an empty data folder with the cache's name must not end in a folder at the file
    // system's root.
    EXPECT_FALSE(fs::exists("/cache/privacyPolicy.text"));
}

} // namespace
