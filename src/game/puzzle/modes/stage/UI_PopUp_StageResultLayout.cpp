/*
 * Builds the result pop-up in code and hands back the component with its texts and clicks wired.
 * The texts start at "0" and get their real values when OpenPopUp reads the flow. The flow and the
 * two ways out are not set here, so the caller has to set them before the pop-up is used.
 */
#include "game/puzzle/modes/stage/UI_PopUp_StageResult.h"

#include <string>

#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"

// The stage result: the score large on top, then one row per count, and the two buttons.

namespace {

using engine::Color;
using engine::Transform;
using engine::Vector2;
using ui_build::Bold;
using ui_build::Label;

const Color kScoreAmber(0.78f, 0.33f, 0.0f, 1);

// A row of the card: its caption on the left, its number on the right.
engine::Text* Row(Transform* panel, const char* name, const std::string& caption, float y) {
    // The caption object takes the row's name plus "Header"; the plain name belongs to the number,
    // whose text is returned for OpenPopUp to fill.
    Label(panel, std::string(name) + "Header", caption, 44, {420, 70}, {-170, y},
          ui_build::kTextColor, engine::TextAnchor::MiddleLeft);
    return Bold(Label(panel, name, "0", 52, {300, 70}, {230, y}, ui_build::kTextColor,
                      engine::TextAnchor::MiddleRight));
}

} // namespace

UI_PopUp_StageResult* UI_PopUp_StageResult::Create(engine::Transform* popUpsParent) {
    auto frame =
        ui_build::BuildPopUpFrame(kPopUpId, popUpsParent, {900, 1240}, Translate::Text("게임결과"));
    Transform* panel = frame.panel->transform();
    auto* popUp = ui_build::AttachPopUp<UI_PopUp_StageResult>(frame, kPopUpId);

    Label(panel, "ScoreHeaderText", Translate::Text("점수"), 50, {700, 80}, {0, 400});
    popUp->totalScoreText =
        Bold(Label(panel, "TotalScoreText", "0", 110, {820, 140}, {0, 300}, kScoreAmber));
    // The rows step down by 90 from 150 to -210, so a further row would continue at -300.
    popUp->stageText = Row(panel, "StageText", Translate::Text("도달스테이지"), 150);
    popUp->clearStageText = Row(panel, "ClearStageText", Translate::Text("클리어스테이지"), 60);
    popUp->goodCountText = Row(panel, "GoodCountText", Translate::Text("배너좋아요"), -30);
    popUp->coolCountText = Row(panel, "CoolCountText", Translate::Text("배너멋져요"), -120);
    popUp->awesomeCountText = Row(panel, "AwesomeCountText", Translate::Text("배너대단해요"), -210);

    // The button centres are 380 apart and each is 340 wide, which leaves a gap of 40 between
    // them.
    engine::Button* lobby = ui_build::AddButton(frame.panel, "LobbyButton", "Button_Blue",
                                                {340, 140}, {-190, 130}, Translate::Text("로비"));
    engine::Button* retry =
        ui_build::AddButton(frame.panel, "RetryButton", "Button_Green", {340, 140}, {190, 130},
                            Translate::Text("다시하기"));
    ui_build::OnClick(lobby, popUp, &UI_PopUp_StageResult::ClickLobbyButton);
    ui_build::OnClick(retry, popUp, &UI_PopUp_StageResult::ClickRetryButton);

    // Switched on last, when the texts and click handlers are already in place.
    frame.root->SetActive(true);
    return popUp;
}
