/*
 * Forwards static calls to the InputSystem of whichever Driver is current at the moment of the
 * call. No state is kept here, so a change of Driver redirects the very next call. The state
 * queries return by value, and a queued event shows up in them only after the InputSystem has
 * processed a frame.
 */
#include "engine/input/Input.h"

namespace engine {

// Null when no Driver is current, so each caller tests the pointer before using it. Fetch it again
// instead of storing it across a change of Driver.
InputSystem* Input::system() {
    Driver* d = Driver::Current();
    return d ? &d->service<InputSystem>() : nullptr;
}

void Input::Queue(InputEvent event) {
    if (InputSystem* s = system())
        s->Enqueue(std::move(event));
}

bool Input::GetMouseButtonDown(int b) {
    InputSystem* s = system();
    return s && s->GetMouseButtonDown(b);
}
bool Input::GetMouseButton(int b) {
    InputSystem* s = system();
    return s && s->GetMouseButton(b);
}
bool Input::GetMouseButtonUp(int b) {
    InputSystem* s = system();
    return s && s->GetMouseButtonUp(b);
}
Vector2 Input::mousePosition() {
    InputSystem* s = system();
    return s ? s->mousePosition() : Vector2{};
}
Vector2 Input::mouseScrollDelta() {
    InputSystem* s = system();
    return s ? s->mouseScrollDelta() : Vector2{};
}
int Input::touchCount() {
    InputSystem* s = system();
    return s ? s->touchCount() : 0;
}
// Copies the touch, so the caller's value survives the rebuilding of the touch list in the next
// frame. A bad index gives a default touch, the same answer as having no Driver.
Touch Input::GetTouch(int index) {
    InputSystem* s = system();
    return s ? s->GetTouch(index) : Touch{};
}
bool Input::GetKeyDown(KeyCode k) {
    InputSystem* s = system();
    return s && s->GetKeyDown(k);
}
bool Input::GetKey(KeyCode k) {
    InputSystem* s = system();
    return s && s->GetKey(k);
}
bool Input::GetKeyUp(KeyCode k) {
    InputSystem* s = system();
    return s && s->GetKeyUp(k);
}
std::string Input::inputString() {
    InputSystem* s = system();
    return s ? s->inputString() : std::string{};
}
std::string Input::compositionString() {
    InputSystem* s = system();
    return s ? s->compositionString() : std::string{};
}
std::vector<TapGesture> Input::taps() {
    InputSystem* s = system();
    return s ? s->taps() : std::vector<TapGesture>{};
}
DragGesture Input::drag() {
    InputSystem* s = system();
    return s ? s->drag() : DragGesture{};
}
std::vector<SwipeGesture> Input::swipes() {
    InputSystem* s = system();
    return s ? s->swipes() : std::vector<SwipeGesture>{};
}
PinchGesture Input::pinch() {
    InputSystem* s = system();
    return s ? s->pinch() : PinchGesture{};
}
std::vector<Finger> Input::fingers() {
    InputSystem* s = system();
    return s ? s->fingers() : std::vector<Finger>{};
}
// Fingers released this frame are still in the InputSystem's list but Fingers::Get drops them, so
// this can return fewer than fingers() even when the filter excludes nothing.
std::vector<Finger> Input::GetFingers(const FingerFilter& filter) {
    InputSystem* s = system();
    return s ? Fingers::Get(s->fingers(), filter) : std::vector<Finger>{};
}
// The threshold is read when a pointer is released, so a change also applies to pointers already
// down. Without a Driver the value is dropped.
void Input::SetTapThreshold(float seconds) {
    if (InputSystem* s = system())
        s->settings().tapThreshold = seconds;
}
// Without a Driver the answer comes from a fresh GestureSettings, which keeps the default in one
// place.
float Input::tapThreshold() {
    InputSystem* s = system();
    return s ? s->settings().tapThreshold : GestureSettings{}.tapThreshold;
}

} // namespace engine
