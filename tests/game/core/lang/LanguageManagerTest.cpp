/*
 * Tests the language manager from start-up to the labels that show its words. MakeManager applies
 * a test's settings before the component wakes, because waking is when the language is chosen and
 * the manager registers as the game's translator. Translate::Text and Translator labels then go
 * through that registered manager. LangEnv supplies the driver, a temporary preferences folder and
 * a cleared log, and tests that loop over cases create a new one per case so that no manager or
 * stored choice carries over.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/services/Application.h"
#include "engine/services/Preferences.h"
#include "engine/ui/Text.h"
#include "game/core/Translate.h"
#include "game/core/data/C_ItemStaticInfo.h"
#include "game/core/lang/LangTestSupport.h"
#include "game/core/lang/LanguageManager.h"
#include "game/core/lang/Translator.h"

namespace {

using langtest::LangEnv;
using langtest::MakeManager;
using langtest::MakeWord;
using L = LanguageType;

// One step of this length is enough for a newly added label to translate and for an object marked
// for destruction to go.
constexpr double kFrame = 1.0 / 60;

// "both" has every language, "noJp" lacks Japanese, "emptyJp" has an empty Japanese text,
// "koOnly" has Korean alone; "twice" appears two times.
std::vector<Word> SampleWords() {
    // The order matters: IndexOfFindsTheFirstExactId expects "both" at 0 and the first "twice" at
    // 4, so new words belong at the end.
    return {
        MakeWord("both", {{L::ko, "둘"}, {L::en, "Both"}, {L::jp, "両方"}, {L::cn, "两个"}}),
        MakeWord("noJp", {{L::ko, "일"}, {L::en, "One"}, {L::cn, "一"}}),
        MakeWord("emptyJp", {{L::ko, "빈"}, {L::en, "Empty"}, {L::jp, ""}, {L::cn, "空"}}),
        MakeWord("koOnly", {{L::ko, "한국어"}}),
        MakeWord("twice", {{L::ko, "처음"}, {L::en, "First"}}),
        MakeWord("twice", {{L::ko, "나중"}, {L::en, "Later"}}),
    };
}

class LanguageManagerTest : public ::testing::Test {
protected:
    LangEnv env;

    // Builds a manager whose language is certain: with nothing stored, MANUAL keeps the language
    // set here, while AUTO would replace it with the device's.
    LanguageManager* Manual(LanguageType language, LanguageType defaultLanguage) {
        return MakeManager([=](LanguageManager& m) {
            m.SetWords(SampleWords());
            m.mode = LanguageMode::MANUAL;
            m.language = language;
            m.defaultLanguage = defaultLanguage;
        });
    }
};

// An unknown id shows the fixed text "Invalid word ID" and is logged. A known one gives the
// current language's text, then the default language's, and if both are absent an empty string
// with a log line.
TEST_F(LanguageManagerTest, TranslateFallsBackByTheLanguageRules) {
    struct Case {
        L language, defaultLanguage;
        const char* id;
        const char* shown;
        const char* logged; // a line the lookup must log, or null for none
    };
    const Case cases[] = {
        {L::jp, L::en, "both", "両方", nullptr},
        // No Japanese text: the default language's.
        {L::jp, L::en, "noJp", "One", nullptr},
        {L::jp, L::cn, "noJp", "一", nullptr},
        // An empty Japanese text is a text: shown as it is.
        {L::jp, L::en, "emptyJp", "", nullptr},
        // Neither the current nor the default language.
        {L::jp, L::en, "koOnly", "", "There is no translated default words"},
        // The first word of an id wins.
        {L::en, L::ko, "twice", "First", nullptr},
        // Ids compare exactly.
        {L::en, L::ko, "Both", "Invalid word ID", "Invalid word ID Both"},
        {L::en, L::ko, "", "Invalid word ID", "Invalid word ID "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " in " + std::string(*LanguageName(c.language)));
        // Were the previous case's manager still registered, the new one would count as a later
        // copy and be destroyed.
        LangEnv local;
        LanguageManager* m = Manual(c.language, c.defaultLanguage);
        // Clearing after the manager has woken leaves just the lines logged by the lookup itself.
        Debug::ClearCaptured();
        EXPECT_EQ(m->translate(c.id), c.shown);
        if (c.logged)
            EXPECT_TRUE(Debug::CaptureContains(c.logged));
        else
            EXPECT_TRUE(Debug::Captured().empty());
    }
}

TEST_F(LanguageManagerTest, IndexOfFindsTheFirstExactId) {
    LanguageManager* m = Manual(L::en, L::ko);
    EXPECT_EQ(m->indexOf("both"), 0);
    EXPECT_EQ(m->indexOf("twice"), 4);
    EXPECT_EQ(m->indexOf("TWICE"), -1);
    // An index outside the table, past the end or negative, gives an empty text, so the -1 of a
    // failed indexOf can be passed on.
    EXPECT_EQ(m->getTranslated(99), "");
    EXPECT_EQ(m->getTranslated(-1), "");
}

// The stored choice wins over the device; without one the device decides, and a stored
// value that is no language falls back to the device with a warning.
TEST_F(LanguageManagerTest, ChoosesTheLanguageAtStart) {
    // storedInt and storedText both write the "Language" key, as a number or as text; left empty,
    // they write nothing. The sceneMode and sceneLanguage fields are what the scene sets, and
    // language and mode are what must hold after waking.
    struct Case {
        const char* name;
        std::optional<int> storedInt;
        std::optional<std::string> storedText;
        const char* locale;
        LanguageMode sceneMode;
        L sceneLanguage;
        L language;
        LanguageMode mode;
        bool warns;
    };
    const auto AUTO = LanguageMode::AUTO;
    const auto MANUAL = LanguageMode::MANUAL;
    // Stored numbers are LanguageType values: 0 is ko, 2 is jp, while 4 and -1 name no language. A
    // valid stored choice turns the mode to MANUAL even if the scene says AUTO; an invalid one
    // turns it to AUTO even if the scene says MANUAL. Apart from the case that expects the scene's
    // own language, the scene language differs from the expected one, so a manager that chose
    // nothing would fail.
    const Case cases[] = {
        {"Korean device", {}, {}, "ko_KR", AUTO, L::en, L::ko, AUTO, false},
        {"Japanese device", {}, {}, "ja_JP", AUTO, L::en, L::jp, AUTO, false},
        {"Chinese device", {}, {}, "zh", AUTO, L::en, L::cn, AUTO, false},
        {"Simplified Chinese", {}, {}, "zh_CN", AUTO, L::en, L::cn, AUTO, false},
        {"Traditional Chinese", {}, {}, "zh_TW", AUTO, L::en, L::cn, AUTO, false},
        {"Portuguese device", {}, {}, "pt_BR", AUTO, L::ko, L::en, AUTO, false},
        {"English device", {}, {}, "en_US", AUTO, L::ko, L::en, AUTO, false},
        {"unknown device", {}, {}, "C", AUTO, L::ko, L::en, AUTO, false},
        {"stored jp on a Korean device", 2, {}, "ko_KR", AUTO, L::ko, L::jp, MANUAL, false},
        {"stored ko", 0, {}, "ja_JP", AUTO, L::en, L::ko, MANUAL, false},
        {"scene manual, nothing stored", {}, {}, "ko_KR", MANUAL, L::cn, L::cn, MANUAL, false},
        {"stored 4", 4, {}, "ja_JP", AUTO, L::en, L::jp, AUTO, true},
        {"stored -1", -1, {}, "ko_KR", MANUAL, L::cn, L::ko, AUTO, true},
        {"stored text", {}, "en", "zh_TW", AUTO, L::en, L::cn, AUTO, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LangEnv local;
        // Locale and stored value must be in place before MakeManager, as the choice is made on
        // waking. They also have to follow the creation of local, which points the preferences at
        // its own folder.
        engine::Application::service().SetLocale(c.locale);
        if (c.storedInt)
            engine::ProtectedPreferences::SetInt("Language", *c.storedInt);
        if (c.storedText)
            engine::ProtectedPreferences::SetString("Language", *c.storedText);
        LanguageManager* m = MakeManager([&](LanguageManager& lm) {
            lm.SetWords(SampleWords());
            lm.mode = c.sceneMode;
            lm.language = c.sceneLanguage;
        });
        EXPECT_EQ(m->language, c.language);
        EXPECT_EQ(m->mode, c.mode);
        EXPECT_EQ(Debug::CaptureContains("is not a language"), c.warns);
    }
}

TEST_F(LanguageManagerTest, ChangeLanguageStoresTheChoiceAndLeavesShownLabels) {
    engine::Application::service().SetLocale("ko_KR");
    LanguageManager* m = MakeManager([](LanguageManager& lm) { lm.SetWords(SampleWords()); });
    ASSERT_EQ(m->language, L::ko);

    auto* label = engine::GameObject::Create("Label");
    label->AddComponent<engine::Text>();
    // The id is assigned after the component was added, so the label gets its text during the next
    // step.
    label->AddComponent<Translator>()->wordId = "both";
    env.driver.Step(kFrame);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "둘");

    // A label translates once and keeps that text, so a change of language shows on existing
    // labels only when they are set again; direct lookups follow at once.
    m->ChangeLanguage(L::en);
    env.driver.Step(kFrame);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "둘");
    EXPECT_EQ(m->translate("both"), "Both");
    EXPECT_EQ(Translate::Text("both"), "Both");
    EXPECT_EQ(m->mode, LanguageMode::AUTO); // only the language changes
    // 1 is the number of L::en. The fallback -1 is no language, so a missing entry could not pass
    // for a stored one.
    EXPECT_EQ(engine::ProtectedPreferences::GetInt("Language", -1), 1);
    // The choice is kept in the protected preferences, and the plain ones must hold no entry under
    // the same key.
    EXPECT_FALSE(engine::Preferences::HasKey("Language"));

    // A label made after the change shows the new language.
    auto* later = engine::GameObject::Create("Later");
    later->AddComponent<engine::Text>();
    later->AddComponent<Translator>()->wordId = "both";
    env.driver.Step(kFrame);
    EXPECT_EQ(later->GetComponent<engine::Text>()->text, "Both");

    // A value that is no language is refused and not stored.
    m->ChangeLanguage(static_cast<L>(9));
    // 9 names no language, so both the current language and the stored number stay at English.
    EXPECT_EQ(m->language, L::en);
    EXPECT_EQ(engine::ProtectedPreferences::GetInt("Language", -1), 1);
}

TEST_F(LanguageManagerTest, ALaterCopyDestroysItsWholeObjectAtTheFrameEnd) {
    LanguageManager* first = Manual(L::en, L::ko);
    // A Ref turns false once its object is destroyed, which a raw pointer could not show. The copy
    // still exists right after creation, because its destruction waits for the end of the frame.
    engine::Ref<engine::GameObject> copyObject =
        MakeManager([](LanguageManager& lm) { lm.SetWords(SampleWords()); }, "Copy")->gameObject();
    ASSERT_TRUE(copyObject);
    EXPECT_EQ(LanguageManager::Instance(), first);
    env.driver.Step(kFrame);
    EXPECT_FALSE(copyObject);
    EXPECT_EQ(LanguageManager::Instance(), first);
    // The copy going away leaves the first one as the game's translator.
    EXPECT_EQ(Translate::Text("both"), "Both");

    // The manager survives scene loads.
    engine::SceneManager::RegisterScene("Other", [](engine::Scene) {});
    // The load is carried out during the following step, so the manager can be checked for
    // survival only after it.
    engine::SceneManager::LoadScene("Other");
    env.driver.Step(kFrame);
    ASSERT_EQ(LanguageManager::Instance(), first);

    // Once it is destroyed, keys show as they are and the next manager registers.
    engine::DestroyImmediate(first->gameObject());
    // Destroying the manager also clears the translator, so Translate::Text returns the key
    // itself, not the manager's "Invalid word ID".
    EXPECT_EQ(LanguageManager::Instance(), nullptr);
    EXPECT_EQ(Translate::Text("both"), "both");
    // With the instance cleared, this manager registers as the first one would, instead of being
    // destroyed as a copy.
    LanguageManager* next = Manual(L::jp, L::ko);
    EXPECT_EQ(LanguageManager::Instance(), next);
    EXPECT_EQ(Translate::Text("both"), "両方");
}

TEST_F(LanguageManagerTest, FontFollowsTheLanguageThenTheDefault) {
    struct Case {
        L language;
        std::vector<LanguageManager::Fonts> fonts;
        const char* font;
        bool logsFallback;
    };
    // The first matching entry wins, so "CJK-JP" beats the later "Other". Chinese without a font
    // takes the one of the default language, English, and logs that. If neither has a font, the
    // previously set one stays and no fallback is logged.
    const Case cases[] = {
        {L::jp, {{L::en, "Latin"}, {L::jp, "CJK-JP"}, {L::jp, "Other"}}, "CJK-JP", false},
        {L::cn, {{L::en, "Latin"}, {L::jp, "CJK-JP"}}, "Latin", true},
        {L::cn, {{L::jp, "CJK-JP"}}, "Previous", false},
    };
    for (const Case& c : cases) {
        LangEnv local;
        LanguageManager* m = MakeManager([&](LanguageManager& lm) {
            lm.SetWords(SampleWords());
            lm.mode = LanguageMode::MANUAL;
            lm.language = c.language;
            lm.defaultLanguage = L::en;
            lm.fonts = c.fonts;
            lm.currentFont = "Previous";
        });
        EXPECT_EQ(m->getLanguageFont(), c.font);
        EXPECT_EQ(Debug::CaptureContains("Set current font FAIL, Set Default font"),
                  c.logsFallback);
    }
}

TEST_F(LanguageManagerTest, LanguageCodes) {
    LanguageManager* m = Manual(L::ko, L::en);
    // A value outside the enum gets the code "ko", whatever the default language is.
    const std::pair<L, const char*> cases[] = {
        {L::ko, "ko"}, {L::en, "en"}, {L::jp, "jp"}, {L::cn, "cn"}, {static_cast<L>(7), "ko"}};
    for (const auto& [language, code] : cases) {
        // Setting the field directly skips the check in ChangeLanguage, which would refuse the
        // value 7, and stores nothing.
        m->language = language;
        EXPECT_EQ(m->GetLanguageCode(), code);
    }
}

TEST_F(LanguageManagerTest, TableComesFromTheSheetRows) {
    // Row a has an empty Japanese text and row b has no Japanese at all, two cases the table has
    // to keep apart.
    auto read = LocalizationSheet::FromText(R"({"dataArray": [
        {"key": "a", "ko": "가", "en": "A", "jp": "", "cn": "阿"},
        {"key": "b", "ko": "나", "en": "B"}
    ]})",
                                            "test.json");
    ASSERT_TRUE(read.ok());
    LanguageManager* m = MakeManager([&](LanguageManager& lm) {
        lm.localizationSheetData = read.sheet;
        lm.mode = LanguageMode::MANUAL;
        lm.language = L::jp;
        lm.defaultLanguage = L::en;
    });
    ASSERT_EQ(m->words().size(), 2u);
    EXPECT_EQ(m->words()[0].id, "a");
    // The empty Japanese text still counts as an entry, so row a has four and Chinese stays at
    // index 3, in the order ko, en, jp, cn.
    ASSERT_EQ(m->words()[0].str.size(), 4u);
    EXPECT_EQ(m->words()[0].str[3].lang, L::cn);
    EXPECT_EQ(m->translate("a"), "");  // empty Japanese shown
    EXPECT_EQ(m->translate("b"), "B"); // no Japanese: the default
    // The texts of all rows are joined in row order with nothing between them.
    EXPECT_EQ(m->getAllText(L::ko), "가나");
    m->logAllText(L::en);
    EXPECT_TRUE(Debug::CaptureContains("All en Text : AB"));
}

// Without a sheet in the scene the manager reads the game's sheet from the data folder.
TEST_F(LanguageManagerTest, ReadsTheGameSheetWhenTheSceneHasNone) {
    // Neither words nor sheet data are set here, which is what makes the manager load the sheet
    // itself.
    LanguageManager* m = MakeManager([](LanguageManager& lm) {
        lm.mode = LanguageMode::MANUAL;
        lm.language = L::en;
    });
    EXPECT_FALSE(m->words().empty());
    EXPECT_EQ(m->translate("확인"), "OK");
    // Problems in reading the sheet are reported with its file name, so the name must not appear
    // in the log.
    EXPECT_FALSE(Debug::CaptureContains("LocalizationSheet.json"));

    // Item names are the words "아이템" + id, reached through the game's translator.
    C_ItemStaticInfo fern;
    fern.id = 105;
    // ItemName looks the word up on each call, so after ChangeLanguage the same item gives its
    // Japanese name at once, unlike a label already shown.
    EXPECT_EQ(fern.ItemName(), "Potted Fern");
    m->ChangeLanguage(L::jp);
    EXPECT_EQ(fern.ItemName(), "シダの鉢植え");
    // Callers fill the placeholders after translating.
    std::string text = Translate::Text("가구획득텍스트");
    // If the text had no &x, find would return npos and replace would throw, so translations must
    // keep the placeholder.
    text.replace(text.find("&x"), 2, fern.ItemName());
    EXPECT_EQ(text, "新しい家具を手に入れました！\nシダの鉢植え");
}

// A label built with its id translates as soon as it wakes, before any frame.
TEST_F(LanguageManagerTest, LabelBuiltWithItsIdTranslatesAtOnce) {
    Manual(L::cn, L::en);
    // Instantiate lets the object wake after the builder returns, when wordId is already set, so
    // the text is right without a step.
    engine::GameObject* label = engine::Instantiate([] {
        auto* go = engine::GameObject::Create("Label");
        go->AddComponent<engine::Text>();
        go->AddComponent<Translator>()->wordId = "noJp";
        return go;
    });
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "一");
    auto* missing = engine::GameObject::Create("Missing");
    missing->AddComponent<engine::Text>()->text = "before";
    missing->AddComponent<Translator>()->wordId = "nothing";
    env.driver.Step(kFrame);
    // An id that is not in the table overwrites the label's earlier text instead of leaving
    // "before" in place.
    EXPECT_EQ(missing->GetComponent<engine::Text>()->text, "Invalid word ID");
}

} // namespace
