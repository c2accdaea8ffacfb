#pragma once
// Turns pointer events into interface events: hit-tests the canvases (sort order, drawing
// order, active objects, canvas groups' blocksRaycasts, masks), sends enter/exit, down/up,
// click, drag and scroll events, and keeps the selected object (the focused input field gets
// the typed text). One per Driver; the input model feeds it before any Update runs, so
// IsPointerOverUI() is current for the game's per-frame tests.
#include "engine/Driver.h"
#include "engine/Ref.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/EventInterfaces.h"

#include <cstdint>
#include <map>
#include <vector>

namespace engine {

class InputField;

class EventSystem {
public:
    // The current Driver's event system (null without a Driver).
    static EventSystem* current();

    float pixelDragThreshold = 10.0f;
    // Off: every pointer event is ignored by the interface (the game blocks input this way).
    bool sendPointerEvents = true;

    // Every raycast target under the point, top-most first. Answers come from the layout as it
    // stands (rebuilt first when something it reads changed) and are shared: asking again at
    // the same point before anything changes walks nothing.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    RaycastResult Raycast(Vector2 screenPoint); // top-most hit or empty
    bool IsPointerOverUI(Vector2 screenPoint);
    // At any held or just-released pointer, or at the mouse position (the board's test).
    bool IsPointerOverUI() { return IsPointerOverGameObject(-1); }
    // Over an element at any held or just-released pointer, or at the mouse position.
    bool IsPointerOverGameObject(int pointerId = -1);

    // Immediate dispatch (used by the input model; tests may call them directly).
    void PointerDown(int pointerId, Vector2 p);
    void PointerMove(int pointerId, Vector2 p);
    // True when a click handler got the click.
    bool PointerUp(int pointerId, Vector2 p, bool cancelled = false);
    void Scroll(Vector2 p, Vector2 delta);
    // True when the key was the focused field's (Escape that ends an edit is not the game's).
    bool Key(KeyCode key);
    void TextInput(const std::string& utf8);
    void Composition(const std::string& utf8);
    // A full press and release at the point; true when a click handler got the click.
    bool Click(Vector2 screenPoint, int pointerId = 0);

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);
    // The focused input field (the front end starts text input and places the IME for it).
    InputField* focusedInputField() const;

    const PointerEventData* pointerData(int pointerId) const;

    // Walks of the canvases the hit test has made (a measure of what the sharing saves).
    std::uint64_t raycastWalks() const { return raycastWalks_; }

private:
    struct CachedHits {
        Vector2 point;
        std::vector<RaycastResult> hits;
    };
    const std::vector<RaycastResult>& HitsAt(Vector2 screenPoint);
    PointerEventData& Data(int pointerId);
    void HandleEnterExit(PointerEventData& d, GameObject* newEnter);

    std::map<int, PointerEventData> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
    // Hits per point for the layout stamp they were taken at; a few pointers per frame at most.
    std::uint64_t cacheStamp_ = 0;
    std::vector<CachedHits> cache_;
    std::uint64_t raycastWalks_ = 0;
};

// Finds the handler object for an event type: `go` or its nearest parent with an enabled
// component implementing T.
template <class T> GameObject* GetEventHandler(GameObject* go);
template <class T> T* GetEventHandlerComponent(GameObject* go);

} // namespace engine

#include "engine/ui/EventSystem.inl"
