#pragma once
// The input model of one Driver: raw events queue up (from the front end or a test) and the
// frame's input phase turns them into this frame's state. Pointer events go to the UI's
// EventSystem first, in the order they arrived, so a press and release queued for one frame
// still press and click; then the finger and gesture signals fire.
#include "engine/Driver.h"
#include "engine/Signal.h"
#include "engine/input/Finger.h"
#include "engine/input/Gestures.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Touch.h"

#include <array>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class InputSystem {
public:
    InputSystem(); // hooks itself into the current Driver's input phase
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Thread-safe; the event takes effect in the next frame's input phase.
    void Enqueue(InputEvent event);
    // Runs the input phase now (the Driver does this every frame).
    void ProcessFrame();

    // --- this frame's state ---
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vector2 mousePosition() const { return mousePosition_; }
    Vector2 mouseScrollDelta() const { return wheel_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const; // a zeroed touch for a bad index
    const std::vector<Touch>& touches() const { return touches_; }
    bool GetKeyDown(KeyCode key) const { return keyDown_[Index(key)]; }
    bool GetKey(KeyCode key) const { return keyHeld_[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return keyUp_[Index(key)]; }
    bool anyKeyDown() const;
    const std::string& inputString() const { return inputString_; }
    const std::string& compositionString() const { return composition_; }

    // --- gestures ---
    GestureSettings& settings() { return settings_; }
    const std::vector<TapGesture>& taps() const { return taps_; }
    const DragGesture& drag() const { return drag_; }
    const std::vector<SwipeGesture>& swipes() const { return swipes_; }
    const PinchGesture& pinch() const { return pinch_; }
    // Scale contributed by the wheel this frame (1 when it did not move).
    float wheelPinchScale() const;

    // --- fingers (held ones plus those released this frame) ---
    const std::vector<Finger>& fingers() const { return fingers_; }
    const Finger* FindFinger(int pointerId) const;
    Signal<const Finger&>& onFingerDown() { return onFingerDown_; }
    Signal<const Finger&>& onFingerUpdate() {
        return onFingerUpdate_;
    } // each held finger, each frame
    Signal<const Finger&>& onFingerUp() { return onFingerUp_; }
    Signal<const Finger&>& onFingerTap() { return onFingerTap_; }
    Signal<const Finger&>& onFingerSwipe() { return onFingerSwipe_; }
    Signal<const Finger&>& onFingerExpired() {
        return onFingerExpired_;
    } // a listed finger leaves the list

private:
    static std::size_t Index(KeyCode k) {
        auto i = static_cast<std::size_t>(k);
        return i < kKeys ? i : 0;
    }
    void BeginFrame();
    void Apply(const InputEvent& e);
    void PointerDown(int id, Vector2 p);
    void PointerMove(int id, Vector2 p);
    void PointerUp(int id, Vector2 p, bool cancelled);
    Finger* FindFingerMutable(int id);
    void FinishFrame();

    static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);

    HookId hook_ = 0;
    Driver* driver_ = nullptr;
    std::mutex queueMutex_;
    std::vector<InputEvent> queue_;

    GestureSettings settings_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    std::vector<float> downTime_; // parallel to fingers_: unscaled time of the press
    int primaryId_ = -1;          // pointer that drives the mouse button state
    bool buttonDown_ = false, buttonHeld_ = false, buttonUp_ = false;
    Vector2 mousePosition_;
    Vector2 wheel_;
    std::array<bool, kKeys> keyDown_{}, keyHeld_{}, keyUp_{};
    std::string inputString_;
    std::string composition_;
    std::vector<TapGesture> taps_;
    std::vector<SwipeGesture> swipes_;
    DragGesture drag_;
    PinchGesture pinch_;
    std::vector<Finger> expired_;

    Signal<const Finger&> onFingerDown_, onFingerUpdate_, onFingerUp_, onFingerTap_, onFingerSwipe_,
        onFingerExpired_;
};

} // namespace engine
