#pragma once
// The three switch rows both settings pop-ups open with (effect sound, music, colour-blind
// mode), their marks handed to the pop-up and their taps bound to its switches.
#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"

namespace setting_rows {

// Rows "SfxRow", "BgmRow", "ColorBlindModeRow" at `firstY` and every `step` below it (from the
// panel's top). `PopUp` has the six marks and OnOffSfx, OnOffBgm, OnOffColorBlindMode.
template <class PopUp>
void Add(engine::RectTransform* panel, PopUp* popUp, float firstY, float step) {
    auto sfx =
        ui_build::AddToggleRow(panel, "SfxRow", firstY, "Glyph_Sound", Translate::Text("효과음"));
    auto bgm = ui_build::AddToggleRow(panel, "BgmRow", firstY + step, "Glyph_Music",
                                      Translate::Text("배경음악"));
    auto colorBlind = ui_build::AddToggleRow(panel, "ColorBlindModeRow", firstY + 2 * step,
                                             "Glyph_Eye", Translate::Text("색약모드"));
    popUp->sfxOnObject = sfx.onObject;
    popUp->sfxOffObject = sfx.offObject;
    popUp->bgmOnObject = bgm.onObject;
    popUp->bgmOffObject = bgm.offObject;
    popUp->colorBlindModeOnObject = colorBlind.onObject;
    popUp->colorBlindModeOffObject = colorBlind.offObject;
    ui_build::OnClick(sfx.button, popUp, &PopUp::OnOffSfx);
    ui_build::OnClick(bgm.button, popUp, &PopUp::OnOffBgm);
    ui_build::OnClick(colorBlind.button, popUp, &PopUp::OnOffColorBlindMode);
}

} // namespace setting_rows
