#pragma once
// The whole SDK template against the service stand-in, its start-up run for real: the views
// load the stand-in's pictures and follow the root's states. The stand-in answers with the
// promotion type the test asks for.
#include <memory>
#include <string>

#include "engine/services/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "game/marketing/morvane/CrossPromotion.h"
#include "game/marketing/morvane/MorvaneFixture.h"
#include "game/marketing/morvane/MorvaneTemplate.h"
#include "game/marketing/morvane/MorvaneTween.h"
#include "game/marketing/morvane/PromotionViews.h"
#include "game/marketing/morvane/SessionLifeCycle.h"
#include "game/marketing/morvane/SessionRequesters.h"
#include "support/promo/PromoArt.h"

namespace testsupport {

class PromotionFixture : public MorvaneFixture {
public:
    std::unique_ptr<PromoService> service; // the stand-in this test talks to
    Morvane::MorvaneTemplateObjects sdk;

    // Builds the template against a stand-in answering `type` ("image" or "slide").
    void Build(const std::string& type, bool storedUuid = true) {
        PromoService::Options options;
        options.type = type;
        service = std::make_unique<PromoService>(options);
        ASSERT_TRUE(service->Start());
        Configure(service->BaseUrl(), kPromoGameId);
        if (storedUuid)
            engine::Preferences::SetString(Morvane::UUIDLoader::PREF_UUID, "u1");
        sdk = Morvane::BuildMorvaneTemplate();
        ASSERT_NE(sdk.root, nullptr);
        driver.Step(1.0 / 60);
    }
    void TearDown() override {
        if (Morvane::CrossPromotion* root = Morvane::CrossPromotion::Instance())
            root->onShow = root->onClose = nullptr;
    }

    void StartSession() { Morvane::SessionLifeCycle::initializeCrossPromotionSession(); }
    bool StepUntilState(Morvane::CrossPromotion::Status status) {
        return StepUntil([&] { return sdk.root->state() == status; });
    }
    // Shows the loaded promotion and lets every show tween end.
    void ShowAndSettle() {
        sdk.root->show();
        driver.Run(150, 1.0 / 60);
    }

    engine::GameObject* ImageGroup() const { return sdk.promotion.imageHider->gameObject(); }
    engine::GameObject* SlideGroup() const { return sdk.promotion.slideHider->gameObject(); }
    engine::GameObject* Under(engine::GameObject* group, const char* path) const {
        engine::Transform* t = group->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    std::string PictureUrl(const std::string& name) const {
        return service->BaseUrl() + "/images/" + name;
    }
};

} // namespace testsupport
