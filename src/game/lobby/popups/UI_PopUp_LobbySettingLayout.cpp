/*
 * Builds the lobby settings card from code and wires it to its pop-up component. The frame comes
 * first, then the component, since the rows, references and click handlers all need its pointer;
 * the root is activated last. Labels are translated while they are built, which is why a language
 * change reloads the lobby instead of updating this card. Two vertical measures are in use:
 * AddButton and the uid plate count up from the card's bottom edge, the other pieces placed on the
 * panel from its centre.
 */
#include "game/core/Translate.h"
#include "game/core/widgets/UI_ImageChanger.h"
#include "game/core/widgets/UiBuild.h"
#include "game/lobby/popups/SettingRows.h"
#include "game/lobby/popups/UI_PopUp_LobbySetting.h"

#include <string>

namespace {

// Long words ("English", "Instagram") fit their buttons at a smaller size than the kit's.
engine::Button* SmallLabel(engine::Button* button) {
    if (auto* label = button->GetComponentInChildren<engine::Text>(true))
        label->fontSize = 34;
    // Handing the button back lets the call be nested inside OnClick, as the link loop below does.
    return button;
}

// Half of this height converts a bottom-based y into a centre-based one: the caption's 800 becomes
// 800 - 710 = 90. Pieces placed that way follow a change of height together with the buttons.
constexpr engine::Vector2 kCard{900, 1420};

// A language button: its label in its own language whatever the game's is (its word reads the
// same in every column of the sheet), and the green plate only for the language in use.
UI_ImageChanger* AddLanguageButton(engine::RectTransform* panel, UI_PopUp_LobbySetting* popUp,
                                   const char* name, const std::string& label, float x,
                                   void (UI_PopUp_LobbySetting::*click)()) {
    // All four share y 690 and differ in x by 210; at 190 wide that leaves gaps of 20, and the row
    // spans -410 to 410 on a card 900 wide.
    engine::Button* button =
        ui_build::AddButton(panel, name, "Button_Gray", {190, 110}, {x, 690}, label);
    SmallLabel(button);
    auto* changer = button->gameObject()->AddComponent<UI_ImageChanger>();
    changer->targetImage = button->gameObject()->GetComponent<engine::Image>();
    // ShowLanguage picks between these two sprites. The inactive one equals the sprite the button
    // is built with, so a button looks unselected until the first opening.
    changer->activeSprite = "Button_Green";
    changer->inactiveSprite = "Button_Gray";
    ui_build::OnClick(button, popUp, click);
    return changer;
}

} // namespace

