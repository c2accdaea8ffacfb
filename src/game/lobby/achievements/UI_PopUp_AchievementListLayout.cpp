/*
 * Builds the achievement pop-up in code: the rows of its two lists, the cells of its best-score
 * strip, and the frame with the scrolls that hold them. Each of the three Create functions makes
 * child objects, adds the component that drives them, stores references to the children in its
 * fields and connects buttons to its methods. The pop-up's Create makes no rows itself; it only
 * stores the parents they are to be built under. Siblings made later draw over earlier ones, and
 * inside a layout group they come later on screen, so the order of creation matters throughout.
 */
#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"
#include "game/lobby/achievements/UI_PopUp_AchievementList.h"
#include "game/store/shop/StoreLayout.h"

namespace {

using namespace ui_build;
using engine::Transform;

// Offsets in the builders are measured from the parent's centre, which is why edges appear as half
// a width or half a height.
constexpr float kPanelWidth = 1040;
constexpr float kPanelHeight = 1700;
constexpr float kRowWidth = 960;
constexpr float kRowHeight = 190;
constexpr float kGaugeWidth = 420;
constexpr float kStripHeight = 300;
// Also the width of each cell's gauge, so the gauges of neighbouring cells meet and read as one
// track.
constexpr float kStripRowWidth = 260;
constexpr engine::Color kVipCover{1, 1, 1, 0.9f};

// Takes the untranslated key and returns the title label rather than the section, so that the
// caller can still shift the title; the section is reachable as the label's parent.
engine::Text* Header(Transform* content, const std::string& name, const char* titleKey) {
    engine::GameObject* go = store_layout::Section(content, name, 100);
    Picture(go->transform(), "Plate", "Panel_Ribbon", {560, 90}, {0, 0});
    return Bold(
        Label(go->transform(), "Title", Translate::Text(titleKey), 42, {520, 76}, {0, 4}, kWhite));
}

// A section whose height follows its rows.
Transform* Rows(Transform* content, const std::string& name) {
    // Child control is off, so rows keep the size they were built with and the group adds those
    // sizes up: three rows of 190 with gaps of 14 come to 3 * 190 + 2 * 14 = 598. The content's
    // own group, which does control height, gives the section that much.
    engine::GameObject* go = engine::GameObject::Create(name, content);
    go->AddComponent<engine::RectTransform>();
    auto* group = go->AddComponent<engine::VerticalLayoutGroup>();
    group->childControlWidth = false;
    group->childControlHeight = false;
    group->childAlignment = engine::TextAnchor::UpperCenter;
    group->spacing = 14;
    return go->transform();
}

} // namespace

