#pragma once
#include "engine/input/InputEvent.h"
#include "engine/sdl/Letterbox.h"

#include <SDL2/SDL_events.h>

#include <functional>
#include <optional>
#include <vector>

namespace engine::sdl {

// What an SDL event means to the app loop besides input.
enum class AppSignal { None, Quit, Resized, Paused, Resumed };

// Turns SDL events into the input model's raw events. The mouse is the primary pointer
// (pointer 0, touch count 1); positions become game screen pixels (origin bottom-left) inside
// the letterbox. The wheel scrolls and pinches; a drag with Ctrl held pinches too, by adding a
// second pointer mirrored about a point left of the press. Escape is the back key, and so is
// Backspace while no text field has focus.
class EventMapper {
public:
    static constexpr int kPinchPointer = 1;
    static constexpr float kPinchSpread = 100.0f; // output pixels between the two pointers

    // Window size in window coordinates and the renderer's output size in pixels (they
    // differ on high-density screens).
    void SetGeometry(int windowWidth, int windowHeight, int outputWidth, int outputHeight);
    const Letterbox& letterbox() const { return box_; }

    // Whether a text field has the keyboard focus now.
    void SetTextFocusQuery(std::function<bool()> query) { textFocus_ = std::move(query); }

    AppSignal Map(const SDL_Event& event, std::vector<InputEvent>& out);

    bool pointerHeld() const { return held_; }
    bool pinching() const { return pinching_; }

    static std::optional<KeyCode> MapKey(SDL_Keycode key);

private:
    Vector2 ToScreen(int windowX, int windowY) const;
    Vector2 ClampToGame(Vector2 p) const;
    Vector2 Mirror(Vector2 p) const { return pinchAnchor_ * 2.0f - p; }
    bool TextFocused() const { return textFocus_ && textFocus_(); }

    Letterbox box_ = Letterbox::Fit(540, 960);
    float scaleX_ = 1, scaleY_ = 1; // output pixels per window unit
    std::function<bool()> textFocus_;
    bool held_ = false;
    bool pinching_ = false;
    bool ctrl_ = false;
    Vector2 last_;
    Vector2 pinchAnchor_;
    bool backspaceIsBack_ = false; // how the held Backspace was mapped at its press
};

} // namespace engine::sdl
