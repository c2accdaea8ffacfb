/*
 * Builds the gift show's object tree and links it to the component. OpenPopUp animates three of
 * these parts by reference: the backdrop fades, the glow turns and the gift shakes and grows. The
 * ring and the caption have no field and stay as built.
 */
#include "game/lobby/reward/UI_PopUp_OpenGiftShow.h"

#include "engine/ui/Image.h"
#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"

// The gift show: a dark backdrop, a turning glow and the gift in the middle of the screen.

UI_PopUp_OpenGiftShow* UI_PopUp_OpenGiftShow::Create(engine::Transform* parent) {
    using engine::Color;
    engine::GameObject* root = engine::GameObject::Create(kPopUpId, parent);
    // The root stays inactive until the fields below are set, so the pop-up is not active with
    // half its references.
    root->SetActive(false);
    root->AddComponent<engine::RectTransform>()->Stretch();
    engine::Image* backdrop = ui_build::AddImage(root, "Shape_White", Color(0, 0, 0, 1));
    engine::GameObject* panel = ui_build::Child(root->transform(), "Panel", {900, 900}, {0, 60});
    auto* popUp = root->AddComponent<UI_PopUp_OpenGiftShow>();
    popUp->popUpId = kPopUpId;
    popUp->popUpTrans = panel->transform();
    popUp->popUpBackImage = backdrop;
    popUp->glowTrans = ui_build::Picture(panel->transform(), "Glow", "Glow_Ray", {860, 860}, {0, 0},
                                         Color(1.0f, 0.85f, 0.35f, 0.7f))
                           ->transform();
    ui_build::Picture(panel->transform(), "GlowRing", "Glow_Ring", {560, 560}, {0, 0},
                      Color(1.0f, 0.95f, 0.7f, 0.6f));
    // Created after the glow and the ring, so the gift lies in front of both.
    popUp->giftImageTrans =
        ui_build::Picture(panel->transform(), "GiftImage", "Icon_Gift", {380, 380}, {0, 0})
            ->transform();
    // The caption hangs on the root, not on the panel, so scaling the panel leaves it alone.
    ui_build::Bold(ui_build::Label(root->transform(), "Caption", Translate::Text("선물여는중"), 56,
                                   {900, 100}, {0, -520}, ui_build::kWhite));
    root->SetActive(true);
    return popUp;
}
