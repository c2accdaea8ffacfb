#pragma once
// Small helpers the scene builders share to lay out interface objects in code.
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ui_build {

// Gives `go` a rect of `size` at `pos` from a single anchor point.
inline engine::RectTransform* Place(engine::GameObject* go, engine::Vector2 anchor,
                                    engine::Vector2 size, engine::Vector2 pos) {
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(pos);
    return rect;
}

inline engine::Image* AddImage(engine::GameObject* go, const std::string& sprite,
                               engine::Color color, bool sliced = false) {
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->color = color;
    if (sliced)
        image->type = engine::Image::Type::Sliced;
    return image;
}

// A label that lets taps through to what lies under it.
inline engine::Text* AddText(engine::GameObject* go, const std::string& text, int size,
                             engine::Color color,
                             engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->raycastTarget = false;
    return t;
}

// Runs `action` (a member function or a callable taking T&) on `target` at each click while
// the target lives; the button never keeps it alive.
template <class T, class Action> void OnClick(engine::Button* button, T* target, Action action) {
    engine::Ref<T> ref = target;
    button->onClick.AddListener([ref, action] {
        if (T* t = ref.get())
            std::invoke(action, *t);
    });
}

} // namespace ui_build
