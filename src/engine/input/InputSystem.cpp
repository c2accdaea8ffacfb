/*
 * Turns queued raw events into one frame's pointer, key and gesture state. ProcessFrame clears
 * what lasts a single frame, takes the queue, applies the events in order, then derives pinch and
 * touches and fires the finger signals. fingers_ and downTime_ are parallel, so entries must be
 * added, replaced and erased in both together. One primary pointer drives mouse button 0 and the
 * drag, while any finger can tap or swipe. The mutex guards only the queue; the other state is
 * used without a lock.
 */
#include "engine/input/InputSystem.h"

#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Unscaled time keeps tap timing independent of the game's time scale. Without a Driver the time
// stays 0, so every release has age 0.
float Now(Driver* d) {
    return d ? static_cast<float>(d->clock().unscaledTime()) : 0.0f;
}
} // namespace

InputSystem::InputSystem() : driver_(Driver::Current()) {
    if (driver_) {
        Driver* d = driver_;
        // Early in the input phase, so later input hooks see this frame's state.
        hook_ = d->AddHook(
            FramePhase::Input,
            [d] {
                // The service is looked up through the Driver on each run instead of capturing
                // this, so the hook does nothing when the lookup finds no InputSystem.
                if (auto* s = d->FindService<InputSystem>())
                    s->ProcessFrame();
            },
            -100);
    }
}

InputSystem::~InputSystem() = default;

void InputSystem::Enqueue(InputEvent event) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(event));
}

bool InputSystem::GetMouseButtonDown(int button) const {
    return button == 0 && buttonDown_;
}
bool InputSystem::GetMouseButton(int button) const {
    return button == 0 && buttonHeld_;
}
bool InputSystem::GetMouseButtonUp(int button) const {
    return button == 0 && buttonUp_;
}

// A valid index returns a reference into touches_, which FinishFrame rebuilds; copy the touch to
// keep it longer than the frame.
const Touch& InputSystem::GetTouch(int index) const {
    static const Touch none{};
    if (index < 0 || index >= static_cast<int>(touches_.size()))
        return none;
    return touches_[index];
}

bool InputSystem::anyKeyDown() const {
    return std::any_of(keyDown_.begin(), keyDown_.end(), [](bool b) { return b; });
}

// Wheel steps multiply: with a step of 1.1, two steps up give 1.21 and two steps down about 0.83.
float InputSystem::wheelPinchScale() const {
    return wheel_.y == 0 ? 1.0f : std::pow(settings_.wheelPinchStep, wheel_.y);
}

const Finger* InputSystem::FindFinger(int id) const {
    for (const Finger& f : fingers_)
        if (f.index == id)
            return &f;
    return nullptr;
}

Finger* InputSystem::FindFingerMutable(int id) {
    for (Finger& f : fingers_)
        if (f.index == id)
            return &f;
    return nullptr;
}

void InputSystem::ProcessFrame() {
    BeginFrame();
    std::vector<InputEvent> events;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // The swap keeps the lock short and leaves an empty queue behind. Events are applied after
        // unlocking because a UI handler may call Enqueue, which would deadlock on the held mutex;
        // what it queues waits for the next frame.
        events.swap(queue_);
    }
    for (const InputEvent& e : events)
        Apply(e);
    FinishFrame();
}

