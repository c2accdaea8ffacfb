/*
 * Registers one manager per run, which loads the word table, settles the language and font as it
 * wakes, and then serves text lookups through the translator hook. A lookup goes from word id to
 * table index to the text in the current language, with the default language as fallback. Waking,
 * lookup through the hook and destruction all consult the same registered slot.
 */
#include "game/core/lang/LanguageManager.h"

#include <limits>

#include "engine/services/Application.h"
#include "engine/services/Preferences.h"
#include "game/core/RunState.h"
#include "game/core/Translate.h"

namespace {

// The manager registered in the current Driver.
struct Registered {
    engine::Ref<LanguageManager> instance;
};

engine::Ref<LanguageManager>& Slot() {
    return RunState<Registered>()->instance;
}

} // namespace

LanguageManager* LanguageManager::Instance() {
    // The record may not exist yet, so asking before a manager has woken gives null.
    const Registered* slot = FindRunState<Registered>();
    return slot ? slot->instance.get() : nullptr;
}

LanguageType LanguageManager::FromSystemLanguage(engine::SystemLanguage systemLanguage) {
    switch (systemLanguage) {
    case engine::SystemLanguage::Korean:
        return LanguageType::ko;
    case engine::SystemLanguage::Japanese:
        return LanguageType::jp;
    case engine::SystemLanguage::Chinese:
    case engine::SystemLanguage::ChineseSimplified:
    case engine::SystemLanguage::ChineseTraditional:
        return LanguageType::cn;
    default:
        return LanguageType::en;
    }
}

void LanguageManager::Awake() {
    LanguageManager* live = Slot().get();
    // The copy returns before it claims the slot, reads the preference or replaces the translator
    // hook.
    if (live && live != this) {
        engine::Destroy(gameObject());
        return;
    }
    Slot() = this;

    // Words given through SetWords before waking are kept; the sheet is read only for an empty
    // table.
    if (words_.empty())
        GetSheetData();

    if (engine::ProtectedPreferences::HasKey(kLanguagePreference)) {
        // This fallback result marks a value that gave no number, so the warning below prints its
        // text; a stored 7 is printed as a number.
        constexpr int kNotANumber = std::numeric_limits<int>::min();
        const int stored = engine::ProtectedPreferences::GetInt(kLanguagePreference, kNotANumber);
        if (IsLanguageType(stored)) {
            language = static_cast<LanguageType>(stored);
            // MANUAL keeps the device-language step below from overwriting the stored choice.
            mode = LanguageMode::MANUAL;
        } else {
            // A damaged choice must not leave the game without a language.
            const std::string shown =
                stored == kNotANumber
                    ? "\"" + engine::ProtectedPreferences::GetString(kLanguagePreference) + "\""
                    : std::to_string(stored);
            Debug::LogWarning("Stored language " + shown +
                              " is not a language; using the system language");
            // Set even when the scene asked for MANUAL, so that the step below replaces the
            // language.
            mode = LanguageMode::AUTO;
        }
    }
    // Without a stored preference the scene's mode decides, and MANUAL keeps the scene's language.
    if (mode == LanguageMode::AUTO)
        language = FromSystemLanguage(engine::Application::systemLanguage());

    std::string font;
    if (ChooseFont(language, font, true))
        currentFont = font;

    engine::DontDestroyOnLoad(transform()->root()->gameObject());

    // The hook looks the manager up on each call instead of capturing this one, and returns the
    // key itself when none is registered.
    Translate::SetTranslator([](std::string_view key) {
        if (LanguageManager* manager = Instance())
            return manager->translate(key);
        return std::string(key);
    });
}

void LanguageManager::OnDestroy() {
    // Only the registered manager may clear the hook and the slot; a destroyed copy must leave the
    // live one's translations working.
    if (Slot().get() != this)
        return;
    Translate::SetTranslator(nullptr);
    Slot() = nullptr;
}

void LanguageManager::SetWords(std::vector<Word> words) {
    words_ = std::move(words);
    // The old positions refer to the replaced list, so the index is rebuilt with it.
    index_.clear();
    for (int i = 0; i < static_cast<int>(words_.size()); ++i)
        index_.emplace(words_[i].id, i); // keeps the first word of an id
}

