/*
 * Feeds hand-built SDL events to an EventMapper and checks the engine input events and app signals
 * that come out, along with the letterbox arithmetic behind the positions. Small builders fill in
 * the event fields the tests need, and a helper collects what one event produces in a fresh
 * vector. The mapper carries state from call to call, such as the held pointer, its last position,
 * Ctrl and the keys that are down, so the order of events within a test matters. Each test that
 * needs a mapper makes its own.
 */
#include "engine/sdl/EventMapper.h"
#include "engine/sdl/Letterbox.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using engine::InputEvent;
using engine::InputEventType;
using engine::KeyCode;
using engine::Vector2;
using engine::sdl::AppSignal;
using engine::sdl::EventMapper;
using engine::sdl::Letterbox;

// Left is the default because it is the button that acts as the pointer; a right press inside the
// game area has to yield nothing.
SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// The callers here leave mod at 0, even for Ctrl, so the mapper has to learn that Ctrl is held
// from the key's own press and release.
SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL reports a scroll twice, in whole steps and as a float. The cast drops the fraction, so 2
// gives 2 in both fields while 0.5 would give 0 in y and 0.5 in preciseY.
SDL_Event Wheel(float dy, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(dy);
    e.wheel.preciseY = dy;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return e;
}

// Drops the AppSignal that the mapper returns; tests that need the signal call m.Map themselves.
std::vector<InputEvent> Map(EventMapper& m, const SDL_Event& e) {
    std::vector<InputEvent> out;
    m.Map(e, out);
    return out;
}

TEST(Letterbox, KeepsNineBySixteenCentred) {
    // The shorter fit decides the box. At 1080 x 960 the height does: 960 * 9 / 16 = 540 wide, and
    // the 540 columns left over make two bars of 270. At 540 x 1200 the width does: 540 * 16 / 9 =
    // 960 high, with 120 rows above and below. At 1081 x 1920 the one spare column halves to 0 in
    // whole pixels, so x stays 0. A window without width gives an empty box.
    const struct {
        int w, h;
        Letterbox box;
    } cases[] = {
        {540, 960, {0, 0, 540, 960}},     // exact
        {1080, 960, {270, 0, 540, 960}},  // too wide: bars left and right
        {540, 1200, {0, 120, 540, 960}},  // too tall: bars above and below
        {1081, 1920, {0, 0, 1080, 1920}}, // one spare column stays a bar
        {0, 960, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Letterbox b = Letterbox::Fit(c.w, c.h);
        EXPECT_EQ(b.x, c.box.x) << c.w << "x" << c.h;
        EXPECT_EQ(b.y, c.box.y) << c.w << "x" << c.h;
        EXPECT_EQ(b.w, c.box.w) << c.w << "x" << c.h;
        EXPECT_EQ(b.h, c.box.h) << c.w << "x" << c.h;
    }
}

TEST(EventMapper, MouseIsThePrimaryPointerInGamePixelsWithYUp) {
    EventMapper m;
    // Window and output have the same size here, so positions are only shifted by the bar and
    // flipped in y, with no scaling.
    m.SetGeometry(1080, 960, 1080, 960); // bars of 270 on each side
    // A press on a bar is not a touch.
    EXPECT_TRUE(Map(m, Button(SDL_MOUSEBUTTONDOWN, 100, 500)).empty());
    EXPECT_FALSE(m.pointerHeld());

    // Column 270 is the first one inside the box, so x = 270 - 270 = 0. SDL counts y downwards and
    // the game upwards, so row 0 becomes 960 - 1 - 0 = 959.
    auto down = Map(m, Button(SDL_MOUSEBUTTONDOWN, 270, 0));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].type, InputEventType::PointerDown);
    EXPECT_EQ(down[0].pointerId, 0);
    EXPECT_EQ(down[0].position, Vector2(0, 959)); // top-left pixel of the game area

    auto move = Map(m, Motion(370, 100));
    ASSERT_EQ(move.size(), 1u);
    EXPECT_EQ(move[0].type, InputEventType::PointerMove);
    // x = 370 - 270 = 100 and y = 959 - 100 = 859.
    EXPECT_EQ(move[0].position, Vector2(100, 859));
    EXPECT_TRUE(Map(m, Motion(370, 100)).empty()) << "no move without movement";

    // Dragging out over the bar stays on the game's edge.
    auto out = Map(m, Motion(5, 2000));
    ASSERT_EQ(out.size(), 1u);
    // Unclamped this would be x = 5 - 270 = -265 and y = 959 - 2000 = -1041; both are held at 0. A
    // press on the bar is ignored, but a drag that began inside goes on.
    EXPECT_EQ(out[0].position, Vector2(0, 0));

    auto up = Map(m, Button(SDL_MOUSEBUTTONUP, 370, 100));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].type, InputEventType::PointerUp);
    EXPECT_FALSE(m.pointerHeld());
    EXPECT_TRUE(Map(m, Motion(400, 100)).empty()) << "hovering is not a drag";
    // Column 400 lies inside the game area, so it is the button and not the place that rules this
    // press out.
    EXPECT_TRUE(Map(m, Button(SDL_MOUSEBUTTONDOWN, 400, 100, SDL_BUTTON_RIGHT)).empty());
}

