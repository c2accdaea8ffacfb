/*
 * Builds the quest-start pop-up's object tree in code and hands its parts to the component through
 * public fields. Create makes the frame, attaches the component, adds the parts and switches the
 * root on last. Later siblings draw over earlier ones, so the order of creation is also the order
 * of the layers. Several positions repeat one another across parent objects and have to be changed
 * together.
 */
#include "game/puzzle/modes/start/UI_PopUp_QuestStart.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"

// The quest start: the gift over its glows, the key gauge with its icon, the caption, the
// start button, the keys that fly into the gift and the wipe into the quest.

namespace {

using engine::Color;
using engine::Transform;
using ui_build::Child;
using ui_build::IconButton;
using ui_build::kWhite;
using ui_build::Label;
using ui_build::Picture;
using ui_build::Place;

// Shared by the gauge's back, fill and label. The fill's built width is what Awake keeps as the
// full gauge.
constexpr float kGaugeWidth = 520;

// A key picture for the pool of flying keys; the pool places it under itself.
engine::GameObject* FlyingKey() {
    engine::GameObject* key = engine::GameObject::Create("FlyingKey");
    Place(key, {0.5f, 0.5f}, {90, 90}, {0, 0});
    // Takes no taps, so a key in flight can't catch one meant for a button beneath it.
    ui_build::AddImage(key, "Icon_Key", kWhite)->raycastTarget = false;
    return key;
}

} // namespace

UI_PopUp_QuestStart* UI_PopUp_QuestStart::Create(engine::Transform* parent) {
    auto frame =
        ui_build::BuildPopUpFrame(kPopUpId, parent, {900, 1200}, Translate::Text("퀘스트"));
    Transform* panel = frame.panel->transform();
    auto* popUp = ui_build::AttachPopUp<UI_PopUp_QuestStart>(frame, kPopUpId);
    // Found by name, so it depends on the frame calling its header exactly this.
    popUp->topHeaderTrans = panel->Find("Header");

    engine::Button* close =
        IconButton(panel, "CloseButton", "Button_Red", "Glyph_Close", {380, 530});
    popUp->closeButtonTrans = close->transform();
    ui_build::OnClick(close, popUp, [](UI_PopUp_QuestStart& p) { p.ClosePopUp(); });

    // The keys against the price.
    Transform* gaugeRow = Child(panel, "KeyGaugePanel", {700, 90}, {0, 380})->transform();
    popUp->keyGaugeTrans = gaugeRow;
    popUp->keyIconTrans =
        Picture(gaugeRow, "KeyIcon", "Icon_Key", {90, 90}, {-300, 0})->transform();
    engine::GameObject* back = Child(gaugeRow, "GaugeBack", {kGaugeWidth, 40}, {40, 0});
    ui_build::AddImage(back, "Gauge_Back", kWhite, true)->raycastTarget = false;
    engine::GameObject* fill = engine::GameObject::Create("KeyGauge", back->transform());
    auto* fillRect = fill->AddComponent<engine::RectTransform>();
    // Anchored and pivoted at the left edge, so a change of width moves only the right end: at
    // half, the fill covers 0 to 260 of 520. A centred pivot would shrink it from both sides.
    fillRect->SetAnchors({0, 0.5f}, {0, 0.5f});
    fillRect->SetPivot({0, 0.5f});
    fillRect->SetSizeDelta({kGaugeWidth, 40});
    fillRect->SetAnchoredPosition({0, 0});
    engine::Image* gauge = ui_build::AddImage(fill, "Gauge_Fill_Gold", kWhite, true);
    gauge->raycastTarget = false;
    popUp->keyGauge = gauge;
    // A child of the back, not of the fill, so the text stays when OpenPopUp hides an empty fill.
    // Being made later, it also draws over the fill. The text here stands only until OpenPopUp
    // writes the real count.
    popUp->nowKeyText = ui_build::Bold(
        Label(back->transform(), "NowKeyText", "0/10", 34, {kGaugeWidth, 44}, {0, 0}, kWhite));

    // The gift, its back glow and the front glow that turns.
    popUp->giftBackgroundBack = Picture(panel, "GiftBackgroundBack", "Glow_Ring", {520, 520},
                                        {0, 60}, Color(1.0f, 0.92f, 0.55f, 0.7f))
                                    ->transform();
    popUp->giftBackgroundFront = Picture(panel, "GiftBackgroundFront", "Glow_Ray", {600, 600},
                                         {0, 60}, Color(1.0f, 0.85f, 0.35f, 0.55f))
                                     ->transform();
    popUp->giftImageTrans =
        Picture(panel, "GiftImage", "Icon_Gift", {280, 280}, {0, 60})->transform();
    popUp->contentTextTrans =
        Label(panel, "ContentText", Translate::Text("퀘스트시작텍스트"), 40, {800, 130}, {0, -250})
            ->transform();

    // Made before the button so that it lies behind it; it is 40 wider and 36 higher, which leaves
    // a rim showing all round.
    engine::Image* frameRim = Picture(panel, "StartButtonFrame", "Shape_RoundOutline", {520, 176},
                                      {0, -500}, kWhite, true);
    frameRim->color = Color(0.96f, 0.72f, 0.2f, 1);
    popUp->startButtonFrameTrans = frameRim->transform();
    engine::Button* start = ui_build::AddButton(frame.panel, "StartButton", "Button_Green",
                                                {480, 140}, {0, 100}, Translate::Text("게임시작"));
    popUp->startButtonTrans = start->transform();
    // The button's own picture, whose sprite OpenPopUp swaps according to the player's keys.
    popUp->startButtonImage = start->gameObject()->GetComponent<engine::Image>();
    Picture(start->transform(), "KeyIcon", "Icon_Key", {70, 70}, {-190, 4});
    ui_build::OnClick(start, popUp, &UI_PopUp_QuestStart::ClickQuestGameStart);

    // The keys fly from the gauge's icon into the gift.
    popUp->keyObjectFirstPos = Child(panel, "KeyFirstPos", {0, 0}, {-300, 380})->transform();
    // Both flight points copy other positions: the start is the gauge row's {0, 380} plus its
    // icon's {-300, 0}, and the end is the gift's {0, 60}. Moving the row, the icon or the gift
    // means moving these too.
    popUp->keyObjectMovePos = Child(panel, "KeyMovePos", {0, 0}, {0, 60})->transform();
    engine::GameObject* keys = Child(panel, "FlyingKeys", {0, 0}, {0, 0});
    auto* pool = keys->AddComponent<engine::ObjectPool>();
    // The pool is given a function that makes a key, not a ready object to copy.
    pool->prefab = &FlyingKey;
    popUp->keyObjectPool = pool;

    // The wipe covers the screen and closes to nothing before the quest scene loads.
    engine::GameObject* wipe =
        engine::GameObject::Create("ChangeSceneImage", frame.root->transform());
    // Hung on the frame's root rather than on the panel, and far larger than the 900 by 1200
    // panel. QuestStartShow tweens this size down to zero.
    auto* wipeRect = Place(wipe, {0.5f, 0.5f}, {3000, 3000}, {0, 0});
    auto* wipeImage = wipe->AddComponent<engine::Image>();
    wipeImage->sprite = "Panel_Dark";
    wipeImage->color = Color(0, 0, 0, 0);
    wipeImage->raycastTarget = false;
    popUp->changeSceneImage = wipeRect;
    // Stays off until QuestStartShow switches it on.
    wipe->SetActive(false);

    // Comes after the links above are set, because Awake measures keyGauge and collapses the
    // linked parts; run earlier, it would find them null.
    frame.root->SetActive(true);
    return popUp;
}
