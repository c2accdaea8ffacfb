/*
 * Builds the reward pop-up's object tree and hands its parts to the fields that ShowPage fills
 * later. The shared frame comes first, then the component, then the pictures, text and button on
 * the panel. The root is switched on at the end, when the references are set.
 */
#include "game/lobby/reward/UI_PopUp_GainReward.h"

#include "engine/ui/Button.h"
#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"

// One reward page: the reward's picture on its plate over a glow, its text, the OK button
// and a white flash over the page when it opens.

namespace {

using engine::Color;
using engine::Transform;
using ui_build::Bold;
using ui_build::Label;
using ui_build::Picture;

} // namespace

UI_PopUp_GainReward* UI_PopUp_GainReward::Create(engine::Transform* parent) {
    auto frame = ui_build::BuildPopUpFrame(kPopUpId, parent, {880, 1000}, Translate::Text("보상"));
    Transform* panel = frame.panel->transform();
    auto* popUp = ui_build::AttachPopUp<UI_PopUp_GainReward>(frame, kPopUpId);

    Picture(panel, "Glow", "Glow_Ray", {620, 620}, {0, 110}, Color(1.0f, 0.88f, 0.4f, 0.55f));
    popUp->itemBackImage = Picture(panel, "ItemBackImage", "Panel_Inner", {360, 360}, {0, 110},
                                   ui_build::kWhite, true);
    engine::GameObject* effect = ui_build::Child(panel, "ItemEffect", {420, 420}, {0, 110});
    ui_build::AddImage(effect, "Glow_Ring", Color(1, 1, 1, 0.6f))->raycastTarget = false;
    popUp->itemEffectObject = effect;
    // The gem icon is only a start value; ShowPage sets the sprite for each page.
    popUp->itemThumbnail = Picture(panel, "ItemThumbnail", "Icon_Gem", {240, 240}, {0, 110});
    popUp->itemNameText = Bold(Label(panel, "ItemNameText", "", 44, {800, 150}, {0, -190}));

    engine::Button* ok = ui_build::AddButton(frame.panel, "OkButton", "Button_Green", {400, 140},
                                             {0, 120}, Translate::Text("확인"));
    // ClickOk both turns the pages and leaves the pop-up, so one button serves all pages.
    ui_build::OnClick(ok, popUp, &UI_PopUp_GainReward::ClickOk);

    // Added after the other parts so that it lies over them, at the size of the frame (880 by
    // 1000). It starts with alpha 0; ShowPage raises it to 1 and fades it out.
    popUp->fadeImage =
        Picture(panel, "FadeImage", "Shape_White", {880, 1000}, {0, 0}, Color(1, 1, 1, 0));
    popUp->isVertical = true;
    frame.root->SetActive(true);
    return popUp;
}
