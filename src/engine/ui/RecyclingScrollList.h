#pragma once
// A long scroll list that keeps views only for the cells in sight. A data source tells how many
// cells there are, how long each one is along the scroll axis and fills a view for a cell; the
// list lays the cells out on its ScrollRect's content (top to bottom, or left to right for a
// horizontal view), asks for views as cells come into sight and takes back the views of cells
// that leave, to hand them out again through GetCellView.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class RecyclingScrollList;
class RectTransform;
class ScrollRect;

class IRecyclingListSource {
public:
    virtual ~IRecyclingListSource() = default;
    virtual int GetNumberOfCells(RecyclingScrollList& list) = 0;
    virtual float GetCellViewSize(RecyclingScrollList& list, int dataIndex) = 0;
    // A view for the cell, normally from list.GetCellView(...), filled with the cell's data.
    virtual GameObject* GetCellView(RecyclingScrollList& list, int dataIndex) = 0;
};

class RecyclingScrollList : public Component {
public:
    Ref<ScrollRect> scrollRect; // the ScrollRect on this object when unset
    float spacing = 0;
    float paddingStart = 0, paddingEnd = 0;
    // Extra length beyond each end of the viewport that still counts as in sight.
    float lookAhead = 0;
    // (view, dataIndex, visible) whenever a view comes into sight or leaves it.
    std::function<void(GameObject* view, int dataIndex, bool visible)> cellViewVisibilityChanged;

    void SetSource(IRecyclingListSource* source) { source_ = source; }

    // A recycled view made by the same kind (`kind` names the template), activated, or a new one
    // built by `prefab` under the content.
    GameObject* GetCellView(const std::string& kind, const PrefabFactory& prefab);
    // Asks the source again; scrollPositionFactor 0 puts the list at its start, 1 at its end;
    // a negative value keeps the current scroll position.
    void ReloadData(float scrollPositionFactor = 0);
    // Places views for the cells now in sight and takes back the others (runs every LateUpdate).
    void Refresh();

    int numberOfCells() const { return static_cast<int>(sizes_.size()); }
    // The view showing the cell, or null when it is not in sight.
    GameObject* ActiveView(int dataIndex) const;
    std::vector<int> VisibleCells() const;
    // Start offset of a cell along the scroll axis, from the content's start edge.
    float CellOffset(int dataIndex) const;
    bool vertical() const;

protected:
    void LateUpdate() override;

private:
    ScrollRect* scroll() const;
    RectTransform* contentRect() const;
    void Recycle(int dataIndex);
    void Place(GameObject* view, int dataIndex);

    IRecyclingListSource* source_ = nullptr;
    std::vector<float> sizes_;
    std::vector<float> offsets_;
    std::map<int, Ref<GameObject>> active_;
    std::multimap<std::string, Ref<GameObject>> recycled_;
    std::map<const Object*, std::string> kinds_;
    bool loaded_ = false;
};

} // namespace engine
