#pragma once
// Layout pieces the store's screens share: a masked scroll view and a slide-in frame.
#include <string>

#include "engine/Engine.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/widgets/UiBuild.h"

namespace store_layout {

struct Scroll {
    engine::ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
};

// A clamped scroll view of `size` at `pos` whose content (named "Content" under "Viewport")
// grows with its children: downwards for a vertical view, rightwards for a horizontal one.
inline Scroll AddScroll(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                        engine::Vector2 pos, bool vertical) {
    using namespace ui_build;
    engine::GameObject* box = Child(parent, name, size, pos);
    engine::GameObject* viewport = engine::GameObject::Create("Viewport", box->transform());
    auto* viewRect = viewport->AddComponent<engine::RectTransform>();
    viewRect->Stretch();
    viewport->AddComponent<engine::RectMask2D>();
    AddImage(viewport, "Shape_White", engine::Color(1, 1, 1, 0.01f)); // catches the drags
    auto* scroll = box->AddComponent<engine::ScrollRect>();
    scroll->horizontal = !vertical;
    scroll->vertical = vertical;
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    scroll->viewport = viewRect;
    engine::GameObject* content = engine::GameObject::Create("Content", viewport->transform());
    auto* contentRect = content->AddComponent<engine::RectTransform>();
    auto* fitter = content->AddComponent<engine::ContentSizeFitter>();
    if (vertical) {
        contentRect->SetAnchors({0, 1}, {1, 1});
        contentRect->SetPivot({0.5f, 1});
        contentRect->SetSizeDelta({0, size.y});
        fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    } else {
        contentRect->SetAnchors({0, 0}, {0, 1});
        contentRect->SetPivot({0, 0.5f});
        contentRect->SetSizeDelta({size.x, 0});
        fitter->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    }
    contentRect->SetAnchoredPosition({0, 0});
    scroll->content = contentRect;
    return {scroll, contentRect};
}

// A layout child of a fixed height (vertical lists) or width (horizontal ones).
inline engine::GameObject* Section(engine::Transform* parent, const std::string& name,
                                   float height) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->AddComponent<engine::RectTransform>();
    auto* element = go->AddComponent<engine::LayoutElement>();
    element->preferredHeight = height;
    return go;
}

// A card's plate of `size`, centred under `parent`.
inline engine::GameObject* Card(engine::Transform* parent, const std::string& name,
                                engine::Vector2 size) {
    using namespace ui_build;
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    Place(go, {0.5f, 0.5f}, size, {0, 0});
    AddImage(go, "Panel_Inner", kWhite, true)->raycastTarget = false;
    return go;
}

// A furniture card's picture at height `y`: the colour plate, the gem sparkle and the thumbnail.
struct CardPicture {
    engine::Image* back = nullptr;
    engine::Image* particle = nullptr;
    engine::Image* thumbnail = nullptr;
};
inline CardPicture AddCardPicture(engine::Transform* card, float y) {
    using namespace ui_build;
    CardPicture p;
    p.back = Picture(card, "ThumbnailBack", "Shape_Round", {260, 200}, {0, y});
    p.particle =
        Picture(card, "GemItemParticle", "Glow_Ring", {250, 190}, {0, y}, {0.6f, 0.8f, 1, 0.8f});
    p.thumbnail = Picture(card, "Thumbnail", "", {150, 150}, {0, y});
    return p;
}

} // namespace store_layout