TEST(EventMapper, HighDensityOutputScalesWindowCoordinates) {
    EventMapper m;
    m.SetGeometry(540, 960, 1080, 1920);
    // The output has twice the window's pixels each way, so the point becomes 540, 960 before the
    // flip, and y = 1919 - 960 = 959. The box fills the output, so no bar is subtracted.
    auto down = Map(m, Button(SDL_MOUSEBUTTONDOWN, 270, 480));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].position, Vector2(540, 959));
    EXPECT_EQ(m.letterbox().w, 1080);
}

TEST(EventMapper, CtrlDragAndWheelPinch) {
    EventMapper m;
    m.SetGeometry(540, 960, 540, 960);
    // The Ctrl press is still delivered as a key of its own, besides preparing the pinch.
    auto ctrl = Map(m, Key(SDL_KEYDOWN, SDLK_LCTRL));
    ASSERT_EQ(ctrl.size(), 1u);
    EXPECT_EQ(ctrl[0].key, KeyCode::LeftControl);
    // With Ctrl held, one mouse press puts down two pointers, the primary one first and the pinch
    // pointer second.
    auto down = Map(m, Button(SDL_MOUSEBUTTONDOWN, 300, 460));
    ASSERT_EQ(down.size(), 2u);
    EXPECT_TRUE(m.pinching());
    const float spread0 = Vector2::Distance(down[0].position, down[1].position);
    EXPECT_NEAR(spread0, EventMapper::kPinchSpread, 0.01f);
    EXPECT_EQ(down[1].pointerId, EventMapper::kPinchPointer);

    auto apart = Map(m, Motion(340, 460)); // rightwards: the fingers spread
    ASSERT_EQ(apart.size(), 2u);
    // The mouse moved 40 pixels, and the gap must grow by more than 70. That takes both fingers
    // moving apart, about 40 pixels each.
    EXPECT_GT(Vector2::Distance(apart[0].position, apart[1].position), spread0 + 70);
    // The pair keeps its centre.
    const Vector2 c0 = (down[0].position + down[1].position) * 0.5f;
    const Vector2 c1 = (apart[0].position + apart[1].position) * 0.5f;
    EXPECT_NEAR(c0.x, c1.x, 0.01f);
    EXPECT_NEAR(c0.y, c1.y, 0.01f);

    // One mouse release has to lift both pointers, or a finger would stay down with nothing left
    // to release it.
    auto up = Map(m, Button(SDL_MOUSEBUTTONUP, 340, 460));
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[0].type, InputEventType::PointerUp);
    EXPECT_EQ(up[1].type, InputEventType::PointerUp);
    Map(m, Key(SDL_KEYUP, SDLK_LCTRL));
    EXPECT_EQ(Map(m, Button(SDL_MOUSEBUTTONDOWN, 300, 460)).size(), 1u) << "no Ctrl, one pointer";

    // The button pressed just above is still down; the wheel event comes out alone all the same,
    // at the cursor's place: 959 - 100 = 859.
    auto wheel = Map(m, Wheel(2, 100, 100));
    ASSERT_EQ(wheel.size(), 1u);
    EXPECT_EQ(wheel[0].type, InputEventType::Wheel);
    EXPECT_FLOAT_EQ(wheel[0].wheel.y, 2.0f);
    EXPECT_EQ(wheel[0].position, Vector2(100, 859));
}

