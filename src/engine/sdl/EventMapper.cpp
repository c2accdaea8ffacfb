/*
 * Translates SDL events into the engine's input events and returns a separate signal for what the
 * app loop must handle itself. A position is scaled from window units to output pixels, and the
 * letterbox then turns it into game pixels, so SetGeometry has to run after a size change before
 * later positions come out right. An accepted press starts a held state that motion, release and
 * hiding the window consult, so stray moves and releases are dropped. Ctrl is tracked from key
 * events and read when a press begins.
 */
#include "engine/sdl/EventMapper.h"

#include <algorithm>

namespace engine::sdl {

void EventMapper::SetGeometry(int windowWidth, int windowHeight, int outputWidth,
                              int outputHeight) {
    box_ = Letterbox::Fit(outputWidth, outputHeight);
    // A 540-unit window with 1080 output pixels gives a scale of 2. A window size of zero falls
    // back to 1 instead of dividing by zero.
    scaleX_ = windowWidth > 0 ? static_cast<float>(outputWidth) / windowWidth : 1.0f;
    scaleY_ = windowHeight > 0 ? static_cast<float>(outputHeight) / windowHeight : 1.0f;
}

Vector2 EventMapper::ToScreen(int windowX, int windowY) const {
    return box_.ToScreen(windowX * scaleX_, windowY * scaleY_);
}

Vector2 EventMapper::ClampToGame(Vector2 p) const {
    // The last pixel is the limit, so a box 540 wide allows x from 0 to 539. The inner max keeps
    // the upper bound from falling below 0 for an empty box, because std::clamp needs its low
    // bound not to exceed its high one.
    return {std::clamp(p.x, 0.0f, static_cast<float>(std::max(0, box_.w - 1))),
            std::clamp(p.y, 0.0f, static_cast<float>(std::max(0, box_.h - 1)))};
}

std::optional<KeyCode> EventMapper::MapKey(SDL_Keycode key) {
    // The arithmetic here and in the next two ranges relies on consecutive codes on both sides:
    // SDLK_c is 2 past SDLK_a and becomes KeyCode::A + 2. Reordering KeyCode would break it.
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    }
    switch (key) {
    case SDLK_ESCAPE:
        return KeyCode::Escape;
    // Android's back button arrives as this key and shares Escape's meaning.
    case SDLK_AC_BACK:
        return KeyCode::Escape;
    case SDLK_RETURN:
        return KeyCode::Return;
    case SDLK_KP_ENTER:
        return KeyCode::KeypadEnter;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_PAGEUP:
        return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
        return KeyCode::PageDown;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    default:
        return std::nullopt;
    }
}

