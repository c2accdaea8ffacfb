#pragma once
#include <functional>
#include <string>
#include <string_view>

// The game's hook for user-facing texts, which are translation keys. Until the
// language manager installs its lookup, a key is shown as it is.
class Translate {
public:
    Translate() = delete;
    using Translator = std::function<std::string(std::string_view key)>;

    static std::string Text(std::string_view key);
    // nullptr removes the translator again.
    static void SetTranslator(Translator translator);
};
