/*
 * Builds both gain pop-ups from one template, so a change to the card's layout affects both. The
 * template needs a component type with itemThumbnail, itemNameText, fadeImage and ClosePopUp; the
 * plate is handed over only to a type that has a member for it.
 */
#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"
#include "game/lobby/popups/UI_PopUp_GainFurniture.h"
#include "game/lobby/popups/UI_PopUp_GainInGameItem.h"

namespace {

// The gain card: the picture on its plate, the caption, the OK button and the white flash.
template <class PopUp> PopUp* BuildGain(engine::Transform* popUpsParent, const char* id) {
    using namespace ui_build;
    auto frame = BuildPopUpFrame(id, popUpsParent, {820, 820}, Translate::Text("획득"));
    engine::Transform* panel = frame.panel->transform();
    engine::Image* back = Picture(panel, "ItemBack", "Shape_Round", {420, 360}, {0, 90});
    engine::Image* thumb = Picture(panel, "ItemThumbnail", "", {220, 220}, {0, 90});
    engine::Text* name = Bold(Label(panel, "ItemName", "", 42, {740, 110}, {0, -170}));
    engine::Button* ok = AddButton(frame.panel, "CloseButton", "Button_Green", {320, 120}, {0, 100},
                                   Translate::Text("확인"));
    engine::GameObject* fade = Child(panel, "FadeImage", {820, 820}, {0, 0});
    // Starts at alpha 0 and shows only once FlashGainCover turns it white on opening.
    engine::Image* flash = AddImage(fade, "Panel", engine::Color(1, 1, 1, 0), true);
    // The cover is as large as the card and stays active after fading, so as a raycast target it
    // could take the taps meant for the OK button.
    flash->raycastTarget = false;
    auto* popUp = AttachPopUp<PopUp>(frame, id);
    popUp->itemThumbnail = thumb;
    popUp->itemNameText = name;
    popUp->fadeImage = flash;
    OnClick(ok, popUp, [](PopUp& p) { p.ClosePopUp(); });
    // Decided at compile time for each pop-up type; without the condition, a type lacking
    // itemBackImage would not compile.
    if constexpr (requires { popUp->itemBackImage; })
        popUp->itemBackImage = back;
    frame.root->SetActive(true);
    return popUp;
}

} // namespace

UI_PopUp_GainFurniture* UI_PopUp_GainFurniture::Create(engine::Transform* popUpsParent) {
    return BuildGain<UI_PopUp_GainFurniture>(popUpsParent, kPopUpId);
}

UI_PopUp_GainInGameItem* UI_PopUp_GainInGameItem::Create(engine::Transform* popUpsParent) {
    return BuildGain<UI_PopUp_GainInGameItem>(popUpsParent, kPopUpId);
}
