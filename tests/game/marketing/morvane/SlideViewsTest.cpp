/*
 * Checks the slide promotion after a real load: how slides and dots are laid out, how a drag moves
 * the row to another slide, when the group disappears and what a slide without a URL reports.
 * SetUp brings the template to LOAD_SUCCESS and sorts the found views by their index; the tests
 * then show, drag or close the promotion frame by frame. Screen positions for the events are
 * worked out from the laid-out canvas, so the drag does not depend on the window size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/marketing/morvane/PromotionFixture.h"
#include "game/marketing/morvane/SlideViews.h"
#include "game/marketing/morvane/TextureLoader.h"

namespace {

using namespace Morvane;
using namespace Morvane::View;

class SlideViewsTest : public testsupport::PromotionFixture {
public:
    // Slot 0 stays null, so slides[2] is the slide whose index is 2. The same holds for the dots.
    std::vector<SlideView*> slides; // by index, from 1
    std::vector<NavigationView*> dots;
    CenterOnChild* centre = nullptr;
    ScrollSnapper* snapper = nullptr;
    engine::RectTransform* content = nullptr;

    void SetUp() override {
        MorvaneFixture::SetUp();
        Build("slide");
        StartSession();
        ASSERT_TRUE(StepUntilState(CrossPromotion::Status::LOAD_SUCCESS));
        engine::GameObject* scroll = Under(SlideGroup(), "ScrollView");
        centre = scroll->GetComponent<CenterOnChild>();
        snapper = scroll->GetComponent<ScrollSnapper>();
        content = static_cast<engine::RectTransform*>(
            Under(SlideGroup(), "ScrollView/Content")->transform());
        // Four slots serve the indices 1 to 3. The filling goes by each view's own index and not
        // by the order in which the search finds them, and at() throws if an index lies outside
        // the slots.
        slides.assign(4, nullptr);
        dots.assign(4, nullptr);
        for (SlideView* s : engine::FindObjectsOfType<SlideView>())
            slides.at(static_cast<std::size_t>(s->index)) = s;
        for (NavigationView* d : engine::FindObjectsOfType<NavigationView>())
            dots.at(static_cast<std::size_t>(d->index)) = d;
    }
    // Screen centre of a rect after the layout pass.
    engine::Vector2 ScreenCentre(engine::RectTransform* rect) {
        engine::Canvas::ForceUpdateCanvases();
        engine::Rect r = rect->worldRect();
        return {(r.xMin() + r.xMax()) / 2, (r.yMin() + r.yMax()) / 2};
    }
    // Screen pixels per canvas unit. A distance in canvas units must be multiplied by it before it
    // goes into a pointer event.
    float Scale() {
        engine::Canvas::ForceUpdateCanvases();
        return content->GetComponentInParent<engine::Canvas>()->scaleFactor();
    }
};

TEST_F(SlideViewsTest, ThreeUrlsGiveTheRowTheDotsAndTheirDelays) {
    struct Case {
        int index;
        float slideX;
        const char* picture;
        float dotX;
        float delay;
    } cases[] = {
        {1, 1200, "cp_101_slide_3.png", 82, 0.9f},
        {2, 0, "cp_101_slide_2.png", 0, 0.8f},
        {3, -1200, "cp_101_slide_1.png", -82, 0.7f},
    };
    // Slides count against the order of the URLs: index 1 shows the third picture and stands on
    // the right. With three slides x is (2 - index) * 1200, the dot's x is (2 - index) * 82 and
    // the delay is 1.0 - 0.1 * index, so index 3 gives -1200, -82 and 0.7.
    for (const Case& c : cases) {
        SlideView* slide = slides[static_cast<std::size_t>(c.index)];
        NavigationView* dot = dots[static_cast<std::size_t>(c.index)];
        ASSERT_TRUE(slide && dot) << c.index;
        EXPECT_EQ(slide->transform()->parent(), content->transform()) << c.index;
        EXPECT_EQ(slide->transform()->localPosition().x, c.slideX) << c.index;
        ASSERT_TRUE(slide->render->texture) << c.index;
        EXPECT_EQ(slide->render->texture->pixels(), testsupport::DrawPromoPicture(c.picture).rgba)
            << c.index;
        EXPECT_EQ(dot->transform()->localPosition().x, c.dotX) << c.index;
        EXPECT_EQ(dot->transform()->localPosition().y, -809) << c.index;
        EXPECT_FLOAT_EQ(dot->showScaleTweener->startDelay, c.delay) << c.index;
        EXPECT_FLOAT_EQ(dot->showColorTweener->startDelay, c.delay) << c.index;
    }
    // The width is three slide steps of 1200 plus 50, which makes 3650.
    EXPECT_EQ(content->sizeDelta(), (engine::Vector2{3 * 1200 + 50, 300}));
}

TEST_F(SlideViewsTest, ADragToSlideTwoLightsItsDotAndTheRowGlidesExactlyOntoIt) {
    std::vector<std::pair<int, int>> changes;
    centre->onChangeCenterContent.Subscribe([&](int c, int last) { changes.push_back({c, last}); });
    ShowAndSettle();
    ASSERT_FALSE(changes.empty());
    // The pair is the new centre and the one before it; -1 stands for no earlier centre.
    EXPECT_EQ(changes.front(), (std::pair<int, int>{3, -1})) << "the row starts on its left end";
    EXPECT_EQ(dots[3]->render->color.a, 1) << "the first dot is marked by its show";
    const float dimmed = dots[2]->render->color.a;
    EXPECT_LT(dimmed, 1);

    // Drag left by 700 canvas units in small steps, from the centre slide.
    auto* events = engine::EventSystem::current();
    engine::Vector2 at = ScreenCentre(slides[3]->thisTrans.get());
    // Slide 3 stands at -1200 and slide 2 to its right at 0, so the row must be pulled to the
    // left. After 35 moves of 20 units, 700 in all, slide 3 is 700 units from the centre and slide
    // 2 only 500, which makes slide 2 the nearest.
    const float scale = Scale();
    events->PointerDown(0, at);
    for (int i = 1; i <= 35; ++i) {
        events->PointerMove(0, {at.x - i * 20 * scale, at.y});
        driver.Step(1.0 / 60);
    }
    events->PointerUp(0, {at.x - 700 * scale, at.y});
    EXPECT_EQ(changes.back(), (std::pair<int, int>{2, 3}));
    EXPECT_EQ(snapper->targetIndex, 1);

    // Half of the 3650 wide content is 1825, so the row has to come to rest at x = 609.
    const engine::Vector2 target = snapper->posOnContent[1];
    EXPECT_EQ(target, (engine::Vector2{1825 - 1216, 0}));
    std::vector<float> path;
    // The path keeps the position after each step. The loop ends when the snapper switches itself
    // off, so the last entry is the landing and the one before it must still be off the target.
    for (int i = 0; i < 60 && snapper->isSnapEnable; ++i) {
        driver.Step(1.0 / 60);
        path.push_back(content->anchoredPosition().x);
    }
    ASSERT_GE(path.size(), 2u) << "a glide over several frames";
    EXPECT_NE(path[path.size() - 2], target.x);
    EXPECT_EQ(content->anchoredPosition(), target) << "lands exactly";
    EXPECT_FALSE(snapper->isSnapEnable);

    // Another second lets the colour tweens of the dots run out before their alpha is compared.
    driver.Run(60, 1.0 / 60);
    EXPECT_EQ(dots[2]->render->color.a, 1) << "dot 2 lit";
    EXPECT_FLOAT_EQ(dots[3]->render->color.a, dimmed) << "the previous centre dot went back";
    EXPECT_FLOAT_EQ(dots[1]->render->color.a, dimmed);
}

TEST_F(SlideViewsTest, TheSlideGroupGoesOnlyAfterTheLastSlidesHide) {
    ShowAndSettle();
    // One slide's hide ends late: the group waits for it.
    slides[2]->showScaleTweener->duration = 3;
    // The duration was changed after the show had settled, so it stretches the hide alone: 3
    // seconds are about 180 frames, well inside the limit of 400 below.
    Under(SlideGroup(), "CloseButton")->GetComponent<engine::Button>()->onClick.Invoke();
    int frames = 0;
    while ((slides[1]->showScaleTweener->isRunning() || slides[2]->showScaleTweener->isRunning() ||
            slides[3]->showScaleTweener->isRunning()) &&
           frames < 400) {
        // Checked before the step, since the group may go in the very step that ends the last
        // tween.
        EXPECT_TRUE(SlideGroup()->activeSelf()) << "frame " << frames;
        driver.Step(1.0 / 60);
        ++frames;
    }
    EXPECT_GT(frames, 60);
    EXPECT_FALSE(SlideGroup()->activeSelf());
    // The hidden slides must also have left the shared count, from which a later slide would take
    // its number.
    EXPECT_EQ(SlideView::instanceNum(), 0);
}

TEST_F(SlideViewsTest, ASlideWithoutAPictureReportsAFailedLoad) {
    // A fourth slide made by hand has URL number 3 - 4 = -1: it must not read before the list.
    int reports = 0, failures = 0;
    // The picture and the loader are added before the SlideView, so that it finds both on its
    // object.
    engine::GameObject* extra = engine::GameObject::CreateWith<engine::RectTransform>("Extra");
    extra->AddComponent<engine::RawImage>();
    extra->AddComponent<Http::TextureLoader>();
    auto* textures = sdk.textureLifeCycle;
    // Set after SetUp's load has finished, so the one report counted here can come only from the
    // extra slide.
    textures->onAllTextureLoad = [&](bool ok) {
        ++reports;
        failures += ok ? 0 : 1;
    };
    // Three slides exist already, so this one becomes number 4. No frame is stepped afterwards:
    // the failure has to be reported within renderTexture itself.
    auto* slide = extra->AddComponent<SlideView>();
    slide->textureLifeCycle = textures;
    slide->renderTexture();
    EXPECT_EQ(slide->index, 4);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(reports, 1);
}

} // namespace
