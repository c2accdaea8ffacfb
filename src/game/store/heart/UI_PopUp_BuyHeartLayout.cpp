/*
 * Builds the heart pop-up's object tree and fills in the references the class animates and
 * updates. The shared frame comes first, then the component, then the parts from back to front,
 * and the root is switched on last. Texts that depend on the player's state or on prices stay
 * empty here, because OpenPopUp and UpdateAdsButton write them. Button clicks go to the pop-up's
 * own methods.
 */
#include "game/store/heart/UI_PopUp_BuyHeart.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"

// The heart pop-up: the rocking heart, the two lines of text, the gem refill and the video
// heart with today's free hearts.

namespace {

using engine::Transform;
using ui_build::Child;
using ui_build::IconButton;
using ui_build::kWhite;
using ui_build::Label;
using ui_build::Picture;
using ui_build::PlateButton;

constexpr const char* kTitleKey = "하트충전";
constexpr const char* kFullHeartsKey = "하트가득";
constexpr const char* kFreeHeartKey = "무료하트";

} // namespace

UI_PopUp_BuyHeart* UI_PopUp_BuyHeart::Create(engine::Transform* popUpsParent, bool isLobby) {
    auto frame =
        ui_build::BuildPopUpFrame(kPopUpId, popUpsParent, {900, 1240}, Translate::Text(kTitleKey));
    Transform* panel = frame.panel->transform();
    auto* popUp = ui_build::AttachPopUp<UI_PopUp_BuyHeart>(frame, kPopUpId);
    popUp->isLobby = isLobby;
    // Relies on the frame naming its title bar "Header"; the show sequence widens that transform.
    popUp->topHeaderTrans = panel->Find("Header");

    engine::Button* close =
        IconButton(panel, "CloseButton", "Button_Red", "Glyph_Close", {390, 560});
    popUp->closeButtonTrans = close->transform();
    ui_build::OnClick(close, popUp, [](UI_PopUp_BuyHeart& p) { p.ClosePopUp(); });

    // The heart rocks in front of a soft glow and a slowly turning ray burst.
    const engine::Vector2 heartAt{0, 290};
    // Glow, rays and heart share one centre, so their order of creation decides what covers what:
    // the heart comes last and lies in front.
    popUp->heartBackgroundBack = Picture(panel, "HeartBackgroundBack", "Glow", {440, 440}, heartAt,
                                         engine::Color(1, 0.62f, 0.7f, 0.9f))
                                     ->transform();
    popUp->heartBackgroundFront = Picture(panel, "HeartBackgroundFront", "Glow_Ray", {480, 480},
                                          heartAt, engine::Color(1, 0.93f, 0.6f, 0.8f))
                                      ->transform();
    popUp->heartImageTrans =
        Picture(panel, "HeartImage", "Icon_Heart", {260, 260}, heartAt)->transform();

    // The two lines sit higher when the buttons below them show.
    popUp->contentPanelUpPos = Child(panel, "ContentPanelUpPos", {0, 0}, {0, -10})->transform();
    // The anchors have no size and serve only as positions. OpenPopUp copies one of them to the
    // content panel, so the texts drop by 230, from -10 to -240, into the room of the hidden
    // buttons.
    popUp->contentPanelDownPos =
        Child(panel, "ContentPanelDownPos", {0, 0}, {0, -240})->transform();
    Transform* content = Child(panel, "ContentPanel", {820, 200}, {0, -10})->transform();
    popUp->contentPanel = content;
    // The 80 high line centred at 45 and the 70 high line centred at -40 leave a gap of 10. Each
    // has its own transform because they grow in height one after the other.
    popUp->content1Text = Label(content, "ContentText1", "", 56, {820, 80}, {0, 45});
    popUp->content1Text->fontStyle = engine::Text::FontStyle::Bold;
    popUp->contentText1Trans = popUp->content1Text->transform();
    popUp->content2Text = Label(content, "ContentText2", "", 40, {820, 70}, {0, -40});
    popUp->contentText2Trans = popUp->content2Text->transform();

    // Refill: full hearts for the gem price.
    engine::Button* buy =
        PlateButton(panel, "BuyButton", "Button_Green", {380, 300}, {-200, 230}, {0.5f, 0});
    // Both the button and its transform are kept: OpenPopUp switches the button on or off, while
    // the show sequence scales the transform.
    popUp->buyButton = buy;
    popUp->buyButtonTrans = buy->transform();
    ui_build::OnClick(buy, popUp, [](UI_PopUp_BuyHeart& p) { p.ClickBuyHeartToGem(); });
    Transform* full = Child(buy->transform(), "FullHeart", {240, 120}, {0, 70})->transform();
    popUp->fullHeartTrnas = full;
    Picture(full, "HeartLeft", "Icon_Heart", {90, 90}, {-70, -6});
    Picture(full, "HeartRight", "Icon_Heart", {90, 90}, {70, -6});
    // Created last so that it overlaps its neighbours: it spans -60 to 60, and the side hearts
    // begin 25 from the middle.
    Picture(full, "HeartCenter", "Icon_Heart", {120, 120}, {0, 4});
    popUp->buyHeartToGemAmountText =
        Label(buy->transform(), "AmountText", Translate::Text(kFullHeartsKey), 40, {340, 60},
              {0, -15}, kWhite);
    popUp->buyHeartToGemAmountText->fontStyle = engine::Text::FontStyle::Bold;
    Transform* price =
        Picture(buy->transform(), "PricePlate", "Slot", {260, 76}, {0, -90}, kWhite, true)
            ->transform();
    Picture(price, "GemIcon", "Icon_Gem", {60, 60}, {-70, 0});
    // Left empty; OpenPopUp writes the price at each opening.
    popUp->buyHeartToGemPriceText = Label(price, "PriceText", "", 44, {140, 70}, {30, 0});

    // One heart for a video, with today's free hearts on a badge.
    engine::Button* ads =
        PlateButton(panel, "AdsButton", "Button_Blue", {380, 300}, {200, 230}, {0.5f, 0});
    // Mirrors the refill button. At 380 wide and centred at -200 and 200, the two leave a gap of
    // 20 and reach 390 to either side, inside the 900 wide panel.
    popUp->adsButton = ads;
    popUp->adsButtonTrans = ads->transform();
    ui_build::OnClick(ads, popUp, [](UI_PopUp_BuyHeart& p) { p.ClickBuyHeartToAds(); });
    Picture(ads->transform(), "VideoIcon", "Icon_Video", {120, 120}, {-90, 60});
    Picture(ads->transform(), "HeartIcon", "Icon_Heart", {90, 90}, {30, 60});
    // A fixed text that has to agree with the single heart AdsReward grants.
    popUp->buyHeartToAdsAmountText =
        Label(ads->transform(), "AmountText", "+1", 48, {100, 60}, {130, 60}, kWhite);
    popUp->buyHeartToAdsAmountText->fontStyle = engine::Text::FontStyle::Bold;
    Label(ads->transform(), "FreeText", Translate::Text(kFreeHeartKey), 40, {340, 60}, {0, -50},
          kWhite)
        ->fontStyle = engine::Text::FontStyle::Bold;
    Transform* remain = Picture(ads->transform(), "RemainCountPanel", "Badge_Gold", {180, 64},
                                {0, -112}, kWhite, true)
                            ->transform();
    popUp->remainCountPanelTrans = remain;
    // UpdateAdsButton fills this with the hearts left and the daily number.
    popUp->buyHeartToAdsRemainCountText =
        Label(remain, "RemainCountText", "", 38, {170, 60}, {0, 0});

    // Done last because Awake collapses the parts through the references set above, and Collapse
    // skips an empty one, which would leave that part at full size.
    frame.root->SetActive(true);
    return popUp;
}