TEST(EventMapper, BackKeyIsEscapeAndBackspaceOutsideTextFields) {
    EventMapper m;
    bool focused = false;
    // The query holds a reference to the local flag, so assigning to focused is all it takes to
    // move the focus between key events.
    m.SetTextFocusQuery([&] { return focused; });
    const struct {
        SDL_Keycode sym;
        bool focused;
        KeyCode expected;
    } cases[] = {
        {SDLK_ESCAPE, false, KeyCode::Escape},
        {SDLK_ESCAPE, true, KeyCode::Escape},
        {SDLK_AC_BACK, false, KeyCode::Escape},
        {SDLK_BACKSPACE, false, KeyCode::Escape},
        {SDLK_BACKSPACE, true, KeyCode::Backspace},
        {SDLK_RETURN, false, KeyCode::Return},
        {SDLK_a, false, KeyCode::A},
        {SDLK_7, false, KeyCode::Alpha7},
    };
    for (const auto& c : cases) {
        focused = c.focused;
        auto down = Map(m, Key(SDL_KEYDOWN, c.sym));
        // Each row releases its key, so the second Backspace row starts from a fresh press and not
        // from the Escape sent by the first one.
        auto up = Map(m, Key(SDL_KEYUP, c.sym));
        ASSERT_EQ(down.size(), 1u) << c.sym;
        ASSERT_EQ(up.size(), 1u) << c.sym;
        EXPECT_EQ(down[0].type, InputEventType::KeyDown);
        EXPECT_EQ(down[0].key, c.expected) << c.sym << " focused " << c.focused;
        EXPECT_EQ(up[0].type, InputEventType::KeyUp);
        EXPECT_EQ(up[0].key, c.expected);
    }
    // The release matches the press even when the focus moved in between.
    focused = false;
    Map(m, Key(SDL_KEYDOWN, SDLK_BACKSPACE));
    focused = true;
    // If the focus were asked again here, the release would go out as Backspace and the Escape
    // sent on the press would never come up.
    auto up = Map(m, Key(SDL_KEYUP, SDLK_BACKSPACE));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].key, KeyCode::Escape);
    // A key without an engine KeyCode yields no event at all.
    EXPECT_TRUE(Map(m, Key(SDL_KEYDOWN, SDLK_CAPSLOCK)).empty());
}

TEST(EventMapper, HeldKeysRepeatOnlyWhileEditing) {
    EventMapper m;
    bool focused = false;
    m.SetTextFocusQuery([&] { return focused; });
    EXPECT_TRUE(Map(m, Key(SDL_KEYDOWN, SDLK_ESCAPE, true)).empty()) << "one back per press";
    // Unfocused, this press counts as the back key, so the repeat that follows must not go back a
    // second time.
    Map(m, Key(SDL_KEYDOWN, SDLK_BACKSPACE));
    EXPECT_TRUE(Map(m, Key(SDL_KEYDOWN, SDLK_BACKSPACE, true)).empty());
    focused = true;
    // A new press under focus turns the same physical key into Backspace, and from then on its
    // repeats go through.
    Map(m, Key(SDL_KEYDOWN, SDLK_BACKSPACE));
    auto again = Map(m, Key(SDL_KEYDOWN, SDLK_BACKSPACE, true));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].key, KeyCode::Backspace);
    // The focus is still on, so focus alone does not let a repeat through: a letter's is dropped.
    EXPECT_TRUE(Map(m, Key(SDL_KEYDOWN, SDLK_a, true)).empty());
}

TEST(EventMapper, TextAndCompositionAndWindowSignals) {
    EventMapper m;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "한");
    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING;
    std::strcpy(edit.edit.text, "ㅎ");
    SDL_Event done{};
    done.type = SDL_TEXTEDITING;
    auto t = Map(m, text);
    auto c = Map(m, edit);
    auto d = Map(m, done);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].type, InputEventType::Text);
    EXPECT_EQ(t[0].text, "한");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].type, InputEventType::Composition);
    EXPECT_EQ(c[0].text, "ㅎ");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].text, "") << "an empty composition ends it";

    std::vector<InputEvent> out;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(m.Map(quit, out), AppSignal::Quit);
    SDL_Event win{};
    win.type = SDL_WINDOWEVENT;
    win.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    EXPECT_EQ(m.Map(win, out), AppSignal::Resized);
    // Minimising while pressed cancels the touch, so no click lands later.
    m.Map(Button(SDL_MOUSEBUTTONDOWN, 10, 10), out);
    // Removes the events of the press, so the count below covers only what minimising adds.
    out.clear();
    win.window.event = SDL_WINDOWEVENT_MINIMIZED;
    EXPECT_EQ(m.Map(win, out), AppSignal::Paused);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEventType::PointerCancel);
    EXPECT_FALSE(m.pointerHeld());
    win.window.event = SDL_WINDOWEVENT_RESTORED;
    EXPECT_EQ(m.Map(win, out), AppSignal::Resumed);
}

} // namespace
