/*
 * Builds the ranking pop-up, its rows and bars and the reward explanation as object trees in code.
 * Each Create function makes the objects, stores them in the component's public fields and
 * connects the buttons; the behaviour code later fills in texts, sprites and heights through those
 * fields. The pop-up's Create makes three pages on the same spot and uses AddBoard for the two
 * player boards, while the country-score page gets a sideways scroll of bars and a reward panel.
 * Board rows and bars are created later, during a build, under the scroll contents stored here.
 */
#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"
#include "game/lobby/ranking/UI_PopUp_Ranking.h"
#include "game/store/shop/StoreLayout.h"

namespace {

using namespace ui_build;
using engine::Transform;

constexpr float kPanelWidth = 1040;
constexpr float kPanelHeight = 1700;
constexpr float kRowWidth = 940;
constexpr float kRowHeight = 110;
constexpr int kNameFontSize = 36;
constexpr int kNameMinFontSize = 18;
// 1700 - 330 = 1370. With its lower edge 30 above the panel's, a page reaches up to y = 550, and
// the tab buttons end at 680 - 50 = 630, which leaves 80 between them.
constexpr float kPageHeight = kPanelHeight - 330;
// Used both for the area that holds the bars and for each bar element. The height of a full bar is
// worked out from the area at run time, so the two have to stay equal.
constexpr float kBarAreaHeight = 980;
constexpr float kBarWidth = 110;
constexpr engine::Color kUpColor{0.2f, 0.7f, 0.3f, 1};
constexpr engine::Color kDownColor{0.85f, 0.25f, 0.2f, 1};

// The three medals are the same crown picture and differ only in tint.
engine::GameObject* Medal(Transform* parent, const std::string& name, engine::Color color,
                          engine::Vector2 size, engine::Vector2 pos) {
    return Picture(parent, name, "Icon_Crown", size, pos, color)->gameObject();
}

// What AddBoard hands back: the scroll content that takes the rows of a build, and the player's
// row, which is made once and stays outside the scroll.
struct Board {
    Transform* rows = nullptr;
    UI_RankingElement* mine = nullptr;
};

// A page's scroll of board rows with the player's fixed row under it.
Board AddBoard(Transform* page, float top) {
    // Takes off the space above, the player's row and 40 for gaps. With top = 10 this gives 1370 -
    // 10 - 110 - 40 = 1210, centred at y = 70, so the scroll ends at -535; the player's row spans
    // -675 to -565, 30 below it.
    const float height = kPageHeight - top - kRowHeight - 40;
    store_layout::Scroll scroll = store_layout::AddScroll(
        page, "Scroll", {kRowWidth + 20, height}, {0, kPageHeight / 2 - top - height / 2}, true);
    auto* group = scroll.content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    // With both controls off the group only places the rows, and each keeps the size it was
    // created with.
    group->childControlWidth = false;
    group->childControlHeight = false;
    group->childAlignment = engine::TextAnchor::UpperCenter;
    group->spacing = 6;
    Board board;
    board.rows = scroll.content;
    board.mine = UI_RankingElement::Create(page, true);
    static_cast<engine::RectTransform*>(board.mine->transform())
        ->SetAnchoredPosition({0, -kPageHeight / 2 + kRowHeight / 2 + 10});
    return board;
}

} // namespace

