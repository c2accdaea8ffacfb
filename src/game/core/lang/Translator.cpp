/*
 * Writes the translation into the label once: on waking if the id is set by then, otherwise at
 * start.
 */
#include "game/core/lang/Translator.h"

#include "engine/ui/Text.h"
#include "game/core/Translate.h"

void Translator::Awake() {
    if (!wordId.empty())
        Apply();
}

void Translator::Start() {
    if (!applied_)
        Apply();
}

void Translator::Apply() {
    applied_ = true;
    if (auto* label = gameObject()->GetComponent<engine::Text>())
        label->text = Translate::Text(wordId);
}
