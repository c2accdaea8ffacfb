#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "game/marketing/morvane/ImageTool.h"
#include "game/marketing/morvane/PromotionButtons.h"
#include "game/marketing/morvane/PromotionFixture.h"

namespace {

using namespace Morvane;
using Endpoint = testsupport::PromoService::Endpoint;
using Session = SessionLifeCycle::Status;

class PromotionViewsTest : public testsupport::PromotionFixture {};

TEST_F(PromotionViewsTest, ASlidePromotionDropsTheImageGroupAndLoadsNoPictureThere) {
    Build("slide");
    // Both flags start with the opposite of the expected value, so the test fails if
    // ACCESS_SUCCESS never reaches the callback.
    bool imageGroupAtAccess = true, slideGroupAtAccess = false;
    sdk.session->SubscribeStateChange([&](Session s) {
        if (s == Session::ACCESS_SUCCESS) {
            imageGroupAtAccess = ImageGroup()->activeSelf();
            slideGroupAtAccess = SlideGroup()->activeSelf();
        }
    });
    StartSession();
    ASSERT_TRUE(StepUntilState(CrossPromotion::Status::LOAD_SUCCESS));
    EXPECT_FALSE(imageGroupAtAccess) << "hidden as soon as the answer named another type";
    EXPECT_TRUE(slideGroupAtAccess);

    engine::GameObject* image = Under(ImageGroup(), "Image");
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->activeSelf()) << "the image view dropped itself";
    EXPECT_FALSE(image->GetComponent<engine::RawImage>()->texture);
    for (const char* button : {"CheckButton/View", "Background"})
        EXPECT_FALSE(Under(ImageGroup(), button)->activeSelf()) << button;
    EXPECT_TRUE(Under(SlideGroup(), "CheckButton/View")->activeSelf());
    // The log holds the requests in order of arrival, which this test leaves open, so the paths
    // are sorted before the comparison.
    std::vector<std::string> pictures = service->RequestsTo(Endpoint::Picture);
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(pictures,
              (std::vector<std::string>{"/images/cp_101_slide_1.png", "/images/cp_101_slide_2.png",
                                        "/images/cp_101_slide_3.png"}));
}

TEST_F(PromotionViewsTest, AFailedInstallHidesBothGroupsAtOnce) {
    // Without a stored id the session has to ask for one, and the 500 answer makes it end in
    // UUID_FAIL. Build has already stepped one frame by then, so the views are in place before the
    // failure.
    Build("image", /*storedUuid=*/false);
    service->SetStatus(Endpoint::Install, 500);
    StartSession();
    ASSERT_TRUE(StepUntil([&] { return sdk.session->state() == Session::UUID_FAIL; }));
    EXPECT_FALSE(ImageGroup()->activeSelf());
    EXPECT_FALSE(SlideGroup()->activeSelf());
    EXPECT_TRUE(service->RequestsTo(Endpoint::Picture).empty());
}

TEST_F(PromotionViewsTest, AnImagePromotionWaitsForItsOnePictureAndShowsIt) {
    Build("image");
    service->SetAccessKeys(
        {{"cp",
          {{"gameId", 101},
           {"type", "image"},
           {"resourceUrls", {PictureUrl("cp_101_image.png"), PictureUrl("cp_101_slide_2.png")}},
           {"storeUrl", "https://store.example.com/apps/game101"},
           {"rid", 7}}}});
    StartSession();
    ASSERT_TRUE(StepUntilState(CrossPromotion::Status::LOAD_SUCCESS));
    EXPECT_EQ(service->RequestsTo(Endpoint::Picture),
              std::vector<std::string>{"/images/cp_101_image.png"})
        << "the second URL is no picture of this view";
    auto* raw = Under(ImageGroup(), "Image")->GetComponent<engine::RawImage>();
    ASSERT_TRUE(raw->texture);
    EXPECT_EQ(raw->texture->pixels(), testsupport::DrawPromoPicture("cp_101_image.png").rgba);
    EXPECT_FALSE(SlideGroup()->activeSelf());
    EXPECT_FALSE(raw->raycastTarget) << "no taps caught before the show";
}

TEST_F(PromotionViewsTest, ACachedPictureEndsTheLoadInTheFrameOfLoadWithoutARequest) {
    Build("image");
    testsupport::PromoPicture poster = testsupport::DrawPromoPicture("cp_101_image.png");
    engine::Texture2D kept;
    ASSERT_TRUE(kept.SetPixels(poster.width, poster.height, poster.rgba));
    ASSERT_TRUE(ImageTool().saveTexture("cp_101_image.png", kept)); // an earlier launch's file
    // The two start values differ, so the equality below cannot hold by accident when neither
    // state is reported.
    std::int64_t loadFrame = -1, allFrame = -2;
    sdk.textureLifeCycle->SubscribeStateChange([&](TextureLifeCycle::Status s) {
        if (s == TextureLifeCycle::Status::LOAD)
            loadFrame = engine::Time::frameCount();
        if (s == TextureLifeCycle::Status::LOAD_ALL)
            allFrame = engine::Time::frameCount();
    });
    StartSession();
    ASSERT_TRUE(StepUntilState(CrossPromotion::Status::LOAD_SUCCESS));
    EXPECT_GE(loadFrame, 0);
    EXPECT_EQ(allFrame, loadFrame);
    EXPECT_TRUE(service->RequestsTo(Endpoint::Picture).empty());
    EXPECT_EQ(Under(ImageGroup(), "Image")->GetComponent<engine::RawImage>()->texture->pixels(),
              poster.rgba);
}

TEST_F(PromotionViewsTest, TheCloseButtonHidesTheGroupOnlyAfterTheReverseTweens) {
    Build("image");
    StartSession();
    ASSERT_TRUE(StepUntilState(CrossPromotion::Status::LOAD_SUCCESS));
    ShowAndSettle();
    engine::GameObject* image = Under(ImageGroup(), "Image");
    auto* raw = image->GetComponent<engine::RawImage>();
    auto* scale = image->GetComponent<ScaleTween>();
    // ShowAndSettle runs 150 frames, which is 2.5 seconds. After that the tweens must sit exactly
    // on their end values, hence the plain equality.
    EXPECT_EQ(image->transform()->localScale().x, 1);
    EXPECT_EQ(raw->color.a, 1);
    EXPECT_TRUE(raw->raycastTarget);

    Under(ImageGroup(), "CloseButton")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(sdk.root->state(), CrossPromotion::Status::HIDE);
    EXPECT_FALSE(raw->raycastTarget);
    int frames = 0;
    // The group is checked before each step, because the step that ends the scale tween may also
    // hide the group. The limit of 300 frames, 5 seconds at 60 per second, keeps a tween that
    // never ends from hanging the test.
    while (scale->isRunning() && frames < 300) {
        EXPECT_TRUE(ImageGroup()->activeSelf()) << "frame " << frames;
        driver.Step(1.0 / 60);
        ++frames;
    }
    EXPECT_GT(frames, 5) << "the picture shrank over several frames";
    EXPECT_FALSE(ImageGroup()->activeSelf()) << "gone once the scale tween ran backwards";
    EXPECT_EQ(image->transform()->localScale().x, 0);
}

} // namespace