void LanguageManager::GetSheetData() {
    // Declared outside the block below because `sheet` may point to it until the rows have been
    // copied.
    LocalizationSheet loaded;
    const LocalizationSheet* sheet = localizationSheetData ? &*localizationSheetData : nullptr;
    sheetErrors_.clear();
    if (!sheet) {
        auto read = LocalizationSheet::Load();
        for (const std::string& error : read.errors)
            Debug::LogError(error);
        sheetErrors_ = std::move(read.errors);
        loaded = std::move(read.sheet);
        sheet = &loaded;
    }

    std::vector<Word> words;
    words.reserve(sheet->dataArray.size());
    for (const LocalizationSheetData& row : sheet->dataArray) {
        Word word;
        word.id = row.key;
        for (LanguageType lang :
             {LanguageType::ko, LanguageType::en, LanguageType::jp, LanguageType::cn}) {
            // A language without a text gets no entry, which is what lets getTranslated fall back;
            // an empty text gets one and is shown as it is.
            if (const auto& text = row.Text(lang))
                word.str.push_back({lang, *text});
        }
        words.push_back(std::move(word));
    }
    SetWords(std::move(words));
}

int LanguageManager::indexOf(std::string_view id) const {
    auto it = index_.find(std::string(id));
    return it == index_.end() ? -1 : it->second;
}

std::string LanguageManager::translate(std::string_view id) const {
    const int index = indexOf(id);
    if (index < 0) {
        Debug::Log(std::string("Invalid word ID ") + std::string(id));
        return kInvalidWord;
    }
    return getTranslated(index);
}

std::string LanguageManager::getTranslated(int index) const {
    if (index < 0 || index >= static_cast<int>(words_.size())) {
        Debug::LogError("Word index " + std::to_string(index) + " is outside the table");
        return {};
    }
    const Word& word = words_[index];
    // With jp current and en as default, a word holding ko and en gives the en text, and a word
    // holding only ko gives an empty string.
    for (const Translated& t : word.str)
        if (t.lang == language)
            return t.str;
    for (const Translated& t : word.str)
        if (t.lang == defaultLanguage)
            return t.str;
    Debug::Log("There is no translated default words");
    return {};
}

void LanguageManager::ChangeLanguage(LanguageType newLanguage) {
    if (!IsLanguageType(static_cast<int>(newLanguage))) {
        Debug::LogError("ChangeLanguage: " + std::to_string(static_cast<int>(newLanguage)) +
                        " is not a language; nothing changed");
        return;
    }
    language = newLanguage;
    // A later Awake reads this number back and then ignores the device's language.
    engine::ProtectedPreferences::SetInt(kLanguagePreference, static_cast<int>(newLanguage));
}

std::string LanguageManager::GetLanguageCode() const {
    // A language number outside the enum, which a scene could set, reads as "ko".
    return std::string(LanguageName(language).value_or("ko"));
}

bool LanguageManager::ChooseFont(LanguageType lan, std::string& out, bool logFallback) const {
    // The whole list is searched for the language before the default is tried, so order matters
    // only between entries of the same language.
    for (const Fonts& f : fonts)
        if (f.lang == lan) {
            out = f.font;
            return true;
        }
    for (const Fonts& f : fonts)
        if (f.lang == defaultLanguage) {
            if (logFallback)
                Debug::Log("Set current font FAIL, Set Default font");
            out = f.font;
            return true;
        }
    return false;
}

std::optional<std::string> LanguageManager::getLanguageFont(LanguageType lan) const {
    std::string font;
    if (ChooseFont(lan, font, false))
        return font;
    return std::nullopt;
}

std::string LanguageManager::getAllText(LanguageType lang) const {
    // Texts are joined without a separator: "OK" and "Yes" give "OKYes".
    std::string all;
    for (const Word& word : words_)
        for (const Translated& t : word.str)
            if (t.lang == lang)
                all += t.str;
    return all;
}

void LanguageManager::logAllText(LanguageType lang) const {
    Debug::Log("All " + std::string(LanguageName(lang).value_or("?")) +
               " Text : " + getAllText(lang));
}