// Makes both kinds of row. The player's own row is tinted and has neither arrows nor a button, so
// its upImage and downImage stay unset; code that handles both kinds has to allow for that.
UI_RankingElement* UI_RankingElement::Create(Transform* parent, bool isMyRow) {
    engine::GameObject* go = Child(parent, isMyRow ? "MyRankingElement" : "RankingElement",
                                   {kRowWidth, kRowHeight}, {0, 0});
    auto* le = go->AddComponent<engine::LayoutElement>();
    le->preferredWidth = kRowWidth;
    le->preferredHeight = kRowHeight;
    auto* row = go->AddComponent<UI_RankingElement>();
    row->backImage = AddImage(go, "Panel_Row", kWhite, true);
    if (isMyRow)
        row->backImage->color = engine::Color(1, 0.93f, 0.7f, 1);
    Transform* t = go->transform();
    const float left = -kRowWidth / 2;
    row->goldIcon = Medal(t, "GoldIcon", {1, 0.8f, 0.2f, 1}, {70, 70}, {left + 70, 0});
    row->silverIcon = Medal(t, "SilverIcon", {0.75f, 0.78f, 0.82f, 1}, {70, 70}, {left + 70, 0});
    row->bronzeIcon = Medal(t, "BronzeIcon", {0.8f, 0.5f, 0.25f, 1}, {70, 70}, {left + 70, 0});
    // The medals sit on the same spot as the rank number, so they start hidden.
    for (auto* medal : {&row->goldIcon, &row->silverIcon, &row->bronzeIcon})
        (*medal)->SetActive(false);
    row->rankingText = Bold(Label(t, "Ranking", "", 38, {110, 60}, {left + 70, 0}));
    // Measured from the row's centre, the rank box ends at -345, the name runs from -325 to 145,
    // the score from 180 to 420 and the arrow from 420 to 460. Widening one of them means moving
    // its neighbours.
    row->nameText = Label(t, "Name", "", kNameFontSize, {470, 60}, {left + 380, 0}, kTextColor,
                          engine::TextAnchor::MiddleLeft);
    // A long name with its country code shrinks to stay on one line inside its box, clear of
    // the score.
    row->nameText->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    row->nameText->resizeTextForBestFit = true;
    row->nameText->resizeTextMinSize = kNameMinFontSize;
    row->nameText->resizeTextMaxSize = kNameFontSize;
    row->scoreText = Bold(Label(t, "Score", "", 36, {240, 60}, {kRowWidth / 2 - 170, 0}, kTextColor,
                                engine::TextAnchor::MiddleRight));
    if (!isMyRow) {
        row->upImage =
            Picture(t, "UpImage", "Icon_ArrowDown", {40, 40}, {kRowWidth / 2 - 30, 0}, kUpColor)
                ->gameObject();
        // There is only a downward arrow sprite; turned by 180 degrees it serves as the upward
        // one. Both arrows share one place at the row's right end.
        row->upImage->transform()->SetLocalEulerAngles({0, 0, 180});
        row->downImage =
            Picture(t, "DownImage", "Icon_ArrowDown", {40, 40}, {kRowWidth / 2 - 30, 0}, kDownColor)
                ->gameObject();
        auto* button = go->AddComponent<engine::Button>();
        // The row's background is the button's target graphic, so the whole row answers to a tap.
        button->targetGraphic = row->backImage;
        OnClick(button, row, &UI_RankingElement::ClickShowOtersTower);
    }
    return row;
}

