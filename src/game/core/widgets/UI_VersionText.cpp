/*
 * Fills a text with the version once, at Start, and does nothing when no text component is found.
 */
#include "game/core/widgets/UI_VersionText.h"

#include "engine/services/Application.h"

void UI_VersionText::Start() {
    engine::Text* text = verText ? verText.get() : gameObject()->GetComponent<engine::Text>();
    if (text)
        text->text = "Ver. " + engine::Application::version();
}
