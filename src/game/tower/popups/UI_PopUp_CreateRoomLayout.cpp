/*
 * Builds the widgets of the two pop-ups and wires them to their components. Each Create makes a
 * frame, fills its cards, attaches the component, stores the widgets it needs in the component's
 * fields, hooks the buttons and switches the root on at the end. The three cards of the room
 * pop-up share one component, so whichever card is used, its buttons lead to the same ClickButton
 * and ClosePopUp.
 */
#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"
#include "game/tower/popups/UI_PopUp_CreateRoom.h"

namespace {

// Size of all four cards built here. The positions and widths below are fixed numbers and do not
// follow a change of it.
constexpr engine::Vector2 kCard{860, 640};

// The widgets of one filled card, held by Create just long enough to store the message and hook
// the clicks.
struct Card {
    engine::Text* content = nullptr;
    engine::Button* confirm = nullptr;
    engine::Button* close = nullptr;
};

// A message, the confirm button and the close button on a card; `contentY` lifts the message
// above what the card shows below it.
Card FillCard(engine::RectTransform* panel, const std::string& confirmLabel, float contentY) {
    Card card;
    // The message starts empty; Create keeps it in a field of the pop-up, through which the text
    // can be set.
    card.content =
        ui_build::Label(panel->transform(), "ContentText", "", 48, {740, 200}, {0, contentY});
    card.confirm = ui_build::AddButton(panel, "ConfirmButton", "Button_Green", {380, 130}, {0, 110},
                                       confirmLabel);
    card.close = ui_build::AddCloseButton(panel);
    return card;
}

} // namespace

// Three cards over one backdrop: the first build (with the heart refill), a new room on a
// place built on before, and a rebuild.
UI_PopUp_CreateRoom* UI_PopUp_CreateRoom::Create(engine::Transform* parent) {
    auto frame =
        ui_build::BuildPopUpFrame("CreateRoom", parent, kCard, Translate::Text("방만들기"));
    // The message sits lower here (10 against 60 on the other cards) to leave room for the heart
    // row at 190.
    Card first = FillCard(frame.panel, Translate::Text("만들기"), 10);
    engine::Image* heart = ui_build::Picture(frame.panel->transform(), "HeartIcon", "Icon_Heart",
                                             {90, 90}, {-300, 190});
    ui_build::Label(frame.panel->transform(), "HeartText", Translate::Text("첫건축하트충전텍스트"),
                    38, {560, 110}, {40, 190});

    // This card and the rebuild card hang under the root, not under the first panel, so each can
    // be shown without it.
    engine::RectTransform* noHeart = ui_build::AddCard(frame.root->transform(), "NoHeartPanel",
                                                       kCard, Translate::Text("방만들기"));
    Card again = FillCard(noHeart, Translate::Text("만들기"), 60);
    engine::RectTransform* change = ui_build::AddCard(frame.root->transform(), "ChangePanel", kCard,
                                                      Translate::Text("벽구조변경"));
    Card rebuild = FillCard(change, Translate::Text("확인"), 60);

    auto* popUp = ui_build::AttachPopUp<UI_PopUp_CreateRoom>(frame, "CreateRoom");
    popUp->isVertical = true;
    popUp->heartCreatePos = heart->transform();
    popUp->noHeartPopUp = noHeart->transform();
    popUp->changePopUp = change->transform();
    popUp->wallCreateContentText = first.content;
    popUp->wallCreateNotFirstContentText = again.content;
    popUp->wallChangeContentText = rebuild.content;
    // The list copies the Card structs, but the copies point at the same buttons, so the clicks
    // reach the real widgets.
    for (const Card& card : {first, again, rebuild}) {
        ui_build::OnClick(card.confirm, popUp, &UI_PopUp_CreateRoom::ClickButton);
        ui_build::OnClick(card.close, popUp, &UI_PopUp_CreateRoom::ClosePopUp);
    }
    // Comes last, so that whatever activation sets off finds the fields and clicks in place.
    frame.root->SetActive(true);
    return popUp;
}

// The demolition question with the refund under a decoration that pops in.
UI_PopUp_TowerClear* UI_PopUp_TowerClear::Create(engine::Transform* parent) {
    auto frame =
        ui_build::BuildPopUpFrame("TowerClear", parent, kCard, Translate::Text("건물철거"));
    engine::Transform* panel = frame.panel->transform();
    engine::Image* deco = ui_build::Picture(panel, "TopDeco", "Glyph_Hammer", {110, 110}, {0, 185});
    deco->color = ui_build::kTextColor;
    ui_build::Label(panel, "ContentText", Translate::Text("건물철거확인텍스트"), 46, {740, 150},
                    {0, 50});
    ui_build::Picture(panel, "CoinIcon", "Icon_Coin", {80, 80}, {-110, -65});
    engine::Text* amount =
        ui_build::Bold(ui_build::Label(panel, "CoinAmountText", "0", 60, {300, 90}, {50, -65}));
    engine::Button* confirm = ui_build::AddButton(frame.panel, "ConfirmButton", "Button_Red",
                                                  {380, 130}, {0, 110}, Translate::Text("철거"));
    engine::Button* close = ui_build::AddCloseButton(frame.panel);

    auto* popUp = ui_build::AttachPopUp<UI_PopUp_TowerClear>(frame, "TowerClear");
    popUp->topDeco = deco->transform();
    popUp->coinAmountText = amount;
    // At zero scale the decoration takes no space on screen until it is scaled up.
    deco->transform()->SetLocalScale(engine::Vector3::zero());
    ui_build::OnClick(confirm, popUp, &UI_PopUp_TowerClear::ClickTowerClear);
    ui_build::OnClick(close, popUp, &UI_PopUp_TowerClear::ClosePopUp);
    frame.root->SetActive(true);
    return popUp;
}