AppSignal EventMapper::Map(const SDL_Event& e, std::vector<InputEvent>& out) {
    switch (e.type) {
    case SDL_QUIT:
        return AppSignal::Quit;

    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            return AppSignal::Resized;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // The release may not reach a hidden window, so the press is cancelled here. If held_
            // stayed true, the next press would be ignored.
            if (held_) {
                out.push_back(InputEvent::Cancel(0));
                if (pinching_) {
                    out.push_back(InputEvent::Cancel(kPinchPointer));
                }
                held_ = pinching_ = false;
            }
            return AppSignal::Paused;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            return AppSignal::Resumed;
        default:
            return AppSignal::None;
        }

    case SDL_MOUSEBUTTONDOWN: {
        if (e.button.button != SDL_BUTTON_LEFT || held_) {
            return AppSignal::None;
        }
        const Vector2 p = ToScreen(e.button.x, e.button.y);
        // Only the press is tested against the game area. Once held, motion and release are
        // clamped to it, so a drag that leaves the picture goes on along its edge.
        if (p.x < 0 || p.y < 0 || p.x >= box_.w || p.y >= box_.h) {
            return AppSignal::None; // a press on the black bars
        }
        held_ = true;
        last_ = p;
        out.push_back(InputEvent::Down(p, 0));
        if (ctrl_) {
            pinching_ = true;
            // The anchor lies half the spread to the left: a press at (300, 400) puts it at (250,
            // 400) and the mirrored pointer at (200, 400). Moving the mouse 10 to the right moves
            // the mirror 10 to the left, so the gap grows from 100 to 120.
            pinchAnchor_ = {p.x - kPinchSpread * 0.5f, p.y};
            out.push_back(InputEvent::Down(Mirror(p), kPinchPointer));
        }
        return AppSignal::None;
    }

    case SDL_MOUSEMOTION: {
        if (!held_) {
            return AppSignal::None;
        }
        const Vector2 p = ClampToGame(ToScreen(e.motion.x, e.motion.y));
        // Clamping can map many mouse positions to one point, for instance beyond a corner, and
        // those repeats are dropped.
        if (p == last_) {
            return AppSignal::None;
        }
        last_ = p;
        out.push_back(InputEvent::Move(p, 0));
        if (pinching_) {
            out.push_back(InputEvent::Move(Mirror(p), kPinchPointer));
        }
        return AppSignal::None;
    }

    case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT || !held_) {
            return AppSignal::None;
        }
        const Vector2 p = ClampToGame(ToScreen(e.button.x, e.button.y));
        // The second pointer lifts before the primary one, the reverse of the order in which they
        // went down.
        if (pinching_) {
            out.push_back(InputEvent::Up(Mirror(p), kPinchPointer));
        }
        out.push_back(InputEvent::Up(p, 0));
        held_ = pinching_ = false;
        return AppSignal::None;
    }

    case SDL_MOUSEWHEEL: {
        // The precise value carries the fractions of smooth scrolling; the whole steps are used
        // when it is zero.
        float dy = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
        // Flipped means the system reports the wheel with its sign reversed, so negating restores
        // the usual direction.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            dy = -dy;
        }
        if (dy == 0) {
            return AppSignal::None;
        }
        int mx = e.wheel.mouseX, my = e.wheel.mouseY;
        out.push_back(InputEvent::Scroll(dy, ClampToGame(ToScreen(mx, my))));
        return AppSignal::None;
    }

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Keycode sym = e.key.keysym.sym;
        // A Ctrl key's own event decides by press or release. Other keys carry the modifier state,
        // which corrects ctrl_ if a Ctrl release was missed.
        if (sym == SDLK_LCTRL || sym == SDLK_RCTRL) {
            ctrl_ = down;
        } else {
            ctrl_ = (e.key.keysym.mod & KMOD_CTRL) != 0;
        }
        std::optional<KeyCode> key = MapKey(sym);
        if (!key) {
            return AppSignal::None;
        }
        if (*key == KeyCode::Backspace) {
            // Decided at the press, so the release matches it even if the focus changed.
            if (down && !e.key.repeat) {
                backspaceIsBack_ = !TextFocused();
            }
            // Repeats and the release reuse the choice made at the press. A repeat turned into
            // Escape then fails the editing test below and is dropped, so holding Backspace goes
            // back once.
            if (backspaceIsBack_) {
                key = KeyCode::Escape;
            }
        }
        if (down && e.key.repeat) {
            // Held keys repeat only for editing a text field.
            const bool editing =
                TextFocused() && (*key == KeyCode::Backspace || *key == KeyCode::Delete ||
                                  *key == KeyCode::LeftArrow || *key == KeyCode::RightArrow);
            if (!editing) {
                return AppSignal::None;
            }
        }
        out.push_back(down ? InputEvent::KeyPress(*key) : InputEvent::KeyRelease(*key));
        return AppSignal::None;
    }

    case SDL_TEXTINPUT:
        if (e.text.text[0] != '\0') {
            out.push_back(InputEvent::TextInput(e.text.text));
        }
        return AppSignal::None;

    case SDL_TEXTEDITING:
        // Empty text is passed on here, unlike in the case above, because an empty composition can
        // mean that the IME has cleared it.
        out.push_back(InputEvent::CompositionText(e.edit.text));
        return AppSignal::None;

    default:
        return AppSignal::None;
    }
}

} // namespace engine::sdl
