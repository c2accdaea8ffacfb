/*
 * Turns the canvases' graphics into a flat list of items to draw. Build updates the canvases,
 * walks them in order and fills one slot per graphic with its colour, clip, content by kind and
 * screen placement. A slot counts only once its graphic has passed every check, so a skipped
 * graphic leaves it to the next one. Slots and their buffers carry over from the list passed in.
 */
#include "engine/ui/UiDrawList.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTraversal.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

void PlaceCorners(UiDrawItem& item, const RectTransform* rt, const Rect& local) {
    Matrix4 m = rt->localToWorldMatrix();
    const Vector3 lc[4] = {{local.xMin(), local.yMin(), 0},
                           {local.xMin(), local.yMax(), 0},
                           {local.xMax(), local.yMax(), 0},
                           {local.xMax(), local.yMin(), 0}};
    for (int k = 0; k < 4; ++k) {
        Vector3 w = m.MultiplyPoint3x4(lc[k]);
        item.corners[k] = {w.x, w.y};
    }
    Vector2 u = item.corners[3] - item.corners[0]; // along local +x
    Vector2 v = item.corners[1] - item.corners[0]; // along local +y
    float cross = u.x * v.y - u.y * v.x;
    // Measured from the local up axis, so it is 0 when that points up the screen and 90 when it
    // points left. A mirrored box has a negative cross product: with only y scaled negative, the
    // result is half a turn plus flipX, which gives the same corners.
    item.rotation = std::atan2(-v.x, v.y) * Mathf::Rad2Deg;
    item.flipX = cross < 0;
    Vector2 c = (item.corners[0] + item.corners[2]) * 0.5f;
    float w = u.magnitude(), h = v.magnitude();
    // The sides are edge lengths, so a turned box keeps its own width and height around the shared
    // centre.
    item.rect = {c.x - w / 2, c.y - h / 2, w, h};
}

// Back to a default item, keeping the buffers of its strings and lists. The text lines stay
// as they are: a text item assigns over them (reusing theirs too), any other kind drops them.
void Recycle(UiDrawItem& item) {
    std::string name = std::move(item.name), sprite = std::move(item.sprite),
                font = std::move(item.font);
    std::vector<Vector2> fill = std::move(item.fillTriangles);
    std::vector<TextLine> lines = std::move(item.text.lines);
    name.clear();
    sprite.clear();
    font.clear();
    fill.clear();
    // Resets every other field, so nothing from the slot's earlier use shows through; the buffers
    // were moved out first because this assignment would replace them.
    item = UiDrawItem{};
    item.name = std::move(name);
    item.sprite = std::move(sprite);
    item.font = std::move(font);
    item.fillTriangles = std::move(fill);
    item.text.lines = std::move(lines);
}

} // namespace

std::vector<UiDrawItem> UiDrawList::Build() {
    std::vector<UiDrawItem> items;
    Build(items);
    return items;
}

void UiDrawList::Build(std::vector<UiDrawItem>& items) {
    Canvas::UpdateCanvases();
    std::size_t used = 0;
    WalkCanvases([&](const UiVisit& v) {
        if (!v.drawn)
            return;
        Graphic* g = v.graphic;
        RectTransform* rt = g->rectTransform();
        if (!rt)
            return;
        // The next slot, as a default item holding the buffers of the last frame's.
        if (used == items.size())
            items.emplace_back();
        // Taken after the list may have grown, since emplace_back can move the items. `used` rises
        // only at the end of the visit, so each early return below leaves this slot to be
        // recycled.
        UiDrawItem& item = items[used];
        Recycle(item);
        item.object = g->gameObject();
        item.name = g->gameObject()->name();
        item.color = g->color * g->tint;
        // Group alpha multiplies in: a colour alpha of 0.8 under an untinted graphic and a group
        // at 0.5 gives 0.4.
        item.color.a *= v.alpha;
        if (item.color.a <= 0)
            return;
        item.clip = v.clip;
        item.layerOrder = v.layer ? v.layer->sortingOrder : 0;
        Rect local = rt->rect();
        if (auto* img = ComponentCast<Image>(g)) {
            if (img->sprite.empty() && img->type == Image::Type::Filled && img->fillAmount() <= 0)
                return;
            item.kind = UiDrawItem::Kind::Image;
            item.sprite = img->sprite;
            item.imageType = img->type;
            if (img->type == Image::Type::Filled) {
                item.fillTriangles = img->FillTriangles();
                if (item.fillTriangles.empty())
                    return;
            }
            // Must come before PlaceCorners, which places the box the image really draws in rather
            // than the whole rect.
            local = img->DrawRect(local);
        } else if (auto* raw = ComponentCast<RawImage>(g)) {
            item.kind = UiDrawItem::Kind::RawImage;
            item.texture = raw->texture;
            item.uvRect = raw->uvRect;
        } else if (auto* text = ComponentCast<Text>(g)) {
            item.kind = UiDrawItem::Kind::Text;
            item.font = text->font;
            item.text = text->Layout();
            if (item.text.lines.empty())
                return;
        } else {
            return; // a graphic kind the front end cannot draw
        }
        PlaceCorners(item, rt, local);
        // A local box 50 high that covers 100 pixels gives 2. A box without height cannot give a
        // ratio, so the transform's own y scale stands in.
        item.textScale =
            local.height > 0 ? item.rect.height / local.height : std::fabs(rt->lossyScale().y);
        if (item.clip && (item.clip->width <= 0 || item.clip->height <= 0))
            return; // clipped away entirely
        if (item.kind != UiDrawItem::Kind::Text)
            item.text.lines.clear();
        ++used;
    });
    // Cuts off slots left from a longer earlier list, and a last slot that was started but
    // skipped.
    items.resize(used);
}

} // namespace engine
