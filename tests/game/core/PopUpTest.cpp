/*
 * Runs pop-ups in a small scene on simulated frames and checks how they register, open, close and
 * show their data. The fixture builds the scene, lets the pop-ups hide themselves, and then the
 * tests drive them mostly by id through the controller. A change has two stages: isNowOpen flips
 * at the call, while a closing object stays active until its fade ends, so tests wait before
 * checking the final look. Buttons are tapped by their path in the scene, which ties the tests to
 * the object names.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"
#include "game/core/S_PopUpController.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/UI_PopUp_SimpleNotice.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// A plain pop-up: a stretched root with a backdrop and a panel.
UI_PopUp* MakePopUp(engine::Transform* parent, const std::string& id, bool isVertical = false) {
    // The backdrop image sits on the root and the panel is its child, so the fade of the one and
    // the scaling of the other work on separate objects.
    auto* root = engine::GameObject::CreateWith<engine::RectTransform>(id, parent);
    auto* back = root->AddComponent<engine::Image>();
    auto* panel = engine::GameObject::CreateWith<engine::RectTransform>("Panel", root->transform());
    auto* popUp = root->AddComponent<UI_PopUp>();
    popUp->popUpId = id;
    popUp->popUpBackImage = back;
    popUp->popUpTrans = panel->transform();
    // This picks the axis that folds: the collapsed scale is (1, 0, 1) when true and (0, 1, 1)
    // when false.
    popUp->isVertical = isVertical;
    return popUp;
}

class PopUpTest : public ::testing::Test {
protected:
    // Each test gets an engine world of its own, so the scene and the registered pop-ups start
    // afresh.
    engine::Driver driver;
    S_PopUpController* controller = nullptr;
    // Gets one entry for each run of Store's close event, and stays empty when a pop-up is closed
    // another way, as by ClosePopUpLastLayer.
    std::vector<std::string> sceneCloseListener;

    void SetUp() override {
        engine::SceneManager::RegisterScene("PopUps", [this](engine::Scene) {
            auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
            canvas->AddComponent<engine::Canvas>();
            canvas->AddComponent<S_PopUpController>();
            engine::Transform* root = canvas->transform();
            // Store is made before Setting, and the last-layer test relies on this order.
            MakePopUp(root, "Store");
            MakePopUp(root, "Setting", true);
            UI_PopUp_SimpleNotice::Create(root);
            UI_PopUp_ButtonNotice::Create(root);
            // A scene-added close listener, which only the close event runs.
            UI_PopUp* store = root->Find("Store")->GetComponent<UI_PopUp>();
            store->onCloseEvent.Subscribe([this] { sceneCloseListener.push_back("Store"); });
            // Registered although inactive; never woken, so the events reach nothing.
            auto* hidden = engine::GameObject::CreateWith<engine::RectTransform>("Hidden", root);
            // Switched off before the pop-up is added beneath it, so that the pop-up has no active
            // moment in which it could wake.
            hidden->SetActive(false);
            MakePopUp(hidden->transform(), "Sleeping");
            // A second pop-up with a taken id does not replace the first.
            MakePopUp(root, "Store");
        });
        engine::SceneManager::LoadScene("PopUps");
        driver.Step(kFrame); // built at the end of this frame
        driver.Step(kFrame); // Start hides the pop-ups
        controller = S_PopUpController::Instance();
        ASSERT_NE(controller, nullptr);
    }

    UI_PopUp* Get(const std::string& id) { return controller->Find(id); }
    // Adding 0.5 before the cast rounds to the nearest whole frame: 0.25 s gives 15 frames and 0.3
    // s gives 18, even if the division lands just below the whole number.
    void Wait(double seconds) { driver.Run(static_cast<int>(seconds / kFrame + 0.5), kFrame); }
    // The result follows the fixed order of this list, not the order of opening, and leaves out
    // Sleeping.
    std::vector<std::string> OpenIds() {
        std::vector<std::string> out;
        for (const char* id : {"Store", "Setting", "SimpleNotice", "ButtonNotice"})
            if (controller->IsNowOpen(id))
                out.push_back(id);
        return out;
    }
};

TEST_F(PopUpTest, RegistersEveryPopUpHiddenAndCollapsed) {
    // The five are Store, Setting, SimpleNotice, ButtonNotice and Sleeping; the second Store is
    // not counted.
    EXPECT_EQ(controller->registeredCount(), 5u);
    ASSERT_NE(Get("Sleeping"), nullptr);
    EXPECT_EQ(Get("Store")->gameObject()->transform()->parent()->name(), "Canvas");
    // Both objects named Store have Canvas as parent, so the check above cannot tell them apart;
    // comparing the pointers can.
    EXPECT_EQ(Get("Store"),
              engine::GameObject::Find("Canvas")->FindChild("Store")->GetComponent<UI_PopUp>());
    for (const char* id : {"Store", "Setting", "SimpleNotice", "ButtonNotice"}) {
        UI_PopUp* p = Get(id);
        ASSERT_NE(p, nullptr) << id;
        EXPECT_FALSE(p->gameObject()->activeSelf()) << id;
        EXPECT_FALSE(p->isNowOpen);
        EXPECT_EQ(p->popUpBackImage->GetAlpha(), 0.0f);
        EXPECT_EQ(p->popUpTrans->localScale(), p->CollapsedScale());
    }
    EXPECT_EQ(Get("Setting")->CollapsedScale(), engine::Vector3(1, 0, 1));
    EXPECT_EQ(Get("Store")->CollapsedScale(), engine::Vector3(0, 1, 1));
}

TEST_F(PopUpTest, UnknownIdsDoNothing) {
    controller->OpenPopUp("Nope");
    controller->OpenPopUp("Nope", std::string("x"));
    controller->ClosePopUp("Nope");
    controller->OnOffPopUp("Nope");
    EXPECT_FALSE(controller->IsNowOpen("Nope"));
    // False means that no pop-up was there to take the request, so a back key can be passed on.
    EXPECT_FALSE(controller->ClosePopUpLastLayer());
    EXPECT_TRUE(OpenIds().empty());
}

TEST_F(PopUpTest, OpenAndCloseAnimateThenHide) {
    UI_PopUp* store = Get("Store");
    controller->OpenPopUp("Store");
    EXPECT_TRUE(store->isNowOpen);
    EXPECT_TRUE(store->gameObject()->activeSelf());
    // The fade to 0.7 and the unfolding to full scale must both end within these 15 frames. A
    // longer animation would need longer waits throughout these tests.
    Wait(0.25);
    EXPECT_FLOAT_EQ(store->popUpBackImage->GetAlpha(), 0.7f);
    EXPECT_EQ(store->popUpTrans->localScale(), engine::Vector3::one());

    controller->ClosePopUp("Store");
    EXPECT_FALSE(store->isNowOpen);
    EXPECT_TRUE(store->gameObject()->activeSelf()); // hidden only when the fade ends
    // The close listener has already run by the time the call returns, before the fade has moved
    // on.
    EXPECT_EQ(sceneCloseListener, std::vector<std::string>{"Store"});
    Wait(0.25);
    EXPECT_FALSE(store->gameObject()->activeSelf());
    EXPECT_EQ(store->popUpBackImage->GetAlpha(), 0.0f);
    EXPECT_EQ(store->popUpTrans->localScale(), store->CollapsedScale());

    // With data, a pop-up that takes none stays closed; the toggle opens and closes.
    controller->OpenPopUp("Store", 3);
    EXPECT_FALSE(controller->IsNowOpen("Store"));
    controller->OnOffPopUp("Store");
    EXPECT_TRUE(controller->IsNowOpen("Store"));
    // No wait is needed between the two toggles, because the open state changes at the call.
    controller->OnOffPopUp("Store");
    EXPECT_FALSE(controller->IsNowOpen("Store"));
}

TEST_F(PopUpTest, ReopeningDuringTheCloseKeepsItOpen) {
    UI_PopUp* store = Get("Store");
    controller->OpenPopUp("Store");
    Wait(0.25);
    controller->ClosePopUp("Store");
    // These 6 frames end inside the closing fade. The 0.5 s after the reopening run well past the
    // point where that fade would have ended, so a hide step left over from the close would show
    // as an inactive object.
    Wait(0.1);
    controller->OpenPopUp("Store");
    Wait(0.5);
    EXPECT_TRUE(store->isNowOpen);
    EXPECT_TRUE(store->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(store->popUpBackImage->GetAlpha(), 0.7f);
    EXPECT_EQ(store->popUpTrans->localScale(), engine::Vector3::one());
}

// The last layer is the open pop-up registered last, whatever the order of opening.
TEST_F(PopUpTest, LastLayerCloseGoesByRegistrationOrder) {
    // Opened in the reverse of their registration. Closing by order of opening would put Store
    // away first and leave Setting.
    controller->OpenPopUp("Setting");
    controller->OpenPopUp("Store");
    Wait(0.25);
    EXPECT_TRUE(controller->ClosePopUpLastLayer());
    EXPECT_EQ(OpenIds(), std::vector<std::string>{"Store"});
    EXPECT_TRUE(controller->ClosePopUpLastLayer());
    EXPECT_TRUE(OpenIds().empty());
    EXPECT_FALSE(controller->ClosePopUpLastLayer());
    // Closed directly, not through the close event.
    EXPECT_TRUE(sceneCloseListener.empty());
    Wait(0.25);
    EXPECT_FALSE(Get("Store")->gameObject()->activeSelf());
}

TEST_F(PopUpTest, ButtonNoticeRunsItsActionOncePerOpening) {
    int confirmed = 0;
    controller->OpenPopUp("ButtonNotice",
                          ButtonNoticeData("Buy it?", "OK", [&confirmed] { ++confirmed; }));
    Wait(0.3);
    // The cast is unchecked, so the id must belong to a pop-up of this very type, as the one made
    // in SetUp does.
    auto* notice = static_cast<UI_PopUp_ButtonNotice*>(Get("ButtonNotice"));
    EXPECT_EQ(notice->contentText->text, "Buy it?");
    EXPECT_EQ(notice->buttonText->text, "OK");

    EXPECT_TRUE(engine::ui::TapButton("Canvas/ButtonNotice/Panel/ConfirmButton"));
    EXPECT_TRUE(engine::ui::TapButton("Canvas/ButtonNotice/Panel/ConfirmButton")); // still shown
    // Both taps reached the button, the second during the closing fade, but only the first ran the
    // action.
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(notice->isNowOpen);
    Wait(0.3);
    EXPECT_FALSE(notice->gameObject()->activeSelf());

    // A new opening re-arms it; the close button and the last-layer close run nothing.
    controller->OpenPopUp("ButtonNotice",
                          ButtonNoticeData("Again?", "Yes", [&confirmed] { confirmed += 10; }));
    Wait(0.3);
    EXPECT_EQ(notice->contentText->text, "Again?");
    EXPECT_TRUE(engine::ui::TapButton("Canvas/ButtonNotice/Panel/CloseButton"));
    notice->ClickButton(); // after the close click: ignored
    Wait(0.3);
    controller->OpenPopUp("ButtonNotice",
                          ButtonNoticeData("Third", "Yes", [&confirmed] { confirmed += 100; }));
    Wait(0.3);
    EXPECT_TRUE(controller->ClosePopUpLastLayer());
    // The actions add 1, 10 and 100, so the sum tells which of them ran: 11 would point to the
    // second notice and 101 to the third.
    EXPECT_EQ(confirmed, 1);
}

// An offer the player must take (a retry): no close button, and neither the last-layer
// close nor a close by id puts it away; only its button does.
TEST_F(PopUpTest, ANoticeWithoutCloseEndsOnlyThroughItsButton) {
    constexpr const char* kClose = "Canvas/ButtonNotice/Panel/CloseButton";
    auto* notice = static_cast<UI_PopUp_ButtonNotice*>(Get("ButtonNotice"));
    int retries = 0;
    // A named std::function lets the lambda pass itself on. It captures by reference, so retry and
    // retries must outlive every click that can still run it; as locals of the test they do.
    std::function<void()> retry = [&] {
        // The first retry fails at once and offers itself again.
        if (++retries == 1)
            controller->OpenPopUp("ButtonNotice",
                                  ButtonNoticeData::WithoutClose("Failed", "Retry", retry));
    };
    controller->OpenPopUp("ButtonNotice", ButtonNoticeData::WithoutClose("Failed", "Retry", retry));
    Wait(0.3);
    EXPECT_FALSE(engine::ui::TapButton(kClose)) << "a close is offered";
    // Three ways to close are tried in turn: the close button's handler, the last-layer close and
    // the close by id. The notice must outlast them all, and its action must not run.
    notice->ClickClosePopUp();
    EXPECT_TRUE(controller->ClosePopUpLastLayer()) << "the back key is taken, not passed on";
    controller->ClosePopUp("ButtonNotice");
    Wait(0.3);
    EXPECT_TRUE(notice->isNowOpen);
    EXPECT_TRUE(notice->gameObject()->activeSelf());
    EXPECT_EQ(retries, 0);

    // This tap runs retry, which opens the notice again from inside the click. The close that
    // belongs to the click must therefore not undo the new opening, neither at once nor when a
    // fade would end. The second tap makes retries 2, so nothing is reopened and the notice goes
    // away.
    EXPECT_TRUE(engine::ui::TapButton("Canvas/ButtonNotice/Panel/ConfirmButton"));
    Wait(0.3);
    EXPECT_EQ(retries, 1);
    EXPECT_TRUE(notice->isNowOpen) << "the offer made again by the retry was put away";
    EXPECT_TRUE(engine::ui::TapButton("Canvas/ButtonNotice/Panel/ConfirmButton"));
    Wait(0.3);
    EXPECT_EQ(retries, 2);
    EXPECT_FALSE(notice->isNowOpen);
    EXPECT_FALSE(notice->gameObject()->activeSelf());

    // The next ordinary notice offers its close again.
    controller->OpenPopUp("ButtonNotice", ButtonNoticeData("Buy it?", "OK", [] {}));
    Wait(0.3);
    EXPECT_TRUE(engine::ui::TapButton(kClose));
    EXPECT_FALSE(notice->isNowOpen);
}

TEST_F(PopUpTest, NoticesOpenedWithoutTheirDataShowEmptyTexts) {
    // Fills both texts first, so that the empty strings below show a reset and not merely fields
    // that were never set.
    controller->OpenPopUp("ButtonNotice", ButtonNoticeData("Old", "Old", [] {}));
    Wait(0.3);
    controller->ClosePopUp("ButtonNotice");
    Wait(0.3);

    auto* button = static_cast<UI_PopUp_ButtonNotice*>(Get("ButtonNotice"));
    controller->OpenPopUp("ButtonNotice"); // no data
    EXPECT_TRUE(button->isNowOpen);
    EXPECT_EQ(button->contentText->text, "");
    EXPECT_EQ(button->buttonText->text, "");
    button->ClickButton(); // nothing to run; just closes
    EXPECT_FALSE(button->isNowOpen);

    auto* simple = static_cast<UI_PopUp_SimpleNotice*>(Get("SimpleNotice"));
    struct Case {
        std::any data;
        std::string shown;
    };
    // A std::any gives its value back only as the exact type it holds, so the string object and
    // the character pointer are separate cases. An empty any or an int still opens the notice, but
    // with an empty text, unlike Store, which stays closed when it is given data.
    const Case cases[] = {
        {std::string("Not enough keys"), "Not enough keys"},
        {static_cast<const char*>("plain"), "plain"},
        {std::any(), ""},
        {42, ""},
    };
    for (const auto& c : cases) {
        controller->OpenPopUp("SimpleNotice", c.data);
        EXPECT_TRUE(simple->isNowOpen);
        EXPECT_EQ(simple->contentText->text, c.shown);
        Wait(0.3);
        EXPECT_TRUE(engine::ui::TapButton("Canvas/SimpleNotice/Panel/CloseButton"));
        EXPECT_FALSE(simple->isNowOpen);
        simple->ClosePopUp(); // a second close of one opening is ignored
        // Letting the fade finish makes the next case start from a hidden notice.
        Wait(0.3);
        EXPECT_FALSE(simple->gameObject()->activeSelf());
    }
}

} // namespace