// Lays the row out from left to right: icon, title above gauge, star, claim button. The covers
// come after these, so they lie on top.
UI_AchievementElement* UI_AchievementElement::Create(Transform* parent) {
    engine::GameObject* go = Child(parent, "AchievementElement", {kRowWidth, kRowHeight}, {0, 0});
    auto* le = go->AddComponent<engine::LayoutElement>();
    le->preferredWidth = kRowWidth;
    le->preferredHeight = kRowHeight;
    // The plate takes no pointer hits; the row reacts through its two buttons only.
    AddImage(go, "Panel_Row", kWhite, true)->raycastTarget = false;
    Transform* t = go->transform();
    // The row's left edge, -480. Adding to it gives a distance from that edge: the icon at left +
    // 90 has its centre at -390.
    const float left = -kRowWidth / 2;
    Picture(t, "IconBack", "Shape_Circle", {130, 130}, {left + 90, 0}, {1, 0.95f, 0.85f, 1});
    engine::Image* block = Picture(t, "BlockImage", "", {90, 90}, {left + 90, 0});
    engine::Image* kind = Picture(t, "KindImage", "", {90, 90}, {left + 90, 0});
    engine::Text* title = Bold(Label(t, "Title", "", 38, {480, 56}, {left + 420, 44}, kTextColor,
                                     engine::TextAnchor::MiddleLeft));
    Picture(t, "GaugeBack", "Gauge_Back", {kGaugeWidth, 40}, {left + 390, -30}, kWhite, true);
    // The fill is placed by its left edge, not its centre. The back is 420 wide around left + 390,
    // so it begins at left + 390 - 210 = left + 180, the offset used here. Changing the gauge's
    // width or place means changing both offsets.
    engine::GameObject* fill = Child(t, "GaugeFront", {kGaugeWidth, 40}, {left + 180, -30});
    auto* fillRect = static_cast<engine::RectTransform*>(fill->transform());
    // With the pivot on the left edge, a new width moves only the right end of the fill.
    fillRect->SetPivot({0, 0.5f});
    AddImage(fill, "Gauge_Fill", kWhite, true)->raycastTarget = false;
    engine::Text* progress =
        Bold(Label(t, "Progress", "", 30, {kGaugeWidth, 40}, {left + 390, -30}, kWhite));
    // The two star icons share one spot, as do the claim button and the completed check further
    // down; the row has references to each so that it can switch between them.
    engine::GameObject* doing =
        Picture(t, "DoingIcon", "Icon_StarEmpty", {56, 56}, {left + 630, -30})->gameObject();
    engine::GameObject* doneIcon =
        Picture(t, "CompletedIcon", "Icon_Star", {56, 56}, {left + 630, -30})->gameObject();
    engine::Button* claim =
        PlateButton(t, "RewardButton", "Button_Green", {200, 120}, {kRowWidth / 2 - 120, 0});
    engine::Image* icon =
        Picture(claim->transform(), "RewardIcon", "Icon_Coin", {56, 56}, {-56, 0});
    engine::Text* amount =
        Bold(Label(claim->transform(), "Amount", "", 34, {120, 56}, {30, 0}, kWhite));
    // Made after the claim button, so it tints the button too, but it takes no hits and by itself
    // does not keep taps from what lies under it.
    engine::GameObject* doneCover = Child(t, "CompletedCover", {kRowWidth, kRowHeight}, {0, 0});
    AddImage(doneCover, "Panel_Dark", engine::Color(1, 1, 1, 0.35f), true)->raycastTarget = false;
    engine::GameObject* doneImage =
        Picture(t, "CompletedImage", "Glyph_Check", {110, 110}, {kRowWidth / 2 - 120, 0})
            ->gameObject();
    // Made last and as large as the row, so while it is active it lies over the claim button and
    // takes the taps in its place.
    engine::Button* vip = PlateButton(t, "VipCover", "Panel_Dark", {kRowWidth, kRowHeight}, {0, 0});
    vip->GetComponent<engine::Image>()->color = kVipCover;
    Picture(vip->transform(), "VipIcon", "Icon_Vip", {90, 90}, {-170, 0});
    Bold(Label(vip->transform(), "Label", Translate::Text("VIP전용"), 42, {400, 70}, {60, 0},
               kWhite));

    // The component is added once the children exist, and its fields are filled right after. A new
    // field that refers to a child has to be set in this block as well.
    auto* row = go->AddComponent<UI_AchievementElement>();
    row->blockImage = block;
    row->kindImage = kind;
    row->titleText = title;
    row->progressText = progress;
    row->rewardIcon = icon;
    row->rewardAmountText = amount;
    row->rewardButton = claim;
    row->completedImage = doneImage;
    row->completedCover = doneCover;
    row->vipCover = vip->gameObject();
    row->doingIcon = doing;
    row->completedIcon = doneIcon;
    row->gaugeFrontTrans = fillRect;
    // The full width of the gauge, handed over as a number so that the row need not measure a fill
    // that may already have been resized.
    row->firstGaugeWidth = kGaugeWidth;
    OnClick(claim, row, &UI_AchievementElement::ClickReward);
    OnClick(vip, row, &UI_AchievementElement::ClickVipCover);
    return row;
}

