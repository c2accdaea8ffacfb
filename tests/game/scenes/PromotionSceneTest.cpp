/*
 * Shows the cross-promotion poster in the running game and follows it from download to display,
 * click and close. A local promotion service supplies the picture and logs the requests, so the
 * test can compare pixels with the source art and paths with the player's id. The game is launched
 * twice on the same client folder, and the second launch has to show the poster without fetching
 * it again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/Preferences.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiActions.h"
#include "game/login/LaunchWorld.h"
#include "game/marketing/morvane/CrossPromotion.h"
#include "game/marketing/morvane/SessionRequesters.h"
#include "support/promo/PromoArt.h"
#include "support/promo/PromoService.h"

namespace {

using launchtest::LaunchWorld;
using Endpoint = testsupport::PromoService::Endpoint;
using Morvane::CrossPromotion;

constexpr const char* kGroup = "CrossPromotion/PromotionCanvas/TypeImage";

class PromotionScene : public ::testing::Test {
public:
    testsupport::LoopbackBackend backend;
    testsupport::PromoService promo;

    // A launch of the whole game pointed at the stand-in, from a player outside the EU (no
    // policy to agree to, so the promotion follows the privacy step at once).
    std::unique_ptr<LaunchWorld> Launch() {
        // Both launches use the same client name and folder, which is what lets the second one
        // find the files of the first.
        auto world = std::make_unique<LaunchWorld>(backend, "kr");
        auto settings =
            engine::Settings::FromJson({{"backend", {{"url", backend.BaseUrl()}}},
                                        {"marketing", {{"host", promo.BaseUrl()}, {"gameId", 7}}}},
                                       nullptr);
        // A fatal assertion cannot be used here, because the function returns a value.
        EXPECT_TRUE(settings);
        engine::Services::Configure(*settings);
        engine::Services::UsePersistentDataFolder(backend.ClientFolder("kr"));
        engine::Services::application().SetLocale("ko_KR.UTF-8");
        return world;
    }
    // The root may not exist yet in the first frames, so a missing instance simply means not
    // showing.
    static bool Showing() {
        CrossPromotion* root = CrossPromotion::Instance();
        return root && root->state() == CrossPromotion::Status::SHOW;
    }
};

TEST_F(PromotionScene, TheImagePromotionShowsTheStandInsPosterAndItsButtonsWork) {
    ASSERT_TRUE(promo.Start());
    {
        std::unique_ptr<LaunchWorld> world = Launch();
        ASSERT_TRUE(world->StepUntil(&Showing));
        world->Advance(2); // the picture grows in
        auto* image = engine::GameObject::Find(std::string(kGroup) + "/Image")
                          ->GetComponent<engine::RawImage>();
        ASSERT_TRUE(image->texture);
        testsupport::PromoPicture poster = testsupport::DrawPromoPicture("cp_101_image.png");
        const int cx = poster.width / 2, cy = poster.height / 2;
        // Rows lie one after another with four bytes to a pixel. In a picture 100 wide and 50 high
        // the centre is (50, 25), at (25 * 100 + 50) * 4 = 10200.
        const std::size_t at = (static_cast<std::size_t>(cy) * poster.width + cx) * 4;
        // Packed with red in the highest byte and alpha in the lowest, so opaque red is
        // 0xFF0000FF.
        const std::uint32_t expected =
            (std::uint32_t(poster.rgba[at]) << 24) | (std::uint32_t(poster.rgba[at + 1]) << 16) |
            (std::uint32_t(poster.rgba[at + 2]) << 8) | poster.rgba[at + 3];
        EXPECT_EQ(image->texture->GetPixel(cx, cy), expected);
        EXPECT_EQ(image->color.a, 1);

        // The id the SDK has stored on the client must be the one its expose and click requests
        // carry.
        const std::string uuid = engine::Preferences::GetString(Morvane::UUIDLoader::PREF_UUID);
        ASSERT_TRUE(world->StepUntil([&] { return !promo.RequestsTo(Endpoint::Expose).empty(); }));
        EXPECT_EQ(promo.RequestsTo(Endpoint::Expose),
                  std::vector<std::string>{"/v3/l/7/" + uuid + "/e/i/101?rid=7"});

        ASSERT_TRUE(engine::ui::TapButton(std::string(kGroup) + "/CheckButton"));
        EXPECT_EQ(engine::Services::application().OpenedUrls().back(),
                  "https://store.example.com/apps/game101");
        ASSERT_TRUE(world->StepUntil([&] { return !promo.RequestsTo(Endpoint::Click).empty(); }));
        EXPECT_EQ(promo.RequestsTo(Endpoint::Click),
                  std::vector<std::string>{"/v3/l/7/" + uuid + "/c/i/101?rid=7"});

        // Held from before the closing, so the same object can be watched until it goes inactive.
        engine::Ref<engine::GameObject> group(engine::GameObject::Find(kGroup));
        ASSERT_TRUE(engine::ui::TapButton(std::string(kGroup) + "/CloseButton"));
        // The state changes at once, while the group stays active until its tweens are done.
        EXPECT_EQ(CrossPromotion::Instance()->state(), CrossPromotion::Status::HIDE);
        EXPECT_TRUE(group->activeSelf());
        ASSERT_TRUE(world->StepUntil([&] { return !group->activeSelf(); }))
            << "the group goes once its hide tweens ran";
        EXPECT_EQ(promo.RequestsTo(Endpoint::Picture).size(), 1u);
    }
    // The first world is gone by now, and the emptied log makes the checks below speak of the
    // second launch alone.
    promo.ClearLog();
    {
        std::unique_ptr<LaunchWorld> world = Launch();
        ASSERT_TRUE(world->StepUntil(&Showing)) << "the second launch shows the cached poster";
        // The access request proves that this launch did reach the service, so the absence of a
        // picture request means the cached file was used.
        EXPECT_FALSE(promo.RequestsTo(Endpoint::Access).empty());
        EXPECT_TRUE(promo.RequestsTo(Endpoint::Picture).empty());
    }
}

} // namespace