void InputSystem::BeginFrame() {
    // A released finger stays listed for the rest of its release frame and leaves here. The copy
    // in expired_ lets FinishFrame announce it after it has gone from the list.
    expired_.clear();
    for (std::size_t i = 0; i < fingers_.size();) {
        if (!fingers_[i].set) {
            expired_.push_back(fingers_[i]);
            fingers_.erase(fingers_.begin() + static_cast<std::ptrdiff_t>(i));
            downTime_.erase(downTime_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (Finger& f : fingers_) {
        f.lastScreenPosition = f.screenPosition;
        f.lastSet = f.set;
        f.down = f.up = f.tap = f.swipe = false;
    }
    // Only one-frame flags are reset. buttonHeld_, keyHeld_ and composition_ carry over until an
    // event changes them.
    buttonDown_ = buttonUp_ = false;
    keyDown_.fill(false);
    keyUp_.fill(false);
    wheel_ = {};
    inputString_.clear();
    taps_.clear();
    swipes_.clear();
    // Began and Ended each last one frame. A started drag becomes Moved even if the pointer rests,
    // with a zero delta.
    if (drag_.phase == DragPhase::Ended)
        drag_ = {};
    else if (drag_.phase == DragPhase::Began)
        drag_.phase = DragPhase::Moved;
    drag_.delta = {};
    pinch_ = {};
}

void InputSystem::Apply(const InputEvent& e) {
    EventSystem* es = EventSystem::current();
    switch (e.type) {
    case InputEventType::PointerDown:
        PointerDown(e.pointerId, e.position);
        break;
    case InputEventType::PointerMove:
        PointerMove(e.pointerId, e.position);
        break;
    case InputEventType::PointerUp:
        PointerUp(e.pointerId, e.position, false);
        break;
    case InputEventType::PointerCancel: {
        // A cancel event made by InputEvent::Cancel has no position, so the finger's last one is
        // used; otherwise the pointer would seem to jump to the origin.
        const Finger* f = FindFinger(e.pointerId);
        PointerUp(e.pointerId, f ? f->screenPosition : e.position, true);
        break;
    }
    case InputEventType::Wheel:
        wheel_ += e.wheel;
        if (es)
            es->Scroll(e.position, e.wheel);
        break;
    case InputEventType::KeyDown: {
        std::size_t k = Index(e.key);
        // Index maps out-of-range codes to slot 0. That slot is never set, so queries for such
        // keys answer false.
        if (k == 0)
            break;
        // Repeats of a held key still reach the UI but do not set keyDown_ again. A key the UI
        // consumes still counts as held, so its release is reported by GetKeyUp.
        bool wasHeld = keyHeld_[k];
        keyHeld_[k] = true;
        // Escape that only ends a text edit (closes the keyboard) is not the game's back key.
        bool consumed = es && es->Key(e.key);
        if (!wasHeld && !consumed)
            keyDown_[k] = true;
        break;
    }
    case InputEventType::KeyUp: {
        std::size_t k = Index(e.key);
        if (k == 0)
            break;
        // A release counts only after a recorded press. A key pressed and released within one
        // frame reports both down and up, but not held.
        if (keyHeld_[k])
            keyUp_[k] = true;
        keyHeld_[k] = false;
        break;
    }
    case InputEventType::Text:
        inputString_ += e.text;
        if (es)
            es->TextInput(e.text);
        break;
    case InputEventType::Composition:
        composition_ = e.text;
        if (es)
            es->Composition(e.text);
        break;
    }
}

void InputSystem::PointerDown(int id, Vector2 p) {
    if (Finger* f = FindFingerMutable(id); f && f->set) {
        PointerMove(id, p); // a repeated press of a held pointer is a move
        return;
    }
    EventSystem* es = EventSystem::current();
    Finger nf;
    nf.index = id;
    nf.screenPosition = nf.lastScreenPosition = nf.startScreenPosition = p;
    nf.set = true;
    nf.down = true;
    // Tested before the UI receives the press, since handling it may change what lies under the
    // pointer. startedOverGui keeps this answer, while FinishFrame refreshes isOverGui.
    nf.startedOverGui = nf.isOverGui = es && es->IsPointerOverUI(p);
    if (Finger* old = FindFingerMutable(id)) {
        // Released earlier in this frame and pressed again: the new press takes the slot.
        std::size_t i = static_cast<std::size_t>(old - fingers_.data());
        fingers_[i] = nf;
        downTime_[i] = Now(driver_);
    } else {
        fingers_.push_back(nf);
        downTime_.push_back(Now(driver_));
    }
    // Later fingers do not take over while a primary is held. When it lifts, fingers still down
    // are not promoted; the next new press becomes primary.
    if (primaryId_ < 0) {
        primaryId_ = id;
        buttonDown_ = true;
        buttonHeld_ = true;
        mousePosition_ = p;
        drag_ = {};
        drag_.pointerId = id;
        drag_.start = drag_.position = p;
    }
    if (es)
        es->PointerDown(id, p);
}

void InputSystem::PointerMove(int id, Vector2 p) {
    EventSystem* es = EventSystem::current();
    Finger* f = FindFingerMutable(id);
    // Without a press only pointer 0 can move, as a hovering mouse; moves of other unpressed
    // pointers are ignored.
    if (!f || !f->set) {
        if (id == 0 && primaryId_ < 0)
            mousePosition_ = p; // the mouse hovers
        if (es && id == 0)
            es->PointerMove(id, p);
        return;
    }
    Vector2 before = f->screenPosition;
    f->screenPosition = p;
    if (id == primaryId_) {
        mousePosition_ = p;
        bool dragging = drag_.phase == DragPhase::Began || drag_.phase == DragPhase::Moved;
        // The first delta covers the whole way from the press, so no travel is lost to the
        // threshold. With a threshold of 10, a pointer pressed at x = 100 does nothing at 106 and
        // begins with a delta of 12 at 112.
        if (!dragging && Vector2::Distance(drag_.start, p) >= settings_.dragThreshold) {
            drag_.phase = DragPhase::Began;
            drag_.delta = p - drag_.start;
        } else if (dragging) {
            drag_.delta += p - before;
        }
        drag_.position = p;
    }
    if (es)
        es->PointerMove(id, p);
}

void InputSystem::PointerUp(int id, Vector2 p, bool cancelled) {
    Finger* f = FindFingerMutable(id);
    // An unknown or already released pointer is ignored, so a cancel that follows a release has no
    // effect.
    if (!f || !f->set)
        return;
    std::size_t i = static_cast<std::size_t>(f - fingers_.data());
    Vector2 before = f->screenPosition;
    f->screenPosition = p;
    f->set = false;
    f->up = true;
    f->cancelled = cancelled;
    f->age = Now(driver_) - downTime_[i];
    float moved = Vector2::Distance(f->startScreenPosition, p);
    // A quick release is either a tap or a swipe, never both; a slow or cancelled one is neither.
    // With the default settings, 0.5 s is still quick and exactly 50 pixels is a swipe.
    if (!cancelled && f->age <= settings_.tapThreshold) {
        if (moved < settings_.swipeThreshold) {
            f->tap = true;
            taps_.push_back({id, p, f->age});
        } else {
            f->swipe = true;
            SwipeGesture s;
            s.pointerId = id;
            s.start = f->startScreenPosition;
            s.end = p;
            s.direction = (p - s.start).normalized();
            s.duration = f->age;
            // The floor avoids dividing by zero when press and release share one clock reading: 80
            // pixels at age 0 give 80000 pixels per second.
            s.speed = moved / std::max(f->age, 1e-3f);
            swipes_.push_back(s);
        }
    }
    // This also runs for a cancelled pointer, so the button never stays held; GetMouseButtonUp is
    // true then too.
    if (id == primaryId_) {
        primaryId_ = -1;
        buttonUp_ = true;
        buttonHeld_ = false;
        mousePosition_ = p;
        bool dragging = drag_.phase == DragPhase::Began || drag_.phase == DragPhase::Moved;
        if (dragging) {
            drag_.phase = DragPhase::Ended;
            drag_.delta += p - before;
            drag_.position = p;
        } else {
            drag_ = {};
        }
    }
    if (EventSystem* es = EventSystem::current())
        es->PointerUp(id, p, cancelled);
}

void InputSystem::FinishFrame() {
    EventSystem* es = EventSystem::current();
    float now = Now(driver_);
    std::vector<Finger> held;
    // Runs after all events, so GUI coverage reflects final positions. A released finger keeps the
    // age PointerUp gave it.
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        Finger& f = fingers_[i];
        if (f.set)
            f.age = now - downTime_[i];
        f.isOverGui = es && es->IsPointerOverUI(f.screenPosition);
        if (f.set)
            held.push_back(f);
    }
    float wheelScale = wheelPinchScale();
    // The wheel counts as a pinch even with no finger down, and both scales multiply if they occur
    // together. With fewer than two held fingers the zoom centres on the mouse position.
    pinch_.active = held.size() >= 2 || wheel_.y != 0;
    pinch_.scale = Fingers::PinchScale(held, wheelScale);
    pinch_.center = held.size() >= 2 ? Fingers::ScreenCenter(held) : mousePosition_;

    touches_.clear();
    for (const Finger& f : fingers_) {
        Touch t;
        t.fingerId = f.index;
        t.position = f.screenPosition;
        t.deltaPosition = f.screenPosition - f.lastScreenPosition;
        // Release is tested first, so a touch pressed and released within one frame appears only
        // as Ended or Canceled.
        if (f.up)
            t.phase = f.cancelled ? TouchPhase::Canceled : TouchPhase::Ended;
        else if (f.down)
            t.phase = TouchPhase::Began;
        else if (t.deltaPosition != Vector2{})
            t.phase = TouchPhase::Moved;
        else
            t.phase = TouchPhase::Stationary;
        touches_.push_back(t);
    }

    // Handlers may queue input; nothing here changes until the next frame.
    std::vector<Finger> snapshot = fingers_;
    // Expired fingers go first, so listeners can forget an old pointer before a new press reuses
    // its id. A finger tapped within one frame fires down, up and tap but no update, as it is no
    // longer held.
    for (const Finger& f : expired_)
        onFingerExpired_.Fire(f);
    for (const Finger& f : snapshot)
        if (f.down)
            onFingerDown_.Fire(f);
    for (const Finger& f : snapshot)
        if (f.set)
            onFingerUpdate_.Fire(f);
    for (const Finger& f : snapshot)
        if (f.up)
            onFingerUp_.Fire(f);
    for (const Finger& f : snapshot)
        if (f.tap)
            onFingerTap_.Fire(f);
    for (const Finger& f : snapshot)
        if (f.swipe)
            onFingerSwipe_.Fire(f);
}

} // namespace engine