// Makes one column of the country chart with an empty gauge, blank texts and hidden medals; Init
// supplies the rank, the texts and the height to grow to.
UI_CountryScoreElement* UI_CountryScoreElement::Create(Transform* parent) {
    engine::GameObject* go =
        Child(parent, "CountryScoreElement", {kBarWidth, kBarAreaHeight}, {0, 0});
    auto* le = go->AddComponent<engine::LayoutElement>();
    le->preferredWidth = kBarWidth;
    le->preferredHeight = kBarAreaHeight;
    auto* bar = go->AddComponent<UI_CountryScoreElement>();
    Transform* t = go->transform();
    // Bottom up: the code, the bar, the total and the medal above the bar's top.
    bar->countryCodeText =
        Bold(Label(t, "CountryCode", "", 36, {kBarWidth, 50}, {0, -kBarAreaHeight / 2 + 30}));
    // The 279 here must match kBarMargin in UI_PopUp_Ranking, which subtracts it from the area's
    // height. The slot is 701 high; 60 of the margin lies below it for the country code and 219
    // above it for the total and the medal.
    engine::GameObject* gaugeParent = Child(t, "GaugeParent", {70, kBarAreaHeight - 279},
                                            {0, -kBarAreaHeight / 2 + 60}, {0.5f, 0.5f});
    auto* parentRect = static_cast<engine::RectTransform*>(gaugeParent->transform());
    // With the pivot on the lower edge, the position -490 + 60 = -430 is the slot's foot, just
    // above the country code, which ends at -435.
    parentRect->SetPivot({0.5f, 0});
    bar->gaugeParent = parentRect;
    // Starts with height 0. Anchor and pivot are both at the bottom, so a growing height moves
    // only the upper edge.
    engine::GameObject* gauge =
        Child(gaugeParent->transform(), "Gauge", {70, 0}, {0, 0}, {0.5f, 0});
    auto* gaugeRect = static_cast<engine::RectTransform*>(gauge->transform());
    gaugeRect->SetPivot({0.5f, 0});
    bar->gaugeRect = gaugeRect;
    bar->gaugeImage = AddImage(gauge, bar->notMyCountryGaugeSprite, kWhite, true);
    // The total and the medal ride on the bar's top.
    bar->scoreText =
        Bold(Label(gauge->transform(), "Score", "", 30, {kBarWidth + 30, 44}, {0, 30}, kTextColor));
    // Anchored to the gauge's upper edge, so the text rises with the growing bar without code of
    // its own.
    static_cast<engine::RectTransform*>(bar->scoreText->transform())
        ->SetAnchors({0.5f, 1}, {0.5f, 1});
    bar->goldIcon = Medal(gauge->transform(), "GoldIcon", {1, 0.8f, 0.2f, 1}, {56, 56}, {0, 0});
    bar->silverIcon =
        Medal(gauge->transform(), "SilverIcon", {0.75f, 0.78f, 0.82f, 1}, {56, 56}, {0, 0});
    bar->bronzeIcon =
        Medal(gauge->transform(), "BronzeIcon", {0.8f, 0.5f, 0.25f, 1}, {56, 56}, {0, 0});
    for (auto* medal : {&bar->goldIcon, &bar->silverIcon, &bar->bronzeIcon}) {
        auto* rect = static_cast<engine::RectTransform*>((*medal)->transform());
        rect->SetAnchors({0.5f, 1}, {0.5f, 1});
        // Measured from the bar's top, the total covers 8 to 52 and the medal 56 to 112, so they
        // do not touch. On a full bar the medal ends at 271 + 112 = 383, still inside the column's
        // upper limit of 490.
        rect->SetAnchoredPosition({0, 84});
        (*medal)->SetActive(false);
    }
    return bar;
}

