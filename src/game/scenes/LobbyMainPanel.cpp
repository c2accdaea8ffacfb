/*
 * Builds the lobby's main buttons and connects their clicks. The build functions only create and
 * place the widgets, collecting them in LobbyMainPanel; Bind later attaches the actions, because
 * the panel and controller may not exist while the widgets are drawn. Each click passes through
 * one helper that plays the sound and then calls a member function on the panel or the controller.
 * Bind must come after BuildButtons, since it uses the row's buttons without checking them.
 */
#include "game/scenes/LobbyMainPanel.h"

#include <functional>
#include <string>

#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/lobby/UI_MainPanel.h"

using engine::Vector2;
using ui_build::kWhite;

namespace {

// Five buttons share a row 1080 wide, so a larger side soon makes neighbours touch; see the
// positions in BuildButtons.
constexpr float kSide = 180; // the row's small buttons
constexpr float kRowY = 150; // the row's centre above the screen's bottom

// A square plate with its glyph and a caption along its foot.
engine::Button* RowButton(engine::Transform* row, const char* name, const char* plate,
                          const char* glyph, const char* captionKey, float x) {
    // The caption box is 44 high and centred 56 below the middle, so it spans 34 to 78 below it
    // and stays inside the plate, whose edge is at 90.
    engine::Button* button = ui_build::PlateButton(row, name, plate, {kSide, kSide}, {x, 0});
    ui_build::Picture(button->transform(), "Glyph", glyph, {96, 96}, {0, 22});
    engine::Text* caption =
        ui_build::Bold(ui_build::Label(button->transform(), "Label", Translate::Text(captionKey),
                                       24, {kSide - 12, 44}, {0, -56}, kWhite));
    // A long word ("Achievements") shrinks to stay whole on the plate.
    caption->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    // Text starts at size 24 and may shrink to 14 to fit the box, which is 180 - 12 = 168 wide.
    caption->resizeTextForBestFit = true;
    caption->resizeTextMinSize = 14;
    caption->resizeTextMaxSize = 24;
    return button;
}

// The click sound, then the action, while the target lives.
template <class T, class Action>
void BindClick(engine::Button* button, T* target, S_LobbyUIController* lobby, Action action) {
    // A button that was never built is skipped, which lets the settings button be left out.
    if (!button)
        return;
    // Two separate references, because the sound's controller and the target can differ. If only
    // the controller is gone, the action still runs, just without the sound.
    engine::Ref<S_LobbyUIController> sound = lobby;
    engine::Ref<T> ref = target;
    button->onClick.AddListener([sound, ref, action] {
        if (S_LobbyUIController* l = sound.get())
            l->PlayButtonClickSount();
        if (T* t = ref.get())
            std::invoke(action, *t);
    });
}

} // namespace

namespace lobby_main_panel {

engine::Button* BuildSettingsButton(engine::Transform* lobbyRoot) {
    // Anchored to the upper right corner, so the offsets run left and down from it.
    engine::Button* button = ui_build::PlateButton(lobbyRoot, "TopSettingButton", "Button_Gray",
                                                   {120, 120}, {-80, -230}, {1, 1});
    ui_build::Picture(button->transform(), "Glyph", "Glyph_Settings", {72, 72}, {0, 0});
    return button;
}

void BuildButtons(engine::Transform* lobbyRoot, LobbyMainPanel& parts) {
    // The row is 220 high around y 150, so it covers 40 to 260 above the bottom edge. The small
    // buttons at 440 reach 530 of the 540 half-width, those at 240 start at 150, and the wide
    // start button ends at 130, leaving gaps of 20.
    parts.bottomPanel =
        ui_build::Child(lobbyRoot, "BottomPanel", {1080, 220}, {0, kRowY}, {0.5f, 0});
    engine::Transform* row = parts.bottomPanel->transform();
    parts.ranking = RowButton(row, "RankingButton", "Button_Orange", "Glyph_Ranking", "랭킹", -440);
    parts.achievements =
        RowButton(row, "AchievementButton", "Button_Orange", "Glyph_Star", "업적", -240);
    // A child of the achievements button, so it moves with it, pinned to its upper right corner.
    // It ignores raycasts so taps on it reach the button, and it stays hidden until a reward is
    // reported.
    parts.rewardDot = ui_build::Child(parts.achievements->transform(),
                                      "PossibleAchievementRewardAlarm", {48, 48}, {-8, -8}, {1, 1});
    ui_build::AddImage(parts.rewardDot, "Badge_Dot")->raycastTarget = false;
    parts.rewardDot->SetActive(false);

    parts.start =
        ui_build::PlateButton(row, "MainGameStartButton", "Button_Green", {260, 200}, {0, 0});
    ui_build::Picture(parts.start->transform(), "Glyph", "Glyph_Play", {90, 90}, {0, 32});
    ui_build::Bold(ui_build::Label(parts.start->transform(), "Label", Translate::Text("게임시작"),
                                   44, {244, 64}, {0, -50}, kWhite));

    parts.furniture =
        RowButton(row, "FurnitureButton", "Button_Yellow", "Glyph_Sofa", "가구상점", 240);
    parts.store = RowButton(row, "StoreButton", "Button_Yellow", "Glyph_Cart", "상점", 440);

    // The quest icon stands at the right, above the row.
    parts.quest = ui_build::PlateButton(lobbyRoot, "QuestGameStartButton", "Button_Blue",
                                        {170, 170}, {-110, 430}, {1, 0});
    ui_build::Picture(parts.quest->transform(), "Icon", "Icon_Gift", {84, 84}, {0, 20});
    ui_build::Bold(ui_build::Label(parts.quest->transform(), "Label", Translate::Text("퀘스트"), 32,
                                   {160, 44}, {0, -52}, kWhite));
}

// The list runs from left to right as on screen. Call it once per build, since each call adds
// another listener and a second one would run every action twice.
void Bind(const LobbyMainPanel& parts, UI_MainPanel* panel, S_LobbyUIController* lobby) {
    panel->bottomButtons = {parts.ranking->transform(), parts.achievements->transform(),
                            parts.start->transform(), parts.furniture->transform(),
                            parts.store->transform()};
    BindClick(parts.ranking, panel, lobby, &UI_MainPanel::ClickRanking);
    BindClick(parts.achievements, panel, lobby, &UI_MainPanel::ClickAchievementList);
    BindClick(parts.furniture, panel, lobby, &UI_MainPanel::ClickFurniture);
    BindClick(parts.store, panel, lobby, &UI_MainPanel::ClickStore);
    BindClick(parts.settings, panel, lobby, &UI_MainPanel::ClickSetting);
    // Start and quest go to the controller and not the panel, so here it is both the sound source
    // and the target.
    BindClick(parts.start, lobby, lobby, &S_LobbyUIController::ClickMainGameStart);
    BindClick(parts.quest, lobby, lobby, &S_LobbyUIController::ClickQuestGameStart);
}

} // namespace lobby_main_panel
