/*
 * Shows a long list with views only for the cells near the viewport. ReloadData asks the source
 * for the cell count and sizes, stores each cell's offset and sizes the content; it must run once
 * before Refresh does anything. Refresh, also run on each LateUpdate, finds which cells overlap
 * the visible stretch, recycles the others and asks the source for missing views. Views move
 * between a map by cell index and a store by kind, from which GetCellView reuses them.
 */
#include "engine/ui/RecyclingScrollList.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>

namespace engine {

ScrollRect* RecyclingScrollList::scroll() const {
    if (ScrollRect* s = scrollRect.get())
        return s;
    return GetComponent<ScrollRect>();
}

RectTransform* RecyclingScrollList::contentRect() const {
    ScrollRect* s = scroll();
    return s ? s->content.get() : nullptr;
}

// Horizontal only when the scroll rect allows just that direction; with both, or without a scroll
// rect, the list is vertical.
bool RecyclingScrollList::vertical() const {
    ScrollRect* s = scroll();
    return !s || s->vertical || !s->horizontal;
}

float RecyclingScrollList::CellOffset(int i) const {
    return i >= 0 && i < static_cast<int>(offsets_.size()) ? offsets_[i] : 0.0f;
}

GameObject* RecyclingScrollList::ActiveView(int i) const {
    auto it = active_.find(i);
    return it == active_.end() ? nullptr : it->second.get();
}

std::vector<int> RecyclingScrollList::VisibleCells() const {
    std::vector<int> out;
    for (auto& [i, view] : active_)
        if (view)
            out.push_back(i);
    return out;
}

// Each stored view tried is removed from the store: a live one is activated and returned, a
// destroyed one is dropped and the next is tried. Only a newly built view has its kind recorded,
// which Recycle uses to file it again.
GameObject* RecyclingScrollList::GetCellView(const std::string& kind, const PrefabFactory& prefab) {
    for (auto it = recycled_.find(kind); it != recycled_.end() && it->first == kind;) {
        GameObject* go = it->second.get();
        it = recycled_.erase(it);
        if (go && !go->IsDestroyRequested()) {
            go->SetActive(true);
            return go;
        }
    }
    RectTransform* content = contentRect();
    if (!prefab || !content)
        return nullptr;
    GameObject* go = Instantiate(prefab, content);
    if (go)
        kinds_[go] = kind;
    return go;
}

void RecyclingScrollList::Recycle(int i) {
    auto it = active_.find(i);
    if (it == active_.end())
        return;
    // Keeps a reference of its own, because erasing the entry destroys the one in the map.
    Ref<GameObject> view = it->second;
    active_.erase(it);
    if (!view)
        return;
    if (cellViewVisibilityChanged)
        cellViewVisibilityChanged(view.get(), i, false);
    // Checked again because the callback may have destroyed the view.
    if (!view)
        return;
    view->SetActive(false);
    auto kind = kinds_.find(view.get());
    recycled_.emplace(kind == kinds_.end() ? std::string() : kind->second, view);
}

// Stretches the view across the list and pins it to the start edge. The index must be within the
// sizes and offsets of the last reload. Vertical offsets are negated because y points up.
void RecyclingScrollList::Place(GameObject* view, int i) {
    auto* rt = AsRect(view->transform());
    if (!rt)
        return;
    if (rt->parent() != contentRect())
        rt->SetParent(contentRect(), false);
    if (vertical()) {
        rt->SetAnchors({0, 1}, {1, 1});
        rt->SetPivot({0.5f, 1});
        rt->SetSizeDelta({0, sizes_[i]});
        rt->SetAnchoredPosition({0, -offsets_[i]});
    } else {
        rt->SetAnchors({0, 0}, {0, 1});
        rt->SetPivot({0, 0.5f});
        rt->SetSizeDelta({sizes_[i], 0});
        rt->SetAnchoredPosition({offsets_[i], 0});
    }
}

void RecyclingScrollList::ReloadData(float factor) {
    for (int i : VisibleCells())
        Recycle(i);
    // Removes entries whose views were destroyed, which VisibleCells skips.
    active_.clear();
    sizes_.clear();
    offsets_.clear();
    loaded_ = true;
    int n = source_ ? std::max(0, source_->GetNumberOfCells(*this)) : 0;
    float pos = paddingStart;
    for (int i = 0; i < n; ++i) {
        float size = std::max(0.0f, source_->GetCellViewSize(*this, i));
        sizes_.push_back(size);
        offsets_.push_back(pos);
        // No spacing follows the last cell. With start padding 10, spacing 5 and two cells of 40,
        // the offsets are 10 and 55 and the cells end at 95.
        pos += size + (i + 1 < n ? spacing : 0);
    }
    float total = pos + paddingEnd;
    RectTransform* content = contentRect();
    ScrollRect* s = scroll();
    if (!content || !s)
        return;
    // The content hangs from the start edge and is as long as all the cells.
    if (vertical()) {
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, total});
    } else {
        content->SetAnchors({0, 0}, {0, 1});
        content->SetPivot({0, 0.5f});
        content->SetSizeDelta({total, 0});
    }
    // A negative factor leaves the scroll position alone; 0 is the start of the list and 1 the
    // end.
    if (factor >= 0) {
        s->StopMovement();
        float f = Mathf::Clamp01(factor);
        // Normalised positions count from the bottom for a vertical list.
        if (vertical())
            s->SetVerticalNormalizedPosition(1 - f);
        else
            s->SetHorizontalNormalizedPosition(f);
    }
    Refresh();
}

