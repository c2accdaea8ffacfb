// A ranking row's name is measured with the front end's real fonts: the longest names a player
// can take, with their country code, stay whole on one line inside the name's box.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/lobby/ranking/UI_RankingElement.h"
#include "support/RealFonts.h"

namespace {

TEST(RankingRowFit, TheLongestNamesStayWholeOnOneLine) {
    testsupport::RealFonts fonts;
    ASSERT_NO_FATAL_FAILURE(fonts.Open());
    auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    UI_RankingElement* row = UI_RankingElement::Create(canvas->transform(), false);
    UI_RankingElement* mine = UI_RankingElement::Create(canvas->transform(), true);

    struct Case {
        const char* name;
        std::string userName; // at most the 18 bytes the name rule allows
        const char* country;
    };
    const Case cases[] = {
        {"wide latin", "WWWWWWWWWWWWWWWWWW", "KR"},
        {"mixed", "Bartholomew_Longer", "US"},
        {"hangul", "가나다라마바", "KR"},
        {"short", "Bo", "JP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        row->Init(1, "uid", c.userName, 1234567, false, false, true, c.country);
        const engine::TextLayoutResult& board = row->nameText->Layout();
        EXPECT_TRUE(board.fits);
        ASSERT_EQ(board.lines.size(), 1u);
        EXPECT_LE(board.size.x, row->nameText->rectTransform()->rect().width);
        mine->nameText->text = c.userName; // the fixed row shows the name alone
        EXPECT_TRUE(mine->nameText->Layout().fits);
    }
    // A short name keeps the full size; only what would not fit shrinks.
    row->Init(1, "uid", "Bo", 10, false, false, true, "JP");
    EXPECT_EQ(row->nameText->Layout().fontSize, row->nameText->resizeTextMaxSize);
    row->Init(1, "uid", "WWWWWWWWWWWWWWWWWW", 10, false, false, true, "KR");
    EXPECT_LT(row->nameText->Layout().fontSize, row->nameText->resizeTextMaxSize);
}

} // namespace
