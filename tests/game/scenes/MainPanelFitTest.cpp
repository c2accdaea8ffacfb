// The lobby's bottom row measured with the front end's real fonts: every caption stays whole on
// one line on its plate in each of the game's languages.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/lang/LanguageManager.h"
#include "game/scenes/LobbyMainPanel.h"
#include "support/RealFonts.h"

namespace {

TEST(MainPanelFit, EveryBottomRowCaptionStaysWholeInEveryLanguage) {
    testsupport::RealFonts fonts;
    // Without its fonts the measurements below would mean nothing, so a fatal failure inside Open
    // ends the test here.
    ASSERT_NO_FATAL_FAILURE(fonts.Open());
    LanguageManager* language =
        engine::GameObject::Create("Managers")->AddComponent<LanguageManager>(); // the sheet
    for (LanguageType type :
         {LanguageType::ko, LanguageType::en, LanguageType::jp, LanguageType::cn}) {
        SCOPED_TRACE(static_cast<int>(type));
        // The language is switched before the buttons are built, so the new captions are made with
        // its words and font.
        language->ChangeLanguage(type);
        auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        LobbyMainPanel parts;
        lobby_main_panel::BuildButtons(canvas->transform(), parts);
        for (engine::Button* button :
             {parts.ranking, parts.achievements, parts.furniture, parts.store, parts.start}) {
            ASSERT_TRUE(button);
            engine::Text* caption =
                button->transform()->Find("Label")->GetComponent<engine::Text>();
            SCOPED_TRACE(caption->text);
            // A missing word could still fit its plate, so the placeholder is ruled out before the
            // layout is measured.
            EXPECT_NE(caption->text, LanguageManager::kInvalidWord);
            const engine::TextLayoutResult& layout = caption->Layout();
            EXPECT_TRUE(layout.fits);
            // Fitting alone would allow a wrapped caption; one line, no wider than its own
            // rectangle, is what is asked for.
            EXPECT_EQ(layout.lines.size(), 1u);
            EXPECT_LE(layout.size.x, caption->rectTransform()->rect().width);
        }
        // Removed at once, so that the next language builds and measures a canvas of its own.
        engine::DestroyImmediate(canvas);
    }
}

} // namespace