// The settings card: the three switch rows, the languages, the uid, the account link, the
// credits and privacy policy, and the maker's pages at the bottom.
UI_PopUp_LobbySetting* UI_PopUp_LobbySetting::Create(engine::Transform* parent) {
    auto frame = ui_build::BuildPopUpFrame(kPopUpId, parent, kCard, Translate::Text("설정"));
    engine::RectTransform* panel = frame.panel;
    auto* popUp = ui_build::AttachPopUp<UI_PopUp_LobbySetting>(frame, kPopUpId);
    // Needs the attached component, so it must stay after AttachPopUp.
    setting_rows::Add(panel, popUp, 200, 150);

    ui_build::Bold(ui_build::Label(panel->transform(), "LanguageCaption", Translate::Text("언어"),
                                   46, {800, 70}, {0, 800 - kCard.y / 2}));
    popUp->koImageChanger =
        AddLanguageButton(panel, popUp, "KoButton", Translate::Text("언어한국어"), -315,
                          &UI_PopUp_LobbySetting::ClickChangeKorean);
    popUp->enImageChanger = AddLanguageButton(panel, popUp, "EnButton", Translate::Text("언어영어"),
                                              -105, &UI_PopUp_LobbySetting::ClickChangeEnglish);
    popUp->jpImageChanger =
        AddLanguageButton(panel, popUp, "JpButton", Translate::Text("언어일본어"), 105,
                          &UI_PopUp_LobbySetting::ClickChangeJapanese);
    popUp->cnImageChanger =
        AddLanguageButton(panel, popUp, "CnButton", Translate::Text("언어중국어"), 315,
                          &UI_PopUp_LobbySetting::ClickChangeChinese);

    // The uid on a row plate: a tap copies it.
    engine::Button* uid = ui_build::PlateButton(panel->transform(), "UidButton", "Panel_Row",
                                                {800, 110}, {0, 540}, {0.5f, 0});
    // The text is only a placeholder; Start replaces it with the prefix and the player's uid.
    popUp->uidText =
        ui_build::Label(uid->transform(), "UidText", "UID : ", 28, {720, 90}, {-30, 0});
    ui_build::Picture(uid->transform(), "Glyph", "Glyph_List", {60, 60}, {350, 0},
                      ui_build::kTextColor);
    ui_build::OnClick(uid, popUp, &UI_PopUp_LobbySetting::ClickUID);

    // The link offer and, once linked, its mark in the same place; the platform icon beside.
    engine::Button* linking = ui_build::AddButton(panel, "LinkingButton", "Button_Blue", {640, 110},
                                                  {80, 400}, Translate::Text("계정연동"));
    ui_build::OnClick(linking, popUp, &UI_PopUp_LobbySetting::ClickLinking);
    popUp->linkingButton = linking->gameObject();
    // Child measures from the centre, so 400 - 710 = -310 lands on the same spot as the link
    // button's 400 from the bottom. Move both together.
    engine::GameObject* linked =
        ui_build::Child(panel->transform(), "LinkedButton", {640, 110}, {80, 400 - kCard.y / 2});
    ui_build::AddImage(linked, "Panel_Row", ui_build::kWhite, true);
    ui_build::Label(linked->transform(), "Label", Translate::Text("계정연동완료"), 44, {600, 90},
                    {0, 0});
    // Hidden until Start knows the sign-in type, so the mark and the offer do not overlap before
    // then.
    linked->SetActive(false);
    popUp->linkedButton = linked;
    popUp->googlePlayIcon =
        ui_build::Picture(panel->transform(), "GooglePlayIcon", "Glyph_Play", {100, 100},
                          {-320, 400 - kCard.y / 2}, engine::Color(0.2f, 0.65f, 0.35f, 1))
            ->gameObject();
    // Shares its position with the Google Play icon, so only one of the two may be visible; Start
    // shows Google Play and hides this one.
    popUp->gameCenterIcon = ui_build::Picture(panel->transform(), "GameCenterIcon", "Glyph_Star",
                                              {100, 100}, {-320, 400 - kCard.y / 2})
                                ->gameObject();

    // One row per plain button: object name, plate sprite, translation key, size, position and
    // handler. A new button needs only another row here, as the loop does the translating,
    // shrinking and binding.
    struct Link {
        const char* name;
        const char* sprite;
        const char* key;
        engine::Vector2 size, pos;
        void (UI_PopUp_LobbySetting::*click)();
    };
    // The rows sit at 260 and 120 from the bottom, continuing the 140 step from the uid at 540 and
    // the link at 400. Widths of 390 at ±205 and of 250 at a step of 270 both leave gaps of 20.
    const Link links[] = {
        {"CreditButton",
         "Button_Yellow",
         "크레딧",
         {390, 110},
         {-205, 260},
         &UI_PopUp_LobbySetting::ClickCredit},
        {"PrivacyPolicyButton",
         "Button_Gray",
         "개인정보처리방침",
         {390, 110},
         {205, 260},
         &UI_PopUp_LobbySetting::ClickPrivacyPolicy},
        {"YoutubeButton",
         "Button_Red",
         "유튜브",
         {250, 110},
         {-270, 120},
         &UI_PopUp_LobbySetting::ClickYoutube},
        {"FacebookButton",
         "Button_Blue",
         "페이스북",
         {250, 110},
         {0, 120},
         &UI_PopUp_LobbySetting::ClickFacebook},
        {"InstagramButton",
         "Button_Purple",
         "인스타그램",
         {250, 110},
         {270, 120},
         &UI_PopUp_LobbySetting::ClickInstagram},
    };
    for (const Link& l : links)
        ui_build::OnClick(SmallLabel(ui_build::AddButton(panel, l.name, l.sprite, l.size, l.pos,
                                                         Translate::Text(l.key))),
                          popUp, l.click);

    engine::Button* close = ui_build::AddCloseButton(panel);
    ui_build::OnClick(close, popUp, &UI_PopUp_LobbySetting::ClosePopUp);
    // Activation waits until the references that Start and OpenPopUp use have been set.
    frame.root->SetActive(true);
    return popUp;
}
