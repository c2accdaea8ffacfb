#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/services/SystemLocale.h"
#include "game/core/lang/LanguageType.h"
#include "game/core/lang/LocalizationSheet.h"

// Holds the word table and the current language for the whole run and answers every
// user-facing text by its word id. The first manager becomes the instance, installs
// itself as the game's translator (Translate::Text) and keeps its object across scene
// loads; a later copy destroys its whole object at the end of the frame.
//
// Scene settings are read when the manager wakes, so set them in the factory that builds
// the object (engine::Instantiate) or on an inactive object.
class LanguageManager : public engine::Component {
public:
    struct Fonts {
        LanguageType lang = LanguageType::ko;
        std::string font; // the face name the front end draws with
    };

    static constexpr const char* kLanguagePreference = "Language";
    static constexpr const char* kInvalidWord = "Invalid word ID";

    // The source sheet; when unset, the table is read from the data folder.
    std::optional<LocalizationSheet> localizationSheetData;
    LanguageMode mode = LanguageMode::AUTO;
    LanguageType language = LanguageType::ko;
    LanguageType defaultLanguage = LanguageType::en;
    std::vector<Fonts> fonts;
    std::string currentFont;

    // The live manager, or null.
    static LanguageManager* Instance();

    // The word's text in the current language; "Invalid word ID" (and a log line) for an
    // id that is not in the table.
    std::string translate(std::string_view id) const;
    // The first word with exactly this id, or -1.
    int indexOf(std::string_view id) const;
    // The current language's text of the word, whatever it holds; else the default
    // language's; else empty (with a log line).
    std::string getTranslated(int index) const;

    // Sets and stores the language. Texts already shown keep theirs.
    void ChangeLanguage(LanguageType newLanguage);
    std::string GetLanguageCode() const;
    const std::string& getLanguageFont() const { return currentFont; }
    // The font for `lan`, else the default language's font, else nothing.
    std::optional<std::string> getLanguageFont(LanguageType lan) const;

    // Debugging aids: every text of one language in table order.
    std::string getAllText(LanguageType lang) const;
    void logAllText(LanguageType lang) const;

    // Builds the table from the sheet (the one set in the scene, else the data folder's).
    // Problems in the sheet are logged as errors; the rows that are sound are used.
    void GetSheetData();
    const std::vector<Word>& words() const { return words_; }
    // What the last GetSheetData found wrong, one line per problem naming the file and row.
    const std::vector<std::string>& sheetErrors() const { return sheetErrors_; }
    void SetWords(std::vector<Word> words);

    // The language a device language maps to: Korean ko, Japanese jp, any Chinese cn,
    // everything else en.
    static LanguageType FromSystemLanguage(engine::SystemLanguage systemLanguage);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The font rule; false when neither the language nor the default has a font.
    bool ChooseFont(LanguageType lan, std::string& out, bool logFallback) const;

    std::vector<Word> words_;
    std::vector<std::string> sheetErrors_;
    // Id -> index of its first word.
    std::unordered_map<std::string, int> index_;
};
