/*
 * Steps the loading panel frame by frame to check how two users share it: the loading cover, shown
 * during saves, and the overlay that reports a lost network. Both use the same panel and backdrop
 * but have their own text, so the panel may vanish only when neither is wanted. A switchable probe
 * plays the network, and fades run over fixed frames, so the tests can look at a fade halfway, at
 * its end, and after it was interrupted.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/services/Application.h"
#include "engine/ui/UiActions.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/Translate.h"

namespace {

constexpr double kFrame = 0.05; // the 0.2-second fades take four frames

class S_LoadingPanelControllerTest : public ::testing::Test {
protected:
    // The probe is installed before the panel exists, so the panel never sees the real network. It
    // reads the flag anew on each call, so a test goes offline just by changing it.
    void SetUp() override {
        engine::Application::service().SetReachabilityProbe([this] { return online; });
        panel = S_LoadingPanelController::Create();
        driver.Step(kFrame);
    }

    bool PanelShown() const { return panel->loadingPanel->activeSelf(); }
    float Backdrop() const { return panel->loadingPanelBackImage->GetAlpha(); }
    bool LoadingTextShown() const { return panel->loadingText->gameObject()->activeSelf(); }
    bool NoInternetTextShown() const { return panel->noInternetText->gameObject()->activeSelf(); }
    void Frames(int n) { driver.Run(n, kFrame); }

    engine::Driver driver;
    bool online = true;
    S_LoadingPanelController* panel = nullptr;
};

// An online check has to answer without any side effect: no panel, no watcher, so callers can
// proceed in the same frame.
TEST_F(S_LoadingPanelControllerTest, StartsHiddenAndLetsAnOnlineCheckThroughAtOnce) {
    EXPECT_EQ(S_LoadingPanelController::Instance(), panel);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(panel->CheckInternet());
    EXPECT_TRUE(panel->CheckInternetOnce());
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(panel->IsWatching());
    EXPECT_EQ(panel->loadingText->text, Translate::Text(S_LoadingPanelController::kLoadingTextKey));
}

TEST_F(S_LoadingPanelControllerTest, OfflineTheOverlayStaysUntilTheNetworkReturnsThenFadesOnce) {
    online = false;
    EXPECT_FALSE(panel->CheckInternet());
    EXPECT_TRUE(panel->IsWatching());
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(NoInternetTextShown());
    EXPECT_FALSE(LoadingTextShown());
    // Twenty checks outlast the four frames of the fade. If a check restarted the fade, the text
    // could never reach full opacity, which the lines after the loop test.
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(panel->CheckInternet()); // the login asks every frame
        Frames(1);
    }
    EXPECT_FLOAT_EQ(Backdrop(), S_LoadingPanelController::kBackdropAlpha);
    EXPECT_FLOAT_EQ(panel->noInternetText->GetAlpha(), 1.0f);
    EXPECT_TRUE(PanelShown());
    // The panel takes every tap meanwhile.
    const auto hit = engine::ui::HitAt({270, 480});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), "LoadingPanel");

    online = true;
    Frames(1); // the watcher sees the network and starts the fade-out
    EXPECT_FALSE(panel->IsWatching());
    EXPECT_TRUE(PanelShown());
    // One frame to notice the network and three more leave the fade unfinished; after two further
    // frames it has ended and the panel is switched off.
    Frames(3);
    EXPECT_TRUE(PanelShown()) << "still fading";
    Frames(2);
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(NoInternetTextShown());
    EXPECT_FLOAT_EQ(Backdrop(), 0.0f);
    EXPECT_TRUE(panel->CheckInternet());
}

TEST_F(S_LoadingPanelControllerTest, ThePanelGoesOnlyWhenNeitherTheCoverNorTheOverlayIsWanted) {
    // The cover is up for a save when the network drops; the network comes back first.
    panel->ActiveLoadingPanel();
    Frames(5);
    online = false;
    EXPECT_FALSE(panel->CheckInternet());
    Frames(2);
    EXPECT_TRUE(NoInternetTextShown());
    online = true;
    // Eight frames are enough for the overlay to leave and the cover to come back, so what is
    // checked next is the settled state and not a moment within a fade.
    Frames(8);
    EXPECT_TRUE(PanelShown()) << "the save is still in flight";
    EXPECT_TRUE(LoadingTextShown()) << "the cover takes the panel back";
    EXPECT_FALSE(NoInternetTextShown());
    EXPECT_FLOAT_EQ(Backdrop(), S_LoadingPanelController::kBackdropAlpha);
    panel->InactiveLoadingPanel();
    Frames(6);
    EXPECT_FALSE(PanelShown());

    // The other way round: the overlay is up when a save's cover comes and goes.
    online = false;
    EXPECT_FALSE(panel->CheckInternet());
    Frames(5);
    panel->ActiveLoadingPanel();
    Frames(5);
    panel->InactiveLoadingPanel();
    Frames(8);
    EXPECT_TRUE(PanelShown()) << "still offline";
    EXPECT_TRUE(NoInternetTextShown());
    EXPECT_FALSE(LoadingTextShown());
    EXPECT_FLOAT_EQ(Backdrop(), S_LoadingPanelController::kBackdropAlpha);

    // A cover that starts fading out just before the overlay comes: the fade's end does
    // not take the overlay's panel away.
    online = true;
    Frames(8);
    ASSERT_FALSE(PanelShown());
    panel->ActiveLoadingPanel();
    Frames(5);
    panel->InactiveLoadingPanel();
    // One frame lets the fade-out begin without finishing. When it ends during the eight frames
    // below, it has to look again at who wants the panel instead of simply hiding it.
    Frames(1);
    panel->ControlActiveNoInternetPanel(true);
    Frames(8);
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(NoInternetTextShown());
}

TEST_F(S_LoadingPanelControllerTest, HidingRightAfterShowingFadesOutFromWhereTheFadeInGot) {
    panel->ActiveLoadingPanel();
    Frames(3); // a frame to start, two of the four steps
    // Two of four steps put the backdrop at about half its final alpha, so it can visibly go
    // either way from here.
    const float reached = Backdrop();
    EXPECT_GT(reached, 0.0f);
    EXPECT_LT(reached, S_LoadingPanelController::kBackdropAlpha);
    panel->InactiveLoadingPanel();
    // Were the fade-in still running beside the fade-out, the backdrop could stay level or rise; a
    // lower value shows that only one of them drives it.
    Frames(2);
    EXPECT_LT(Backdrop(), reached) << "the fade-in stopped";
    EXPECT_TRUE(PanelShown());
    Frames(4);
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(LoadingTextShown());

    // The immediate variant is checked without a frame in between, so panel, backdrop and text
    // must reach their final state inside the call.
    panel->ActiveLoadingPanelImmediate();
    EXPECT_TRUE(PanelShown());
    EXPECT_FLOAT_EQ(Backdrop(), S_LoadingPanelController::kBackdropAlpha);
    EXPECT_FLOAT_EQ(panel->loadingText->GetAlpha(), 1.0f);
}

TEST_F(S_LoadingPanelControllerTest, ACheckEveryFrameNeitherRestartsTheOverlayNorTouchesTheCover) {
    panel->ActiveLoadingPanelImmediate();
    // Checks made while online must not treat the visible cover as an overlay to be taken down.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(panel->CheckInternetOnce());
        Frames(1);
    }
    EXPECT_TRUE(PanelShown());
    EXPECT_FLOAT_EQ(Backdrop(), S_LoadingPanelController::kBackdropAlpha);
    EXPECT_TRUE(LoadingTextShown());

    online = false;
    EXPECT_FALSE(panel->CheckInternetOnce());
    // Five frames are one to start and four to fade, just enough if the repeated checks leave the
    // running fade alone.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(panel->CheckInternetOnce());
        Frames(1);
    }
    EXPECT_FLOAT_EQ(panel->noInternetText->GetAlpha(), 1.0f) << "the fade ran to its end";
    EXPECT_FALSE(panel->IsWatching()) << "the once-check starts no watcher";
}

// Unlike the other way of showing the cover, this switch moves only panel and backdrop, so the
// loading text stays hidden even when the panel is fully visible.
TEST_F(S_LoadingPanelControllerTest, TheOlderSwitchKeepsTheTextsAndHidesOnlyThePanel) {
    panel->ControlActiveLoadingPanel(true);
    Frames(5);
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(LoadingTextShown()) << "the texts are not switched";
    EXPECT_FLOAT_EQ(Backdrop(), S_LoadingPanelController::kBackdropAlpha);
    panel->ControlActiveLoadingPanel(false);
    Frames(6);
    EXPECT_FALSE(PanelShown());
}

} // namespace
