/*
 * Turns pointer, scroll, key and text input into handler calls on interface objects. Each pointer
 * id keeps its own PointerEventData, which PointerDown fills, PointerMove updates and PointerUp
 * clears, so a press, its drag and its click share one record. Pointer positions become objects
 * through HitsAt, which brings the layout up to date and caches hit lists per point. Keys and text
 * skip the hit test and go to the selected object. Handlers may destroy objects, so targets are
 * held as Ref across calls.
 */
#include "engine/ui/EventSystem.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiTraversal.h"

#include <algorithm>

namespace engine {

namespace {

// All four edges count as inside, so a point exactly on the border still hits.
bool ClipContains(const Rect& r, Vector2 p) {
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

// Every enabled component of `go` implementing T gets `fn`; handlers that disappear on the
// way are skipped.
template <class T, class F> bool Execute(GameObject* go, F&& fn) {
    if (!go)
        return false;
    // The targets are gathered before any call, since a handler may add, remove or destroy
    // components while the list is being worked through.
    std::vector<Ref<Component>> targets;
    for (std::size_t i = 0; i < go->componentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        if (c && !c->IsDestroyRequested() && c->isActiveAndEnabled() && ComponentCast<T>(c))
            targets.emplace_back(c);
    }
    for (auto& r : targets)
        if (Component* c = r.get(); c && c->isActiveAndEnabled())
            fn(*ComponentCast<T>(c));
    // Tells whether a target was found at the start, even if it vanished before its turn.
    return !targets.empty();
}

// Only the one object that GetEventHandler picks receives the event; it is returned so the caller
// can remember it, and null means nobody handles T.
template <class T, class F> GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
    GameObject* target = GetEventHandler<T>(go);
    if (target)
        Execute<T>(target, fn);
    return target;
}

// Lists the object first and its root last; null gives an empty list.
std::vector<GameObject*> Chain(GameObject* go) {
    std::vector<GameObject*> out;
    for (GameObject* g = go; g;) {
        out.push_back(g);
        Transform* p = g->transform()->parent();
        g = p ? p->gameObject() : nullptr;
    }
    return out;
}

} // namespace

EventSystem* EventSystem::current() {
    Driver* d = Driver::Current();
    return d ? &d->service<EventSystem>() : nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 point) {
    return HitsAt(point);
}

// The returned reference points into cache_, so it holds only until the next call, which may
// clear, shift or grow the cache.
const std::vector<RaycastResult>& EventSystem::HitsAt(Vector2 point) {
    const std::uint64_t stamp = Canvas::UpdateCanvases();
    // A stamp of 0 means there is no Driver to track changes, so nothing cached can be reused.
    if (stamp != cacheStamp_ || stamp == 0) {
        cacheStamp_ = stamp;
        cache_.clear();
    }
    for (const CachedHits& c : cache_)
        if (c.point == point)
            return c.hits;
    ++raycastWalks_;
    std::vector<RaycastResult> hits;
    WalkCanvases([&](const UiVisit& v) {
        if (!v.graphic->raycastTarget || !v.blocksRaycasts)
            return;
        if (v.clip && !ClipContains(*v.clip, point))
            return;
        if (!v.graphic->Raycast(point))
            return;
        RaycastResult r;
        r.gameObject = v.graphic->gameObject();
        r.graphic = v.graphic;
        r.sortingOrder = v.layer ? v.layer->sortingOrder : 0;
        r.depth = v.depth;
        r.screenPosition = point;
        hits.push_back(r);
    });
    // Callers take the front element as the topmost hit, while the walk collects hits in drawing
    // order.
    std::reverse(hits.begin(), hits.end());
    // A handful of points per layout; drop the oldest past that (a drag moves every frame).
    if (cache_.size() >= 8)
        cache_.erase(cache_.begin());
    cache_.push_back({point, std::move(hits)});
    return cache_.back().hits;
}

RaycastResult EventSystem::Raycast(Vector2 point) {
    const auto& hits = HitsAt(point);
    return hits.empty() ? RaycastResult{} : hits.front();
}

bool EventSystem::IsPointerOverUI(Vector2 point) {
    return static_cast<bool>(Raycast(point));
}

// An id of 0 or more tests that pointer's last recorded position, and an unknown id gives false. A
// negative id asks about every finger and then the mouse.
bool EventSystem::IsPointerOverGameObject(int pointerId) {
    if (pointerId >= 0) {
        auto it = pointers_.find(pointerId);
        return it != pointers_.end() && IsPointerOverUI(it->second.position);
    }
    if (InputSystem* in = Input::system()) {
        for (const Finger& f : in->fingers())
            if (IsPointerOverUI(f.screenPosition))
                return true;
        return IsPointerOverUI(in->mousePosition());
    }
    return false;
}

PointerEventData& EventSystem::Data(int pointerId) {
    auto& d = pointers_[pointerId];
    d.pointerId = pointerId;
    return d;
}

const PointerEventData* EventSystem::pointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

// Moves the hover from one object to another, telling only the objects whose state changes. Going
// from C in A/B/C to D in A/D, the shared parent A hears nothing: C and then B get exit, then D
// gets enter. With no shared parent both whole chains are told.
void EventSystem::HandleEnterExit(PointerEventData& d, GameObject* newEnter) {
    GameObject* old = d.pointerEnter.get();
    if (old == newEnter)
        return;
    auto oldChain = Chain(old);
    auto newChain = Chain(newEnter);
    GameObject* common = nullptr;
    for (GameObject* g : oldChain)
        if (std::find(newChain.begin(), newChain.end(), g) != newChain.end()) {
            // The chain starts at the object itself, so the first match is the nearest shared
            // ancestor.
            common = g;
            break;
        }
    std::vector<Ref<GameObject>> exits, enters;
    for (GameObject* g : oldChain) {
        if (g == common)
            break;
        exits.emplace_back(g);
    }
    for (GameObject* g : newChain) {
        if (g == common)
            break;
        enters.emplace_back(g);
    }
    // Set before the calls, so handlers already see the new hover target in the event data.
    d.pointerEnter = newEnter;
    for (auto& r : exits)
        Execute<IPointerExitHandler>(r.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    for (auto it = enters.rbegin(); it != enters.rend(); ++it)
        Execute<IPointerEnterHandler>(it->get(),
                                      [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

void EventSystem::PointerDown(int id, Vector2 p) {
    if (!sendPointerEvents)
        return;
    PointerEventData& d = Data(id);
    d.position = p;
    d.delta = {};
    d.pressPosition = p;
    d.scrollDelta = {};
    d.eligibleForClick = true;
    d.useDragThreshold = true;
    d.dragging = false;
    d.pressed = true;
    RaycastResult hit = Raycast(p);
    d.pointerCurrentRaycast = hit;
    d.pointerPressRaycast = hit;
    GameObject* over = hit.gameObject;
    HandleEnterExit(d, over);

    // A press elsewhere ends the selection (and the edit of a focused field).
    if (selected_ && GetEventHandler<ISelectHandler>(over) != selected_.get())
        SetSelectedGameObject(nullptr);

    // A down handler may destroy the hit object; reading it back through the Ref then gives null
    // instead of a dangling pointer.
    Ref<GameObject> overRef(over);
    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    over = overRef.get();
    // An object that handles clicks but not presses must still become pointerPress, or PointerUp
    // would have nothing to compare for the click.
    if (!pressed)
        pressed = GetEventHandler<IPointerClickHandler>(over);
    double now = Time::unscaledTime();
    if (pressed && pressed == d.pointerPress.get() && now - d.clickTime < 0.3)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress = pressed;
    d.rawPointerPress = over;
    // The drag receiver is fixed at the press, so a drag keeps going to it even after the pointer
    // leaves its rect.
    d.pointerDrag = GetEventHandler<IDragHandler>(over);
    if (GameObject* drag = d.pointerDrag.get())
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::PointerMove(int id, Vector2 p) {
    if (!sendPointerEvents)
        return;
    PointerEventData& d = Data(id);
    // Must come before position is overwritten, or the delta would always be zero.
    d.delta = p - d.position;
    d.position = p;
    RaycastResult hit = Raycast(p);
    d.pointerCurrentRaycast = hit;
    // Touches only hover while they press; the mouse hovers always.
    if (d.pressed || id == 0)
        HandleEnterExit(d, hit.gameObject);
    if (!d.pressed)
        return;
    // The distance is taken from the press point, not the previous move, so slow drags add up:
    // with a threshold of 10, two moves of 6 in one direction start the drag at 12.
    if (d.pointerDrag && !d.dragging &&
        (!d.useDragThreshold || Vector2::Distance(p, d.pressPosition) >= pixelDragThreshold)) {
        Execute<IBeginDragHandler>(d.pointerDrag.get(),
                                   [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
        // When another object takes the drag, such as a list scrolled by a press on one of its
        // buttons, the pressed object gets its up event now and loses the click. If the same
        // object handles both, the press stays and the release can still click.
        if (d.pointerPress != d.pointerDrag) {
            Execute<IPointerUpHandler>(d.pointerPress.get(),
                                       [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            d.eligibleForClick = false;
            d.pointerPress = nullptr;
            d.rawPointerPress = nullptr;
        }
    }
    // The move that starts a drag also delivers its first OnDrag, right after OnBeginDrag.
    if (d.dragging && d.pointerDrag)
        Execute<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

// Ends a press in a fixed order: up, click, end of drag, then the reset. A cancelled release still
// sends up and end drag but no click. Returns true when a click handler was run.
bool EventSystem::PointerUp(int id, Vector2 p, bool cancelled) {
    if (!sendPointerEvents) {
        // Drops the whole record, so no half-finished press is left for when events are switched
        // on again.
        pointers_.erase(id);
        return false;
    }
    PointerEventData& d = Data(id);
    // A release without a press, or a second one, is ignored.
    if (!d.pressed)
        return false;
    d.delta = p - d.position;
    d.position = p;
    RaycastResult hit = Raycast(p);
    d.pointerCurrentRaycast = hit;
    Ref<GameObject> over(hit.gameObject);
    Execute<IPointerUpHandler>(d.pointerPress.get(),
                               [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // Compares handlers rather than hit objects, so pressing a button's label and releasing on its
    // background still clicks the button.
    GameObject* upHandler = GetEventHandler<IPointerClickHandler>(over.get());
    bool clicked = false;
    if (!cancelled && d.pointerPress && d.pointerPress.get() == upHandler && d.eligibleForClick)
        clicked = Execute<IPointerClickHandler>(
            d.pointerPress.get(), [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.pointerDrag && d.dragging)
        Execute<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    // Cleared only after the handlers have run, since they read these fields from the event data.
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.dragging = false;
    d.pressed = false;
    d.eligibleForClick = false;
    if (id != 0)
        HandleEnterExit(d, nullptr); // a lifted finger leaves what it touched
    return clicked;
}

void EventSystem::Scroll(Vector2 p, Vector2 delta) {
    if (!sendPointerEvents)
        return;
    // Scrolling shares the record of pointer 0, the mouse; scrollDelta is zeroed afterwards so
    // later events do not carry it.
    PointerEventData& d = Data(0);
    d.position = p;
    d.scrollDelta = delta;
    RaycastResult hit = Raycast(p);
    ExecuteHierarchy<IScrollHandler>(hit.gameObject, [&](IScrollHandler& h) { h.OnScroll(d); });
    d.scrollDelta = {};
}

bool EventSystem::Key(KeyCode key) {
    // Looked up before the key is delivered, because handling Escape may end the focus that the
    // return value depends on.
    InputField* field = focusedInputField();
    GameObject* go = selected_.get();
    if (!go)
        return false;
    Execute<ITextInputHandler>(go, [&](ITextInputHandler& h) { h.OnKey(key); });
    return field && key == KeyCode::Escape;
}

void EventSystem::TextInput(const std::string& utf8) {
    if (GameObject* go = selected_.get())
        Execute<ITextInputHandler>(go, [&](ITextInputHandler& h) { h.OnTextInput(utf8); });
}

void EventSystem::Composition(const std::string& utf8) {
    if (GameObject* go = selected_.get())
        Execute<ITextInputHandler>(go, [&](ITextInputHandler& h) { h.OnComposition(utf8); });
}

bool EventSystem::Click(Vector2 point, int pointerId) {
    PointerDown(pointerId, point);
    return PointerUp(pointerId, point);
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    // Calls made from inside OnDeselect or OnSelect are ignored, which keeps two handlers from
    // selecting back and forth without end.
    if (selecting_ || selected_.get() == go)
        return;
    selecting_ = true;
    Ref<GameObject> old = selected_;
    // Changed before the callbacks, so both handlers already see the new selection.
    selected_ = go;
    Execute<IDeselectHandler>(old.get(), [](IDeselectHandler& h) { h.OnDeselect(); });
    Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
    selecting_ = false;
}

InputField* EventSystem::focusedInputField() const {
    GameObject* go = selected_.get();
    if (!go)
        return nullptr;
    InputField* f = go->GetComponent<InputField>();
    return f && f->isFocused() ? f : nullptr;
}

} // namespace engine
