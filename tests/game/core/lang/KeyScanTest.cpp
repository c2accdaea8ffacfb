// The words the game asks for must all be in the localisation sheet: every literal key
// passed to the translate calls in the game's sources, every item name ("아이템" + id),
// every achievement title of the data sheets, and every word the scene builders put on a
// label (which must come through a translation, never as a literal).
//
// Call forms the scan recognises (keep to them when a key is a literal):
//   Translate::Text("key")   LanguageManager::Instance()->translate("key")   wordId = "key"
//   a named constant of Korean words: kSomethingKey = "key" or kSomethingWordId = "key"
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unicode/uchar.h>

#include "engine/Engine.h"
#include "engine/services/Resources.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "game/core/Translate.h"
#include "game/core/lang/LocalizationSheet.h"
#include "game/player/DataSheetLoader.h"
#include "game/player/M_DataManager.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/MainGameScene.h"
#include "game/scenes/OnceGameScene.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = POPTOWER_SOURCE_DIR;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Undoes the simple escapes a key literal may hold.
std::string Unescape(const std::string& literal) {
    std::string out;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\' && i + 1 < literal.size()) {
            const char next = literal[++i];
            out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            out += literal[i];
        }
    }
    return out;
}

struct FoundKey {
    std::string key;
    int line;
};

// Literal keys of the recognised call forms in one source text.
std::vector<FoundKey> ExtractKeys(const std::string& text) {
    static const std::regex call(
        R"re((?:\bTranslate::Text|(?:^|[^A-Za-z0-9_])translate)\(\s*"((?:[^"\\]|\\.)*)"\s*\)|\bwordId\s*=\s*"((?:[^"\\]|\\.)*)"|\b\w*(?:Key|WordId)\s*=\s*"((?:[^"\\]|\\.)*)")re");
    std::vector<FoundKey> keys;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call);
         it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        const std::string literal = m[1].matched   ? m[1].str()
                                    : m[2].matched ? m[2].str()
                                                   : m[3].str();
        // A named key constant is a word id only when it holds Korean words: the
        // preference and record keys are plain ASCII.
        if (m[3].matched &&
            std::all_of(literal.begin(), literal.end(), [](char ch) { return (ch & 0x80) == 0; }))
            continue;
        const int line =
            1 + static_cast<int>(std::count(text.begin(), text.begin() + m.position(0), '\n'));
        keys.push_back({Unescape(literal), line});
    }
    return keys;
}

// The committed sheet, which must read without a single problem.
std::set<std::string> SheetKeys() {
    const fs::path path = kSourceDir / "data" / "LocalizationSheet.json";
    auto read = LocalizationSheet::FromText(ReadFile(path), "LocalizationSheet.json");
    for (const std::string& e : read.errors)
        ADD_FAILURE() << e;
    std::set<std::string> keys;
    for (const auto& row : read.sheet.dataArray)
        keys.insert(row.key);
    return keys;
}

TEST(KeyScanTest, ExtractsTheRecognisedCallForms) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {R"(label->text = Translate::Text("확인");)", {"확인"}},
        {R"(Translate::Text( "a" ) + Translate::Text("b"))", {"a", "b"}},
        {R"(LanguageManager::Instance()->translate("로켓효과텍스트"))", {"로켓효과텍스트"}},
        {R"(manager.translate("x\"y"))", {"x\"y"}},
        {R"(t->wordId = "튜토리얼퍼즐텍스트0";)", {"튜토리얼퍼즐텍스트0"}},
        {R"(static constexpr const char* kNoticeKey = "광고로드중텍스트";)", {"광고로드중텍스트"}},
        {R"(constexpr const char* kTitleWordId = "확인";)", {"확인"}},
        {R"(static constexpr const char* kSaveKey = "onGoingOnceGame";)", {}},
        // Keys built at run time and look-alike names are not literal keys.
        {R"(Translate::Text("아이템" + std::to_string(id)))", {}},
        {R"(Translate::Text(key))", {}},
        {R"(untranslate("a"); translated("b"))", {}},
    };
    for (const auto& [text, expected] : cases) {
        std::vector<std::string> keys;
        for (const FoundKey& k : ExtractKeys(text))
            keys.push_back(k.key);
        EXPECT_EQ(keys, expected) << text;
    }
    EXPECT_EQ(ExtractKeys("a\n\nTranslate::Text(\"k\")").at(0).line, 3);
}

TEST(KeyScanTest, EveryLiteralKeyInTheGameIsInTheSheet) {
    const std::set<std::string> sheet = SheetKeys();
    ASSERT_FALSE(sheet.empty());
    int scannedFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir / "src" / "game")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".inl"))
            continue;
        ++scannedFiles;
        for (const FoundKey& k : ExtractKeys(ReadFile(entry.path())))
            EXPECT_TRUE(sheet.count(k.key))
                << "\"" << k.key << "\" (" << fs::relative(entry.path(), kSourceDir).string() << ":"
                << k.line << ") is missing from data/LocalizationSheet.json";
    }
    EXPECT_GT(scannedFiles, 0);
}

