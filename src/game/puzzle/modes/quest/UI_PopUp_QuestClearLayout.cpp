/*
 * Builds the clear pop-up in code and fills in the references that the reveal animates. Both glows
 * and the gift share the centre (0, 140), with the gift created after them. A part that should
 * take part in the reveal needs its transform stored here.
 */
#include "game/puzzle/modes/quest/UI_PopUp_QuestClear.h"

#include "engine/ui/Button.h"
#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"

// The clear pop-up: a gift over its two glows, the caption and the reward button.

namespace {

using engine::Color;
using engine::Transform;
using ui_build::Label;
using ui_build::Picture;

} // namespace

UI_PopUp_QuestClear* UI_PopUp_QuestClear::Create(engine::Transform* parent) {
    auto frame =
        ui_build::BuildPopUpFrame(kPopUpId, parent, {900, 1100}, Translate::Text("미션성공"));
    Transform* panel = frame.panel->transform();
    auto* popUp = ui_build::AttachPopUp<UI_PopUp_QuestClear>(frame, kPopUpId);
    // The header comes with the frame, so it is looked up by name, while the other parts are kept
    // as they are created.
    popUp->topHeaderTrans = panel->Find("Header");

    popUp->giftBackgroundBack = Picture(panel, "GiftBackgroundBack", "Glow_Ring", {560, 560},
                                        {0, 140}, Color(1.0f, 0.92f, 0.55f, 0.7f))
                                    ->transform();
    popUp->giftBackgroundFront = Picture(panel, "GiftBackgroundFront", "Glow_Ray", {640, 640},
                                         {0, 140}, Color(1.0f, 0.85f, 0.35f, 0.6f))
                                     ->transform();
    popUp->giftImageTrans =
        Picture(panel, "GiftImage", "Icon_Gift", {300, 300}, {0, 140})->transform();
    popUp->contentTextTrans =
        Label(panel, "ContentText", Translate::Text("미션성공텍스트"), 44, {800, 140}, {0, -240})
            ->transform();

    engine::Button* reward = ui_build::AddButton(frame.panel, "RewardButton", "Button_Green",
                                                 {440, 150}, {0, 130}, Translate::Text("보상받기"));
    popUp->rewardButtonTrans = reward->transform();
    ui_build::OnClick(reward, popUp, &UI_PopUp_QuestClear::ClickReward);

    popUp->isVertical = true;
    // Switched on last, once the references that CollapseAll reads and the button's click handler
    // are set.
    frame.root->SetActive(true);
    return popUp;
}
