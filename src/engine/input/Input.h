#pragma once
// Static view of the current Driver's input model (see InputSystem). Without a Driver every
// query answers "nothing pressed" and queued events are dropped.
//
//   Input::Queue(InputEvent::Down({100, 200}));   // front end or test
//   Input::Tap({100, 200});                        // press + release, both next frame
//   driver.Step(1.0 / 60);
//   if (Input::GetMouseButtonUp(0) && Input::touchCount() <= 1) ...
#include "engine/input/InputSystem.h"

namespace engine {

class Input {
public:
    static InputSystem* system(); // null without a Driver

    // --- feeding (thread-safe) ---
    static void Queue(InputEvent event);
    static void Press(Vector2 p, int id = 0) { Queue(InputEvent::Down(p, id)); }
    static void MoveTo(Vector2 p, int id = 0) { Queue(InputEvent::Move(p, id)); }
    static void Release(Vector2 p, int id = 0) { Queue(InputEvent::Up(p, id)); }
    static void Tap(Vector2 p, int id = 0) {
        Press(p, id);
        Release(p, id);
    }
    static void Wheel(float dy, Vector2 at = {}) { Queue(InputEvent::Scroll(dy, at)); }
    static void KeyPress(KeyCode k) { Queue(InputEvent::KeyPress(k)); }
    static void KeyRelease(KeyCode k) { Queue(InputEvent::KeyRelease(k)); }
    static void TypeText(std::string text) { Queue(InputEvent::TextInput(std::move(text))); }

    // --- per-frame state ---
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    static Vector2 mouseScrollDelta();
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static std::string inputString();
    static std::string compositionString();

    // --- gestures ---
    static std::vector<TapGesture> taps();
    static DragGesture drag();
    static std::vector<SwipeGesture> swipes();
    static PinchGesture pinch();
    static std::vector<Finger> fingers();
    static std::vector<Finger> GetFingers(const FingerFilter& filter);
    // Tap threshold in seconds (the tower's edit states change it).
    static void SetTapThreshold(float seconds);
    static float tapThreshold();
};

} // namespace engine
