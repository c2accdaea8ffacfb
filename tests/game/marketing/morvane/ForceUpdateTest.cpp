/*
 * Checks when the pop-up that demands an update appears and what its store button does. The
 * version rule is applied to PromotionData first, and CheckForceUpdate then opens the pop-up only
 * if that rule asks for an update and the load succeeded.
 */
#include <gtest/gtest.h>

#include "engine/services/ApplicationService.h"
#include "game/marketing/morvane/CrossPromotion.h"
#include "game/marketing/morvane/ForceUpdate.h"
#include "game/marketing/morvane/MorvaneFixture.h"
#include "game/marketing/morvane/MorvaneTemplate.h"
#include "game/marketing/morvane/PromotionData.h"
#include "game/marketing/morvane/PromotionLifeCycle.h"

namespace {

using namespace Morvane;

class ForceUpdateTest : public testsupport::MorvaneFixture {
public:
    MorvaneTemplateObjects sdk;
    void SetUp() override {
        MorvaneFixture::SetUp();
        sdk = BuildMorvaneTemplate();
        driver.Step(1.0 / 60);
    }
    // Applies a rule as the service's answer would, with the running version on the other side. A
    // target of "0.0.1" lies below it and asks for nothing, while "999.0.0" lies above it and asks
    // for an update.
    void Decide(const char* lessTarget) {
        PromotionData::applyForceUpdateRule(
            {{"fuVersion", 1}, {"fuLessStatus", 1}, {"fuLessTargetVersion", lessTarget}},
            engine::ApplicationService::Version());
    }
};

TEST_F(ForceUpdateTest, TheCheckShowsThePopUpOnlyForAnUpdateAfterASuccessfulLoad) {
    engine::GameObject* popup = sdk.forceUpdate->gameObject();
    sdk.forceUpdate->CheckForceUpdate(true);
    EXPECT_FALSE(popup->activeSelf()) << "no rule in the answer, no update";

    Decide("0.0.1"); // this version is newer: no update
    sdk.forceUpdate->CheckForceUpdate(true);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(sdk.forceUpdate->isForceUpdate);

    Decide("999.0.0");
    sdk.forceUpdate->CheckForceUpdate(false);
    EXPECT_FALSE(popup->activeSelf()) << "a failed load shows nothing";

    // Through the root's queue, as a host game would ask for it.
    CrossPromotion::addCheckForceUpdateToQueue();
    // Reporting the pictures as loaded runs the queue, which calls the check with true.
    sdk.textureLifeCycle->onAllTextureLoad(true);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_TRUE(sdk.forceUpdate->isForceUpdate);
    // One second is enough for the frame's opening animation to end at exactly full size.
    driver.Run(60, 1.0 / 60);
    EXPECT_EQ(popup->transform()->Find("Frame")->localScale(), (engine::Vector3{1, 1, 1}));
}

TEST_F(ForceUpdateTest, TheStorePageLinkIsRefusedAndLogged) {
    sdk.forceUpdate->OpenUpdateURL();
    EXPECT_TRUE(engine::Services::application().OpenedUrls().empty());
    EXPECT_TRUE(Debug::CaptureContains(
        "[MORVANE] E : Can NOT open the store page: market://details?id=com.poptower.game"));
}

} // namespace
