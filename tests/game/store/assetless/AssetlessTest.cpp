/*
 * Tests the pop-up shown when the player is short of a currency, on a small hand-built canvas with
 * a probe standing where the store would be. The fixture wires the pop-up's store callback to the
 * controller, so a press on its store button ends as an opening counted by the probe, together
 * with the data passed along. Time moves only when a test steps frames, which lets the animation
 * checks look at chosen moments.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/services/ApplicationService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"
#include "game/core/ProbePopUp.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/store/assetless/UI_PopUp_Assetless.h"
#include "game/store/shop/StoreFocusType.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr const char* kPanel = "Canvas/PopUps/Assetless/Panel/";

// Builds a fresh canvas, controller and pair of pop-ups for each test, so open flags and counters
// start clean.
class AssetlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEchoToStderr(false);
        driver.service<engine::ApplicationService>().SetScreenSize(1080, 1920);
        // Wraps the key in angle brackets, so an expected text shows both which key was used and
        // that it went through translation.
        Translate::SetTranslator([](std::string_view key) { return "<" + std::string(key) + ">"; });
        engine::GameObject::Create("Resources")->AddComponent<S_ResourceTable>();
        engine::GameObject* canvasGo =
            engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvasGo->AddComponent<engine::Canvas>()->FitToScreen();
        engine::GameObject* popUps =
            engine::GameObject::CreateWith<engine::RectTransform>("PopUps", canvasGo->transform());
        // The parent stays inactive while the pop-ups and the controller are put together, and is
        // switched on once the set is complete.
        popUps->SetActive(false);
        static_cast<engine::RectTransform*>(popUps->transform())->Stretch();
        assetless = UI_PopUp_Assetless::Create(popUps->transform());
        // Opens the store by its id and passes the asset focus, which the tests later read back
        // from the probe.
        assetless->goStore = [] {
            S_PopUpController::Instance()->OpenPopUp("Store", std::any(StoreFocusType::Asset));
        };
        engine::GameObject* storeGo =
            engine::GameObject::CreateWith<engine::RectTransform>("Store", popUps->transform());
        store = storeGo->AddComponent<ProbePopUp>();
        store->popUpId = "Store";
        popUps->AddComponent<S_PopUpController>();
        popUps->SetActive(true);
        Frames(1);
    }
    // The translator is set through a static call and would outlast the fixture, so it is removed
    // for the tests that follow.
    void TearDown() override { Translate::SetTranslator(nullptr); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            driver.Step(kFrame);
    }
    void Open(AssetType type) {
        S_PopUpController::Instance()->OpenPopUp("Assetless", type);
        Frames(30); // the opening and the decoration's pop-in end
    }

    // Declared first, so it is destroyed after the two pointers below. They are plain observers
    // and free nothing.
    engine::Driver driver;
    UI_PopUp_Assetless* assetless = nullptr;
    ProbePopUp* store = nullptr;
};

TEST_F(AssetlessTest, NamesTheMissingCurrencyWithItsIcon) {
    const S_ResourceTable& table = *S_ResourceTable::Instance();
    struct Case {
        AssetType type;
        std::string sprite;
        const char* text;
    };
    // In turn, so each opening must replace what the one before showed.
    const Case cases[] = {
        {AssetType::Coin, table.coinSprite, "<코인부족텍스트>"},
        {AssetType::Gem, table.gemSprite, "<보석부족텍스트>"},
        {AssetType::Heart, table.heartSprite, "<하트가부족해요>"},
        {AssetType::Key, table.keySprite, "<열쇠부족텍스트>"},
        {AssetType::Coin, table.coinSprite, "<코인부족텍스트>"},
    };
    // Coin comes both first and last, so its text and icon must also return after other currencies
    // were shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Open(c.type);
        EXPECT_TRUE(assetless->isNowOpen);
        EXPECT_EQ(assetless->assetImage->sprite, c.sprite);
        EXPECT_EQ(assetless->contentText->text, c.text);
        EXPECT_TRUE(engine::ui::TapButton(std::string(kPanel) + "CloseButton"));
        // The closing is animated, so the object is expected to be inactive only after these 20
        // frames, a third of a second.
        Frames(20);
        EXPECT_FALSE(assetless->gameObject()->activeSelf());
    }
}

TEST_F(AssetlessTest, TheDecorationPopsInAfterEachOpening) {
    engine::Transform* deco = assetless->topDeco.get();
    S_PopUpController::Instance()->OpenPopUp("Assetless", AssetType::Gem);
    // Six frames are 0.1 seconds, still inside the delay before the decoration starts to grow. The
    // 30 frames that follow bring the total to 0.6 seconds, when it must have full size.
    Frames(6);
    EXPECT_FLOAT_EQ(deco->localScale().x, 0) << "still waiting";
    Frames(30);
    EXPECT_NEAR(deco->localScale().x, 1, 1e-4);
    assetless->ClickClosePopUp();
    Frames(20);
    // The scale must be back at 0, or the next opening would show the decoration before its
    // pop-in.
    EXPECT_FLOAT_EQ(deco->localScale().x, 0) << "collapsed once hidden";
}

// The first press decides what an opening does, and a second one must have no effect, even while
// the closing animation still shows the buttons.
TEST_F(AssetlessTest, OnePressPerOpening) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        int expectStoreOpens;
    };
    const Case cases[] = {
        {"close twice", "CloseButton", "CloseButton", 0},
        {"store twice", "StoreButton", "StoreButton", 1},
        {"close, then store", "CloseButton", "StoreButton", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one probe, so its counter is reset and a store left open by the previous
        // case is closed first.
        store->opens = 0;
        if (store->isNowOpen)
            store->ClosePopUp();
        Open(AssetType::Coin);
        // Both presses by name: the first one's closing leaves the buttons in place.
        auto press = [this](const std::string& button) {
            if (button == "CloseButton")
                assetless->ClickClosePopUp();
            else
                assetless->ClickGoStore();
        };
        press(c.first);
        // No frame is stepped between the presses, which makes this the tightest form of a double
        // tap.
        press(c.second);
        EXPECT_FALSE(assetless->isNowOpen);
        EXPECT_EQ(store->opens, c.expectStoreOpens);
        if (c.expectStoreOpens) {
            // The cast throws if the probe received no data or another type, so it runs only where
            // an opening is expected.
            EXPECT_EQ(std::any_cast<StoreFocusType>(store->lastData), StoreFocusType::Asset);
        }
        Frames(20);
        EXPECT_FALSE(assetless->gameObject()->activeSelf());
    }
}

// Goes through a real tap, unlike the test above, which calls the handlers directly and would not
// notice an unconnected button.
TEST_F(AssetlessTest, TheStoreButtonIsWired) {
    Open(AssetType::Gem);
    EXPECT_TRUE(engine::ui::TapButton(std::string(kPanel) + "StoreButton"));
    EXPECT_EQ(store->opens, 1);
    EXPECT_EQ(std::any_cast<StoreFocusType>(store->lastData), StoreFocusType::Asset);
    EXPECT_FALSE(assetless->isNowOpen);
}

} // namespace
