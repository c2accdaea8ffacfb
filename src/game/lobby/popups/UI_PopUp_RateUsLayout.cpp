/*
 * Lays out the rating card, then attaches the component and binds both buttons to it, which needs
 * its pointer, and activates the finished root last.
 */
#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"
#include "game/lobby/popups/UI_PopUp_RateUs.h"

// The rating card: five stars, the request, and the later and rate buttons.
UI_PopUp_RateUs* UI_PopUp_RateUs::Create(engine::Transform* parent) {
    auto frame =
        ui_build::BuildPopUpFrame(kPopUpId, parent, {860, 760}, Translate::Text("평가하기"));
    engine::Transform* panel = frame.panel->transform();
    // The centres run from -260 to 260 in steps of 130, so five stars of width 110 stand
    // symmetrically with gaps of 20. Another count needs a new starting x.
    for (int i = 0; i < 5; ++i)
        ui_build::Picture(panel, "Star" + std::to_string(i), "Icon_Star", {110, 110},
                          {-260.0f + 130 * i, 170});
    ui_build::Label(panel, "ContentText", Translate::Text("평가요청텍스트"), 46, {740, 200},
                    {0, -20});
    // At 330 wide, centres of ±185 leave 40 between the two buttons.
    engine::Button* later = ui_build::AddButton(frame.panel, "LaterButton", "Button_Gray",
                                                {330, 130}, {-185, 120}, Translate::Text("나중에"));
    engine::Button* rate = ui_build::AddButton(frame.panel, "RateButton", "Button_Green",
                                               {330, 130}, {185, 120}, Translate::Text("평가"));
    auto* popUp = ui_build::AttachPopUp<UI_PopUp_RateUs>(frame, kPopUpId);
    ui_build::OnClick(later, popUp, &UI_PopUp_RateUs::ClickClosePopUp);
    ui_build::OnClick(rate, popUp, &UI_PopUp_RateUs::ClickRate);
    frame.root->SetActive(true);
    return popUp;
}
