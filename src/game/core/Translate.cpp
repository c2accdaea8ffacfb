/*
 * Keeps the translator in a function-local static, so it exists even when another static's
 * initializer asks for a text.
 */
#include "game/core/Translate.h"

namespace {

Translate::Translator& Current() {
    static Translate::Translator translator;
    return translator;
}

} // namespace

std::string Translate::Text(std::string_view key) {
    if (Current())
        return Current()(key);
    return std::string(key);
}

void Translate::SetTranslator(Translator translator) {
    Current() = std::move(translator);
}