// Builds the whole ranking pop-up under the given parent. Fields are filled and buttons connected
// first, and the root is activated last.
UI_PopUp_Ranking* UI_PopUp_Ranking::Create(Transform* popUpsParent) {
    auto frame = BuildPopUpFrame(kPopUpId, popUpsParent, {kPanelWidth, kPanelHeight},
                                 Translate::Text("랭킹"));
    Transform* panel = frame.panel->transform();
    engine::Button* close = IconButton(panel, "CloseButton", kCloseBackSprite, kCloseSprite,
                                       {kPanelWidth / 2 - 70, kPanelHeight / 2 - 70});
    auto* popUp = frame.root->AddComponent<UI_PopUp_Ranking>();
    popUp->popUpId = kPopUpId;
    popUp->popUpTrans = frame.panel;
    popUp->popUpBackImage = frame.backdrop;
    // The two positions for the slide of the base class: 2000 below the centre, and 40 below it.
    popUp->popUpMoveBeforePos = {0, -2000, 0};
    popUp->popUpMoveAfterPos = {0, -40, 0};

    // The three tab buttons, world first.
    const char* tabKeys[] = {"세계랭킹", "국가랭킹", "국가점수"};
    engine::Button* tabs[3];
    // The centres lie at -320, 0 and 320; with buttons 300 wide that leaves gaps of 20. The index
    // is also the tab's number, so names, pages and handlers below keep the same order.
    for (int i = 0; i < 3; ++i)
        tabs[i] = PlateButton(panel, std::string("TabButton") + std::to_string(i),
                              i == 0   ? "Button_Orange"
                              : i == 1 ? "Button_Blue"
                                       : "Button_Green",
                              {300, 100}, {-320.0f + 320 * i, kPanelHeight / 2 - 170});
    for (int i = 0; i < 3; ++i)
        Bold(Label(tabs[i]->transform(), "Label", Translate::Text(tabKeys[i]), 36, {280, 80},
                   {0, 4}, kWhite));
    OnClick(tabs[0], popUp, &UI_PopUp_Ranking::LoadRanking);
    OnClick(tabs[1], popUp, &UI_PopUp_Ranking::LoadCountryRanking);
    OnClick(tabs[2], popUp, &UI_PopUp_Ranking::LoadCountryScoreRanking);

    const engine::Vector2 pageSize{kPanelWidth - 40, kPageHeight};
    // The page's centre is at -850 + 685 + 30 = -135. All three pages share this place, and Select
    // shows one of them at a time.
    const engine::Vector2 pagePos{0, -kPanelHeight / 2 + kPageHeight / 2 + 30};
    const char* pageNames[] = {"RankingPage", "CountryRankingPage", "CountryScorePage"};
    Transform* pages[3];
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* page = Child(panel, pageNames[i], pageSize, pagePos);
        pages[i] = page->transform();
        popUp->tabPages[static_cast<std::size_t>(i)] = page;
        engine::GameObject* loading =
            Picture(pages[i], "LoadingImage", "Icon_Clock", {120, 120}, {0, 0})->gameObject();
        // Hidden until Load starts a read for this tab.
        loading->SetActive(false);
        (i == 0   ? popUp->rankingLoadingImage
         : i == 1 ? popUp->countryRankingLoadingImage
                  : popUp->countryScoreRankingLoadingImage) = loading;
    }

    Board world = AddBoard(pages[0], 10);
    popUp->rankingElementPrefabParent = world.rows;
    popUp->myRankingElement = world.mine;
    // Looked up by the name AddBoard gives its scroll, so both strings have to change together.
    // Only the world board's scroll is kept, because opening selects that tab and resets it to the
    // top.
    popUp->scrollRect = pages[0]->Find("Scroll")->gameObject()->GetComponent<engine::ScrollRect>();

    popUp->countryName =
        Bold(Label(pages[1], "CountryName", "", 42, {800, 60}, {0, kPageHeight / 2 - 40}));
    // The larger top value leaves room for the country name: the name's box ends at y = 615 and
    // the scroll begins at 595.
    Board country = AddBoard(pages[1], 90);
    popUp->countryRankingElementPrefabParent = country.rows;
    popUp->countryMyRankingElement = country.mine;

    // Country totals: the bars left, the reward panel right.
    Transform* scorePage = pages[2];
    engine::GameObject* bars =
        Child(scorePage, "CountryRankingElementParent", {kBarWidth * 6 + 60, kBarAreaHeight},
              {-kPanelWidth / 2 + 20 + (kBarWidth * 6 + 60) / 2, 80});
    // The score build reads this rectangle's height to work out how tall a full bar is, so
    // resizing it changes the bars too.
    popUp->countryRankingElementParent = static_cast<engine::RectTransform*>(bars->transform());
    // A background only: as no raycast target it does not catch taps.
    AddImage(bars, "Panel_Inner", kWhite, true)->raycastTarget = false;
    // Six bars of 110 with five gaps of 6 take 690 of the 700 available, so six countries fit side
    // by side and more need scrolling.
    store_layout::Scroll barScroll = store_layout::AddScroll(
        bars->transform(), "Scroll", {kBarWidth * 6 + 40, kBarAreaHeight}, {0, 0}, false);
    auto* barGroup = barScroll.content->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    barGroup->childControlWidth = false;
    barGroup->childControlHeight = false;
    barGroup->childAlignment = engine::TextAnchor::MiddleLeft;
    barGroup->spacing = 6;
    popUp->countryScoreRankingElementPrefabParent = barScroll.content;

    const float rx = kPanelWidth / 2 - 20 - 150;
    engine::GameObject* reward = Child(scorePage, "RewardPanel", {300, kBarAreaHeight}, {rx, 80});
    AddImage(reward, "Panel_Inner", kWhite, true)->raycastTarget = false;
    Transform* r = reward->transform();
    popUp->countryScoreMyCountryText =
        Bold(Label(r, "MyCountry", "", 40, {280, 60}, {0, kBarAreaHeight / 2 - 60}));
    popUp->countryScoreNowTopText =
        Label(r, "NowTop", "", 28, {280, 50}, {0, kBarAreaHeight / 2 - 110});
    // Created before the gift so that it is drawn behind it. The two are siblings with the same
    // centre because separate coroutines turn them; as a child, the gift would spin along with the
    // glow.
    popUp->giftBackground =
        Picture(r, "GiftBackground", "Glow_Ring", {240, 240}, {0, 150}, {1, 0.9f, 0.5f, 0.9f})
            ->transform();
    popUp->giftImageTrans = Picture(r, "GiftImage", "Icon_Gift", {160, 160}, {0, 150})->transform();
    Picture(r, "CoinIcon", "Icon_Coin", {56, 56}, {-70, -20});
    popUp->countryScoreMyRewardAmountText =
        Bold(Label(r, "RewardAmount", "-", 40, {160, 60}, {30, -20}));
    engine::Button* claim =
        PlateButton(r, "CountryScoreRewardButton", "Button_Green", {260, 110}, {0, -150});
    popUp->countryScoreRewardButton = claim;
    // Stored apart from the button because the panel hides this label, without hiding the button,
    // when the reward is taken or the rank is still unknown.
    popUp->countryScoreRewardButtonHeaderObject =
        Bold(Label(claim->transform(), "Label", Translate::Text("획득"), 40, {240, 80}, {0, 4},
                   kWhite))
            ->gameObject();
    popUp->remainTimeHeaderText =
        Label(r, "RemainTimeHeader", Translate::Text("다음보상"), 28, {280, 44}, {0, -240})
            ->gameObject();
    // Kept as a text, unlike the header above it, which is only shown or hidden: the countdown is
    // handed this field. The zeros are a placeholder.
    popUp->remainTimeText = Bold(Label(r, "RemainTime", "00:00:00", 36, {280, 50}, {0, -290}));
    engine::Button* explain =
        IconButton(r, "ExplainButton", "Button_Blue", "Glyph_Info", {0, -kBarAreaHeight / 2 + 80});
    OnClick(claim, popUp, &UI_PopUp_Ranking::ClickCountryScoreReward);
    OnClick(explain, popUp, &UI_PopUp_Ranking::ClickCountryRankingRewardPopUp);
    OnClick(close, popUp, [](UI_PopUp_Ranking& p) {
        store_kit::Play(SFX::ButtonClick);
        p.ClosePopUp();
    });
    // Done last, when the fields that Awake and the opening code use are all filled.
    frame.root->SetActive(true);
    return popUp;
}

// Builds the small explanation window with a picture, a text and one button. The button goes
// straight to ClosePopUp, which ignores further taps once a close has begun.
UI_PopUp_CountryRankingReward* UI_PopUp_CountryRankingReward::Create(Transform* popUpsParent) {
    auto frame = BuildPopUpFrame(kPopUpId, popUpsParent, {860, 760}, Translate::Text("국가보상"));
    Transform* panel = frame.panel->transform();
    Picture(panel, "Gift", "Icon_Gift", {150, 150}, {0, 150});
    Label(panel, "Content", Translate::Text("국가보상설명"), 36, {760, 260}, {0, -60});
    auto* popUp = AttachPopUp<UI_PopUp_CountryRankingReward>(frame, kPopUpId);
    engine::Button* ok = AddButton(frame.panel, "OkButton", "Button_Yellow", {320, 120}, {0, 100},
                                   Translate::Text("확인"));
    OnClick(ok, popUp, &UI_PopUp_CountryRankingReward::ClosePopUp);
    frame.root->SetActive(true);
    return popUp;
}