// Every word has a real text in all four languages, and each text keeps the placeholders
// its Korean text has, since callers replace them after translating.
TEST(KeyScanTest, EveryWordHasAllLanguagesAndTheSamePlaceholders) {
    const fs::path path = kSourceDir / "data" / "LocalizationSheet.json";
    auto read = LocalizationSheet::FromText(ReadFile(path), "LocalizationSheet.json");
    ASSERT_TRUE(read.ok());
    auto placeholders = [](const std::string& s) {
        return std::make_pair(s.find("&x") != std::string::npos, s.find("&y") != std::string::npos);
    };
    for (const auto& row : read.sheet.dataArray) {
        for (LanguageType lang :
             {LanguageType::ko, LanguageType::en, LanguageType::jp, LanguageType::cn}) {
            const auto& text = row.Text(lang);
            ASSERT_TRUE(text.has_value()) << row.key << " has no " << *LanguageName(lang);
            EXPECT_NE(text->find_first_not_of(" \n"), std::string::npos)
                << row.key << " has a blank " << *LanguageName(lang) << " text";
            EXPECT_EQ(placeholders(*text), placeholders(*row.ko))
                << row.key << " in " << *LanguageName(lang) << ": " << *text;
        }
    }
}

TEST(KeyScanTest, EveryItemNameAndAchievementTitleIsInTheSheet) {
    engine::Driver driver;
    const std::set<std::string> sheet = SheetKeys();

    auto items = engine::Resources::LoadJson(M_DataManager::itemSheetName);
    ASSERT_TRUE(items) << "the item sheet is missing";
    SheetReport report;
    auto itemRows = DataSheetLoader::GetSheetData(*items, "ItemData.json", report);
    EXPECT_FALSE(itemRows.empty());
    for (const C_ItemStaticInfo& item : itemRows)
        EXPECT_TRUE(sheet.count("아이템" + std::to_string(item.id)))
            << "no name for item " << item.id;

    auto achievements = engine::Resources::LoadJson(M_DataManager::achievementSheetName);
    ASSERT_TRUE(achievements) << "the achievement sheet is missing";
    auto achievementRows =
        DataSheetLoader::GetAchievementData(*achievements, "AchievementSheet.json", report);
    EXPECT_FALSE(achievementRows.empty());
    for (const C_AchievementData& a : achievementRows)
        EXPECT_TRUE(sheet.count(a.title)) << "no title \"" << a.title << "\"";
}

// Letters a label shows outside its translated words. A translation is marked ⟦key⟧ by the
// test's translator; the texts the game shows literally by design are allowed.
std::string UntranslatedLetters(const std::string& shown) {
    static const std::set<std::string> literal = {"FULL", "UID : "};
    std::string rest;
    for (std::size_t at = 0; at < shown.size();) {
        const std::size_t open = shown.find("⟦", at);
        rest += shown.substr(at, open == std::string::npos ? std::string::npos : open - at);
        if (open == std::string::npos)
            break;
        const std::size_t close = shown.find("⟧", open);
        at = close == std::string::npos ? shown.size() : close + std::string("⟧").size();
    }
    if (literal.count(rest))
        return {};
    std::string letters;
    for (std::size_t i = 0; i < rest.size();) {
        const std::size_t from = i;
        if (u_isalpha(static_cast<UChar32>(engine::utf8::Decode(rest, i))))
            letters += rest.substr(from, i - from);
    }
    return letters;
}

// Builds each scene with a translator that marks its words and reads every label, hidden
// ones included, before the scene's first frame (a Driver of its own per scene, so no scene
// starts): what a label shows then is what its builder set.
TEST(KeyScanTest, EveryWordTheSceneBuildersSetIsTranslatedFromTheSheet) {
    const std::set<std::string> sheet = SheetKeys();
    Debug::SetEchoToStderr(false);
    std::set<std::string> asked;
    Translate::SetTranslator([&asked](std::string_view key) {
        asked.insert(std::string(key));
        return "⟦" + std::string(key) + "⟧";
    });
    int labels = 0;
    for (const char* scene :
         {GameScenes::kLogIn, GameScenes::kLobby, GameScenes::kOnceGame, GameScenes::kMainGame}) {
        engine::Driver driver;
        RegisterGameScenes(nullptr);
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene)) << scene;
        driver.Step(0); // the load happens at the frame's end
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), scene);
        for (engine::Text* text : engine::FindObjectsOfType<engine::Text>(true)) {
            ++labels;
            const std::string letters = UntranslatedLetters(text->text);
            EXPECT_TRUE(letters.empty())
                << scene << ": \"" << text->gameObject()->name() << "\" shows \"" << text->text
                << "\", whose words do not come from the localisation sheet";
        }
    }
    Translate::SetTranslator(nullptr);
    EXPECT_GT(labels, 100);
    for (const std::string& key : asked)
        EXPECT_TRUE(sheet.count(key)) << "\"" << key << "\" is missing from the sheet";
}

} // namespace