// Builds one cell of the strip: a piece of the gauge track, a marker for the top score above it,
// and three reward boxes in the same place below it, one for each state of the reward.
UI_AchievementElementBestScore* UI_AchievementElementBestScore::Create(Transform* parent) {
    engine::GameObject* go =
        Child(parent, "BestScoreElement", {kStripRowWidth, kStripHeight - 20}, {0, 0});
    auto* le = go->AddComponent<engine::LayoutElement>();
    le->preferredWidth = kStripRowWidth;
    le->preferredHeight = kStripHeight - 20;
    Transform* t = go->transform();
    Picture(t, "GaugeBack", "Gauge_Back", {kStripRowWidth, 36}, {0, 0}, kWhite, true);
    engine::GameObject* fill =
        Child(t, "GaugeFront", {kStripRowWidth, 36}, {-kStripRowWidth / 2, 0});
    // Same arrangement as the row's gauge: the offset of minus half the width puts the fill's left
    // edge, its pivot, on the left edge of the cell.
    auto* fillRect = static_cast<engine::RectTransform*>(fill->transform());
    fillRect->SetPivot({0, 0.5f});
    AddImage(fill, "Gauge_Fill_Gold", kWhite, true)->raycastTarget = false;
    engine::GameObject* tail =
        Picture(t, "GaugeTail", "Shape_Circle", {30, 30}, {0, 0}, {1, 0.85f, 0.3f, 1})
            ->gameObject();
    engine::Text* target = Bold(Label(t, "TargetScore", "", 30, {kStripRowWidth, 44}, {60, -50}));
    engine::GameObject* marker = Child(t, "TopScoreObject", {170, 70}, {0, 80});
    AddImage(marker, "Panel_Header", kWhite, true)->raycastTarget = false;
    engine::Text* top =
        Bold(Label(marker->transform(), "TopScore", "", 30, {160, 60}, {0, 0}, kWhite));

    auto* row = go->AddComponent<UI_AchievementElementBestScore>();
    // Pairs each box's name and plate with the addresses of the two fields that will refer to it,
    // so that one loop can build all three. The addresses point into the component, which
    // therefore has to be added first.
    struct StateBox {
        const char* name;
        const char* plate;
        engine::Ref<engine::GameObject>* object;
        engine::Ref<engine::Text>* amount;
    };
    const StateBox states[] = {
        {"RewardButton", "Button_Green", &row->rewardButton, &row->rewardButtonAmountText},
        {"RewardYet", "Button_Gray", &row->rewardYet, &row->rewardYetAmountText},
        {"RewardComplete", "Panel_Inner", &row->rewardComplete, &row->rewardCompleteAmountText},
    };
    for (const StateBox& s : states) {
        // Centred on the cell's right edge, at 130, so a box of 170 reaches from 45 to 215 and its
        // right half lies over the next cell's space.
        engine::Button* box =
            PlateButton(t, s.name, s.plate, {170, 90}, {kStripRowWidth / 2, -110});
        // The test compares field addresses, so it picks out the claimable box whatever the boxes
        // are named. The other two are built as buttons for their looks but get no handler and
        // cannot be pressed.
        box->SetInteractable(s.object == &row->rewardButton);
        if (s.object == &row->rewardButton)
            OnClick(box, row, &UI_AchievementElementBestScore::ClickReward);
        *s.object = box->gameObject();
        // These two lists grow by one entry per box, so their indexes follow the order of the
        // states table: 0 claimable, 1 not yet, 2 complete. Reordering the table reorders them.
        row->assetImage.emplace_back(
            Picture(box->transform(), "AssetImage", "Icon_Coin", {44, 44}, {-46, 0}));
        row->itemImage.emplace_back(Picture(box->transform(), "ItemImage", "", {60, 60}, {0, 0}));
        *s.amount = Bold(Label(box->transform(), "Amount", "", 30, {100, 50}, {24, 0}, kWhite));
    }
    // The loop above has filled this field, so the check mark can be added only now.
    if (engine::GameObject* done = row->rewardComplete.get())
        Picture(done->transform(), "Check", "Glyph_Check", {50, 50}, {60, 30});
    row->targetScoreText = target;
    row->topScoreText = top;
    row->topScoreObject = marker;
    row->gaugeTail = tail;
    row->gaugeFrontImageRectTrans = fillRect;
    row->firstGaugeWidth = kStripRowWidth;
    return row;
}

