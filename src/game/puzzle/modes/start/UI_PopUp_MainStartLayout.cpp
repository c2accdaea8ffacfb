/*
 * Builds the start pop-up's objects in code and stores each one the behaviour needs in the
 * component's fields. The start page sits in the centre and the skill page one panel width to the
 * right, which are the places ControlActiveSkillPanel slides between. Objects for the start
 * animation are created here but left inactive until MainStartShow needs them. The texts hold
 * placeholders until FillTexts runs at the opening. The lobby and asset bar links are not set
 * here, and activating the root comes last because Awake works on the finished pages.
 */
#include "game/puzzle/modes/start/UI_PopUp_MainStart.h"

#include <iterator>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/Translate.h"
#include "game/core/widgets/UI_ControlScaleOnClick.h"
#include "game/core/widgets/UiBuild.h"

// The start pop-up: the start page (rewards and best score), the skill page, the buttons
// between them, the heart that flies when a game is paid and the wipe into the game.

namespace {

using engine::Transform;
using ui_build::Child;
using ui_build::IconButton;
using ui_build::kWhite;
using ui_build::Label;
using ui_build::Picture;
using ui_build::Place;

} // namespace

UI_PopUp_MainStart* UI_PopUp_MainStart::Create(engine::Transform* parent) {
    auto frame =
        ui_build::BuildPopUpFrame(kPopUpId, parent, {940, 1400}, Translate::Text("게임시작"));
    Transform* panel = frame.panel->transform();
    auto* popUp = ui_build::AttachPopUp<UI_PopUp_MainStart>(frame, kPopUpId);
    // Found by name inside the ready-made frame, so this depends on the frame calling its title
    // object "Header".
    popUp->topHeaderTrans = panel->Find("Header");

    engine::Button* close =
        IconButton(panel, "CloseButton", "Button_Red", "Glyph_Close", {400, 630});
    popUp->closeButtonTrans = close->transform();
    // Goes through ClosePopUp, so the button obeys the same rule as other close requests and does
    // nothing once a game has started.
    ui_build::OnClick(close, popUp, [](UI_PopUp_MainStart& p) { p.ClosePopUp(); });

    // Page anchors: the pages slide between them.
    popUp->contentLeftPos = Child(panel, "ContentLeftPos", {0, 0}, {-940, 60})->transform();
    // The outer anchors lie 940 to each side, the panel's own width, so a page at one of them is a
    // full panel away from the centre.
    popUp->contentCenterPos = Child(panel, "ContentCenterPos", {0, 0}, {0, 60})->transform();
    popUp->contentRightPos = Child(panel, "ContentRightPos", {0, 0}, {940, 60})->transform();

    // Start page: the rewards of a game and the best score.
    Transform* start = Child(panel, "StartContent", {860, 1000}, {0, 60})->transform();
    popUp->startContent = start;
    popUp->rewardPanelTopLineTrans =
        Picture(start, "RewardTopLine", "Gauge_Fill_Gold", {780, 12}, {0, 460}, kWhite, true)
            ->transform();
    popUp->rewardPanelTopImageTrans =
        Picture(start, "RewardTopImage", "Panel_Ribbon", {520, 90}, {0, 410}, kWhite, true)
            ->transform();
    // Made a child of the ribbon, so the caption folds and grows along with it and needs no
    // animation of its own.
    Label(popUp->rewardPanelTopImageTrans.get(), "Caption", Translate::Text("보상"), 44, {500, 80},
          {0, 0})
        ->color = engine::Color(1, 1, 1, 1);
    popUp->rewardPanelBackImageTrans =
        Picture(start, "RewardBackImage", "Panel_Inner", {780, 260}, {0, 230}, kWhite, true)
            ->transform();
    // Builds one reward from the back forwards, 230, 200 and then 150 wide, so the icon comes
    // after the effects it covers. The three references are the component's own fields, filled in
    // place for EnableShow and RotateBackEffect.
    auto rewardIcon = [&](const std::string& name, const std::string& sprite, float x,
                          engine::Ref<Transform>& icon, engine::Ref<Transform>& glow,
                          engine::Ref<Transform>& glow2) {
        glow2 =
            Picture(start, name + "BackEffect2", "Glyph_Star", {230, 230}, {x, 230})->transform();
        glow = Picture(start, name + "BackEffect", "Icon_Star", {200, 200}, {x, 230})->transform();
        icon = Picture(start, name + "Image", sprite, {150, 150}, {x, 230})->transform();
    };
    rewardIcon("RewardCoin", "Icon_Coin", -180, popUp->rewardPanelCoinImageTrans,
               popUp->rewardPanelCoinBackEffectTrans, popUp->rewardPanelCoinBackEffect2Trans);
    rewardIcon("RewardKey", "Icon_Key", 180, popUp->rewardPanelKeyImageTrans,
               popUp->rewardPanelKeyBackEffectTrans, popUp->rewardPanelKeyBackEffect2Trans);

    popUp->highScoreHeaderTextTrans =
        Label(start, "HighScoreHeader", Translate::Text("최고점수"), 46, {700, 70}, {0, 50})
            ->transform();
    popUp->highStageLineTrans =
        Picture(start, "HighStageLine", "Gauge_Back", {700, 8}, {0, 10}, kWhite, true)->transform();
    popUp->highScoreValueText = Label(start, "HighScoreValue", "0", 64, {700, 90}, {0, -50});
    // The same label is kept twice: FillTexts writes its text, and EnableShow grows its transform.
    popUp->highScoreValueTextTrans = popUp->highScoreValueText->transform();
    popUp->highScoreBonusHeaderTextTrans =
        Label(start, "HighScoreBonusHeader", Translate::Text("점수보너스"), 46, {700, 70},
              {0, -140})
            ->transform();
    popUp->highScoreBonusDescriptionTextTrans =
        Label(start, "HighScoreBonusDescription", Translate::Text("최고점수보너스설명"), 34,
              {780, 60}, {0, -200})
            ->transform();
    popUp->highScoreLineTrans =
        Picture(start, "HighScoreLine", "Gauge_Back", {700, 8}, {0, -240}, kWhite, true)
            ->transform();
    popUp->highScoreBonusValueText =
        Label(start, "HighScoreBonusValue", "0", 64, {700, 90}, {0, -300});
    popUp->highScoreBonusValueTextTrans = popUp->highScoreBonusValueText->transform();
    popUp->startContentTextTrans =
        Label(start, "StartContentText", Translate::Text("게임시작안내텍스트"), 36, {800, 80},
              {0, -400})
            ->transform();

    // Skill page: what owned furniture adds, one row per bonus and per item.
    Transform* skill = Child(panel, "SkillContent", {860, 1000}, {940, 60})->transform();
    // Placed at the right anchor's position, where opening the skill page starts its slide.
    popUp->skillContent = skill;
    Label(skill, "SkillHeader", Translate::Text("가구스킬"), 50, {780, 80}, {0, 440});
    struct Row {
        const char* name;
        const char* sprite;
        // Points at a field of the component, so the loop below can create a label and store it in
        // the right place in one step.
        engine::Ref<engine::Text>* text;
    };
    // The order counts: the first six entries fill the left column. A further score bonus would
    // also need the 6 in the loop raised, or the last bonus would move over to the items.
    const Row rows[] = {
        {"RedBonus", "Block_Red", &popUp->redBlockBonusText},
        {"BlueBonus", "Block_Blue", &popUp->blueBlockBonusText},
        {"YellowBonus", "Block_Yellow", &popUp->yellowBlockBonusText},
        {"GreenBonus", "Block_Green", &popUp->greenBlockBonusText},
        {"PurpleBonus", "Block_Purple", &popUp->purpleBlockBonusText},
        {"AllBonus", "Block_All", &popUp->allBlockBonusText},
        {"Destroy1Block", "Item_Destroy1Block", &popUp->destroy1BlockItemCountText},
        {"ChangeColor", "Item_ChangeColor", &popUp->changeColorItemCountText},
        {"Shuffle", "Item_BlockShuffle", &popUp->shuffleItemCountText},
        {"DestroyAll1Color", "Item_DestroyAll1Color", &popUp->destroyAll1ColorItemCountText},
        {"Refill", "Item_Refill", &popUp->refillItemCountText},
    };
    // Two columns: the six score bonuses on the left, the five items on the right.
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const bool left = i < 6;
        const float x = left ? -210.0f : 210.0f;
        // Each column starts at 330 and steps down by 110. Entry 8, the shuffle item, is row 2 on
        // the right: 330 - 220 = 110.
        const float y = 330.0f - 110.0f * static_cast<float>(left ? i : i - 6);
        Picture(skill, std::string(rows[i].name) + "Icon", rows[i].sprite, {90, 90}, {x - 110, y});
        *rows[i].text = Label(skill, std::string(rows[i].name) + "Text", "0", 46, {200, 90},
                              {x + 60, y}, ui_build::kTextColor, engine::TextAnchor::MiddleLeft);
    }
    // Stands below both columns and has no icon; FillTexts writes its caption and number together,
    // so it starts empty.
    popUp->remainBlockBonusText = Label(skill, "RemainBonusText", "", 42, {800, 80}, {0, -380});

    // Shares its position with the back button. ControlActiveSkillPanel shows one and hides the
    // other, so they act as a single switch between the pages.
    engine::Button* skillButton =
        IconButton(panel, "SkillButton", "Button_Blue", "Glyph_Sofa", {-380, -420});
    popUp->skillButton = skillButton->gameObject();
    ui_build::OnClick(skillButton, popUp,
                      [](UI_PopUp_MainStart& p) { p.ControlActiveSkillPanel(true); });
    engine::Button* backButton =
        IconButton(panel, "BackButton", "Button_Gray", "Glyph_Back", {-380, -420});
    popUp->backButton = backButton->gameObject();
    // Hidden at first because the start page is the one in view.
    backButton->gameObject()->SetActive(false);
    ui_build::OnClick(backButton, popUp,
                      [](UI_PopUp_MainStart& p) { p.ControlActiveSkillPanel(false); });

    // A gold rim around the start button (a filled plate there reads as a stray card).
    engine::Image* frameRim = Picture(panel, "StartButtonFrame", "Shape_RoundOutline", {520, 176},
                                      {0, -600}, kWhite, true);
    frameRim->color = engine::Color(0.96f, 0.72f, 0.2f, 1);
    popUp->startButtonFrameTrans = frameRim->transform();
    // At 480 by 140 inside a rim of 520 by 176, the button leaves 20 at the sides and 18 above and
    // below. The two are separate objects, so moving or resizing one means changing the other.
    engine::Button* startButton =
        ui_build::AddButton(frame.panel, "StartButton", "Button_Green", {480, 140}, {0, 100},
                            Translate::Text("게임시작"));
    popUp->startButtonTrans = startButton->transform();
    auto* pressScale = startButton->gameObject()->AddComponent<UI_ControlScaleOnClick>();
    // Kept so that ClickMainGameStart can switch the press effect off once the heart is paid.
    popUp->startButtonControlScaleOnClick = pressScale;
    ui_build::OnClick(startButton, popUp, [](UI_PopUp_MainStart& p) { p.ClickMainGameStart(); });
    // A child of the button, so it scales with it.
    Picture(startButton->transform(), "HeartIcon", "Icon_Heart", {70, 70}, {-190, 4});

    // The paid heart flies from the start button up to the asset bar's hearts.
    popUp->heartObjectFirstPos = Child(panel, "HeartFirstPos", {0, 0}, {-190, -596})->transform();
    // Lies above the panel, whose top edge is 700 from its centre at a height of 1400.
    popUp->heartObjectMovePos = Child(panel, "HeartMovePos", {0, 0}, {-300, 860})->transform();
    engine::Image* heart = Picture(panel, "HeartObject", "Icon_Heart", {110, 110}, {-190, -596});
    popUp->heartObjectTrans = heart->transform();
    // MainStartShow switches it on after a successful payment.
    heart->gameObject()->SetActive(false);

    // The wipe covers the screen and closes to nothing before the game scene loads.
    engine::GameObject* wipe =
        engine::GameObject::Create("ChangeSceneImage", frame.root->transform());
    // Hung on the root instead of the panel and anchored in the middle, so it is not tied to the
    // panel's size and closes towards the centre.
    auto* wipeRect = Place(wipe, {0.5f, 0.5f}, {3000, 3000}, {0, 0});
    auto* wipeImage = wipe->AddComponent<engine::Image>();
    wipeImage->sprite = "Panel_Dark";
    wipeImage->color = engine::Color(0, 0, 0, 0);
    // Keeps the image from catching clicks meant for what lies beneath it.
    wipeImage->raycastTarget = false;
    popUp->changeSceneImage = wipeRect;
    wipe->SetActive(false);

    // Must stay last: Awake gathers the graphics under both pages and folds the parts, so
    // everything has to be built and linked before it runs.
    frame.root->SetActive(true);
    return popUp;
}
