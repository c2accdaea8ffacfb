// SDL events mapped by the front end, queued into the input model and stepped through a
// Driver: what the game then sees.
#include "engine/Driver.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/sdl/EventMapper.h"
#include "engine/services/ApplicationService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using engine::Input;
using engine::KeyCode;
using engine::Vector2;
using engine::sdl::EventMapper;

class InputFeed : public ::testing::Test {
protected:
    // Screen, window and output are all 540 x 960, so there are no bars and no scaling: x passes
    // through and y becomes 959 - y.
    InputFeed() {
        driver.service<engine::ApplicationService>().SetScreenSize(540, 960);
        mapper.SetGeometry(540, 960, 540, 960);
        mapper.SetTextFocusQuery([] {
            // Before any event system exists there is no focus, and Backspace then counts as the
            // back key.
            engine::EventSystem* es = engine::EventSystem::current();
            return es && es->focusedInputField() != nullptr;
        });
    }
    // Only queues what the mapper makes of the event. The game sees nothing of it until the next
    // Frame steps the driver.
    void Send(const SDL_Event& e) {
        std::vector<engine::InputEvent> out;
        mapper.Map(e, out);
        for (auto& ev : out) {
            Input::Queue(std::move(ev));
        }
    }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so the coordinates have to go into the member that fits the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        Send(e);
    }
    void Key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        Send(e);
    }
    void Frame() { driver.Step(1.0 / 60); }

    engine::Driver driver;
    EventMapper mapper;
};

TEST_F(InputFeed, MouseIsOneTouchAndAQuickDragIsASwipe) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 500);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 459));
    Mouse(SDL_MOUSEMOTION, 250, 500);
    Frame();
    Mouse(SDL_MOUSEMOTION, 400, 500);
    // The last move and the release are queued together and handled in one frame. The whole drag
    // covers 300 pixels to the right within a few frames, which makes it a swipe and not a tap.
    Mouse(SDL_MOUSEBUTTONUP, 400, 500);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(Input::swipes().size(), 1u);
    EXPECT_NEAR(Input::swipes()[0].direction.x, 1.0f, 1e-4);
    EXPECT_TRUE(Input::taps().empty());
    // The release is reported in the frame before; the touch must be gone from the count after one
    // more.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);

    // Press and release in place: a tap.
    Mouse(SDL_MOUSEBUTTONDOWN, 200, 200);
    // Both events arrive before a single frame runs, and the quick press must still be noticed as
    // a tap.
    Mouse(SDL_MOUSEBUTTONUP, 200, 200);
    Frame();
    EXPECT_EQ(Input::taps().size(), 1u);
}

TEST_F(InputFeed, CtrlDragAndWheelReachThePinch) {
    Key(SDL_KEYDOWN, SDLK_LCTRL);
    // Ctrl has to be down before the mouse press, since the press is what puts down the second
    // finger.
    Mouse(SDL_MOUSEBUTTONDOWN, 300, 480);
    Frame();
    EXPECT_EQ(Input::touchCount(), 2);
    Mouse(SDL_MOUSEMOTION, 340, 480);
    Frame();
    EXPECT_TRUE(Input::pinch().active);
    EXPECT_GT(Input::pinch().scale, 1.5f);
    Mouse(SDL_MOUSEBUTTONUP, 340, 480);
    Key(SDL_KEYUP, SDLK_LCTRL);
    Frame();
    // The extra frame lets the dragged pinch end, so the active pinch seen after the wheel can
    // only come from the wheel.
    Frame();

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    wheel.wheel.preciseY = 1;
    Send(wheel);
    Frame();
    // The mapper sends a wheel event, not two pointers; it is the input model that turns the
    // scroll into a pinch, and scrolling up enlarges.
    EXPECT_TRUE(Input::pinch().active);
    EXPECT_GT(Input::pinch().scale, 1.0f);
}

TEST_F(InputFeed, BackKeyUnlessATextFieldTakesBackspace) {
    Key(SDL_KEYDOWN, SDLK_ESCAPE);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    // Escape and an unfocused Backspace share one KeyCode, so this one must come up before the
    // next press can count as new.
    Key(SDL_KEYUP, SDLK_ESCAPE);
    Frame();

    Key(SDL_KEYDOWN, SDLK_BACKSPACE);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << "Backspace is the back key here";
    Key(SDL_KEYUP, SDLK_BACKSPACE);
    Frame();

    // A focused text field: Backspace edits it and is no back key.
    auto* canvasGo = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvasGo->AddComponent<engine::Canvas>();
    auto* fieldGo =
        engine::GameObject::CreateWith<engine::RectTransform>("Field", canvasGo->transform());
    fieldGo->AddComponent<engine::Image>();
    auto* textGo =
        engine::GameObject::CreateWith<engine::RectTransform>("Text", fieldGo->transform());
    auto* text = textGo->AddComponent<engine::Text>();
    auto* field = fieldGo->AddComponent<engine::InputField>();
    field->textComponent = text;
    field->SetText("abc");
    field->ActivateInputField();
    Frame();
    // The mapper asks for the focus when the key goes down, so the field must hold it before
    // Backspace is sent.
    ASSERT_TRUE(field->isFocused());
    Key(SDL_KEYDOWN, SDLK_BACKSPACE);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    // The key removes the last letter, so "abc" becomes "ab", and the same press must not go back
    // as well.
    EXPECT_EQ(field->text(), "ab");
    Key(SDL_KEYUP, SDLK_BACKSPACE);
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::strcpy(typed.text.text, "한");
    // Typed characters come as text events, apart from key presses, and are added at the end of
    // what is left.
    Send(typed);
    Frame();
    EXPECT_EQ(field->text(), "ab한");
}

} // namespace
