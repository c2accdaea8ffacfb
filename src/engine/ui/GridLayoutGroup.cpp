/*
 * Measures and places children in equal cells, one axis per call: 0 is the width pass, 1 the
 * height pass. CalculateLayoutInput reports the space the grid needs, and SetLayout then sizes and
 * moves the children. With the Flexible constraint the row count follows from the width the group
 * has at that moment, so the width must be settled before the height pass. Nothing is positioned
 * until SetLayout runs for axis 1, which places the children on both axes.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

void GridLayoutGroup::CalculateLayoutInput(int axis) {
    int n = static_cast<int>(RectChildren().size());
    int count = std::max(1, constraintCount);
    if (axis == 0) {
        int minColumns, preferredColumns;
        if (constraint == Constraint::FixedColumnCount) {
            minColumns = preferredColumns = count;
        } else if (constraint == Constraint::FixedRowCount) {
            // Rounds up so that leftovers get a column: 7 children in 3 rows give 3 columns. The
            // small bias keeps rounding noise just above a whole quotient from adding an empty
            // one.
            minColumns = preferredColumns =
                static_cast<int>(std::ceil(n / static_cast<float>(count) - 0.001f));
        } else {
            minColumns = 1;
            // Prefers a roughly square grid: 5 children ask for 3 columns, while the minimum stays
            // at a single column.
            preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        }
        // Each column is counted with a gap and the last gap is taken off again: 3 columns of 100
        // with spacing 10 need 320 plus padding.
        SetLayoutInput(
            padding.horizontal() + (cellSize.x + spacing.x) * minColumns - spacing.x,
            padding.horizontal() + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1, 0);
        return;
    }
    int minRows;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = static_cast<int>(std::ceil(n / static_cast<float>(count) - 0.001f));
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = count;
    } else {
        float width = rect()->rect().width;
        // One spacing is added to the width because the last column has no gap after it: 320 wide
        // with cells of 100 and gaps of 10 gives 330 / 110 = 3 columns, not 2.
        int cellCountX = std::max(
            1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                           (cellSize.x + spacing.x))));
        minRows = static_cast<int>(std::ceil(n / static_cast<float>(cellCountX)));
    }
    float minSpace = padding.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
    SetLayoutInput(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayout(int axis) {
    auto kids = RectChildren();
    int n = static_cast<int>(kids.size());
    if (axis == 0) {
        // Widths first, so children that wrap text know their width.
        for (RectTransform* c : kids) {
            Vector2 sd = c->sizeDelta();
            if (sd.x != cellSize.x)
                c->SetSizeDelta({cellSize.x, sd.y});
        }
        return;
    }
    // The clamps below use n as an upper bound, and std::clamp requires that bound to be no less
    // than 1.
    if (n == 0)
        return;
    Rect r = rect()->rect();
    int cellCountX = 1, cellCountY = 1;
    int count = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        cellCountX = count;
        if (n > cellCountX)
            cellCountY = n / cellCountX + (n % cellCountX > 0 ? 1 : 0);
    } else if (constraint == Constraint::FixedRowCount) {
        cellCountY = count;
        if (n > cellCountY)
            cellCountX = n / cellCountY + (n % cellCountY > 0 ? 1 : 0);
    } else {
        // A cell step of zero or less cannot be divided by, so the count is left unbounded and the
        // clamps below cut it to what the children need.
        cellCountX = cellSize.x + spacing.x <= 0
                         ? INT_MAX
                         : std::max(1, static_cast<int>(std::floor(
                                           (r.width - padding.horizontal() + spacing.x + 0.001f) /
                                           (cellSize.x + spacing.x))));
        cellCountY = cellSize.y + spacing.y <= 0
                         ? INT_MAX
                         : std::max(1, static_cast<int>(std::floor(
                                           (r.height - padding.vertical() + spacing.y + 0.001f) /
                                           (cellSize.y + spacing.y))));
    }
    // The corner's value packs two flags: the remainder is 1 for the right-hand corners, the
    // quotient is 1 for the lower ones.
    int cornerX = static_cast<int>(startCorner) % 2;
    int cornerY = static_cast<int>(startCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (startAxis == StartAxis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // Only the cells in use count for alignment: 2 children in a row with room for 5 form a
        // block 2 wide, so centring ignores the empty places.
        actualX = std::clamp(cellCountX, 1, n);
        actualY = std::clamp(cellCountY, 1,
                             static_cast<int>(std::ceil(n / static_cast<float>(cellsPerMainAxis))));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, n);
        actualX = std::clamp(cellCountX, 1,
                             static_cast<int>(std::ceil(n / static_cast<float>(cellsPerMainAxis))));
    }
    Vector2 required{actualX * cellSize.x + (actualX - 1) * spacing.x,
                     actualY * cellSize.y + (actualY - 1) * spacing.y};
    Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < n; ++i) {
        int posX, posY;
        if (startAxis == StartAxis::Horizontal) {
            posX = i % cellsPerMainAxis;
            posY = i / cellsPerMainAxis;
        } else {
            posX = i / cellsPerMainAxis;
            posY = i % cellsPerMainAxis;
        }
        // Mirrors the index inside the used block: with 3 columns, column 0 becomes 2.
        if (cornerX == 1)
            posX = actualX - 1 - posX;
        if (cornerY == 1)
            posY = actualY - 1 - posY;
        SetChildAlongAxis(kids[i], 0, start.x + (cellSize.x + spacing.x) * posX, cellSize.x);
        SetChildAlongAxis(kids[i], 1, start.y + (cellSize.y + spacing.y) * posY, cellSize.y);
    }
}

} // namespace engine