void RecyclingScrollList::Refresh() {
    ScrollRect* s = scroll();
    RectTransform* content = contentRect();
    if (!loaded_ || !source_ || !s || !content)
        return;
    RectTransform* view = s->viewport ? s->viewport.get() : AsRect(s->transform());
    if (!view)
        return;
    // The visible stretch of the content, measured from its start edge.
    Rect viewRect = view->rect();
    auto corners = content->GetWorldCorners();
    Vector2 start; // the content's top-left (vertical) or bottom-left (horizontal) in view space
    if (!view->ScreenPointToLocalPoint({corners[1].x, corners[1].y}, start))
        return;
    float from, length;
    if (vertical()) {
        // How far the content's top lies above the viewport's top. Scrolled by 30 with a viewport
        // height of 200 the stretch is 30 to 230, and a look-ahead of 20 widens it to 10 to 250.
        from = start.y - viewRect.yMax();
        length = viewRect.height;
    } else {
        from = viewRect.xMin() - start.x;
        length = viewRect.width;
    }
    from -= lookAhead;
    float to = from + length + 2 * lookAhead;

    std::vector<int> wanted;
    // Indices are added in ascending order, which the binary search below relies on. A cell that
    // merely touches the edge of the stretch is not wanted.
    for (int i = 0; i < numberOfCells(); ++i)
        if (offsets_[i] + sizes_[i] > from && offsets_[i] < to)
            wanted.push_back(i);
    // Recycling comes before fetching so that the views just released can serve the new cells.
    for (int i : VisibleCells())
        if (!std::binary_search(wanted.begin(), wanted.end(), i))
            Recycle(i);
    for (int i : wanted) {
        if (ActiveView(i))
            continue;
        // The source's code may destroy this list, so no member is touched afterwards until the
        // reference is checked.
        Ref<RecyclingScrollList> self(this);
        GameObject* v = source_->GetCellView(*this, i);
        if (!self)
            return;
        // A cell that got no view stays out of the active map and is asked for again on the next
        // refresh.
        if (!v)
            continue;
        Place(v, i);
        // Registered before the callback, so a handler can already find the view by its index.
        active_[i] = v;
        if (cellViewVisibilityChanged)
            cellViewVisibilityChanged(v, i, true);
    }
}

void RecyclingScrollList::LateUpdate() {
    Refresh();
}

} // namespace engine