// The list slides up from below. The strip sits over the scroll of daily and general rows.
UI_PopUp_AchievementList* UI_PopUp_AchievementList::Create(Transform* popUpsParent) {
    // The frame comes first, then the strip and the list, then the component, and last the
    // sections inside the list, whose references are stored as they are made.
    auto frame = BuildPopUpFrame(kPopUpId, popUpsParent, {kPanelWidth, kPanelHeight},
                                 Translate::Text("업적"));
    Transform* panel = frame.panel->transform();
    engine::Button* close = IconButton(panel, "CloseButton", kCloseBackSprite, kCloseSprite,
                                       {kPanelWidth / 2 - 70, kPanelHeight / 2 - 70});
    Bold(Label(panel, "BestScoreTitle", Translate::Text("최고점수"), 36, {400, 50},
               {-kPanelWidth / 2 + 240, kPanelHeight / 2 - 170}, kTextColor,
               engine::TextAnchor::MiddleLeft));
    // The strip's centre lies at 850 - 200 - 150 = 500, so it spans 650 down to 350, just below
    // the title.
    store_layout::Scroll strip =
        store_layout::AddScroll(panel, "BestScoreScroll", {kPanelWidth - 60, kStripHeight},
                                {0, kPanelHeight / 2 - 200 - kStripHeight / 2}, false);
    auto* stripGroup = strip.content->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    stripGroup->childControlWidth = false;
    stripGroup->childControlHeight = false;
    stripGroup->childAlignment = engine::TextAnchor::MiddleLeft;
    // Room on the right, so the last milestone can come in left of the focus line.
    stripGroup->padding = {100, 340, 0, 0};
    // Rows come highest target first, so the track climbs from right to left and the
    // opening scroll brings the next milestone in from the right.

    const float listHeight = kPanelHeight - 260 - kStripHeight;
    // The height left over is 1700 - 260 - 300 = 1140. Its centre at -850 + 40 + 570 = -240 makes
    // it span 330 down to -810: 20 below the strip and 40 above the panel's lower edge.
    store_layout::Scroll scroll =
        store_layout::AddScroll(panel, "Scroll", {kPanelWidth - 40, listHeight},
                                {0, -kPanelHeight / 2 + 40 + listHeight / 2}, true);
    Transform* content = scroll.content->transform();
    auto* group = scroll.content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    // Sections are stretched to the content's width and take their preferred height, so the
    // content grows as rows are added. The side padding leaves 1000 - 20 = 980, enough for rows of
    // 960.
    group->childControlWidth = true;
    group->childControlHeight = true;
    group->childForceExpandWidth = true;
    group->spacing = 14;
    group->padding = {10, 10, 10, 30};

    auto* popUp = frame.root->AddComponent<UI_PopUp_AchievementList>();
    popUp->popUpId = kPopUpId;
    popUp->popUpTrans = frame.panel;
    popUp->popUpBackImage = frame.backdrop;
    // The panel is 1700 high, so at this position its top edge is at -2000 + 850 = -1150.
    popUp->popUpMoveBeforePos = {0, -2000, 0};
    popUp->popUpMoveAfterPos = {0, -40, 0};
    popUp->scrollRect = scroll.scroll;
    popUp->bestScoreScrollRect = strip.scroll;
    popUp->groupView = group;
    popUp->achievementElementBestScoreParent = strip.content;

    // From here on the order of the calls is the order on screen: daily header, refresh panel,
    // daily rows, general header, general rows.
    engine::Text* daily = Header(content, "DailyHeader", "일일업적");
    // Moves the title left to make room for the clock: 520 wide around -120, it ends at 140, and
    // the clock begins at 340 - 130 = 210.
    daily->rectTransform()->SetAnchoredPosition({-120, 4});
    engine::GameObject* clock =
        Child(daily->transform()->parent(), "RemainTime", {260, 70}, {340, 0});
    AddImage(clock, "Panel_Inner", kWhite, true)->raycastTarget = false;
    Picture(clock->transform(), "Clock", "Icon_Clock", {48, 48}, {-96, 0});
    popUp->remainTimeText =
        Bold(Label(clock->transform(), "Text", "00:00:00", 34, {180, 60}, {24, 0}));
    engine::GameObject* refresh =
        store_layout::Section(content, "DailyAchievementRefreshPanel", 120);
    engine::Button* video =
        PlateButton(refresh->transform(), "RefreshButton", "Button_Blue", {520, 100}, {0, 0});
    Picture(video->transform(), "Video", "Icon_Video", {60, 60}, {-200, 0});
    Bold(Label(video->transform(), "Label", Translate::Text("업적새로고침"), 34, {400, 70}, {30, 0},
               kWhite));
    // The whole section is stored, not just its button, so switching it off also closes the gap it
    // takes in the list.
    popUp->dailyAchievementRefreshPanel = refresh;
    popUp->dailyAchievementElementParent = Rows(content, "DailyAchievements");
    Header(content, "GeneralHeader", "일반업적");
    popUp->generalAchievementElementParent = Rows(content, "GeneralAchievements");

    OnClick(video, popUp, &UI_PopUp_AchievementList::ClickRefreshAds);
    OnClick(close, popUp, [](UI_PopUp_AchievementList& p) {
        store_kit::Play(SFX::ButtonClick);
        p.ClosePopUp();
    });
    // Kept as the last step, so that by this call the references are set and both buttons have
    // their handlers.
    frame.root->SetActive(true);
    return popUp;
}
