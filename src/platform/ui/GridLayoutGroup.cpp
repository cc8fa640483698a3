/*
 * Places the active children in a grid of equal cells. Rebuild first lets an enabled
 * ContentSizeFitter resize the object from preferredSize, then asks CellCounts for the columns and
 * rows, trims them to what the children fill, and writes each child's anchors, size and position.
 * Both preferredSize and Rebuild rely on CellCounts and Lines, so a change there affects the
 * measured size and the placement together.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"

namespace {

// Cells needed for `count` children at `across` a line; a template may ask for up to INT_MAX across,
// where count + across - 1 would overflow.
int Lines(int count, int across) {
    // For example, 7 children at 3 a line give 2 full lines and 1 for the rest, so 3.
    return count / across + (count % across != 0 ? 1 : 0);
}

}  // namespace

std::vector<GameObject*> GridLayoutGroup::LaidOutChildren() const {
    std::vector<GameObject*> children;
    for (int i = 0; i < gameObject()->childCount(); ++i) {
        GameObject* child = gameObject()->GetChild(i);
        // Hidden children take no cell, so the ones after them close up.
        if (child->activeSelf() && !child->isDestroyed()) {
            children.push_back(child);
        }
    }
    return children;
}

void GridLayoutGroup::CellCounts(int count, Vector2 size, int* columns, int* rows) const {
    // At least 1, because Lines divides by it.
    int fixed = std::max(1, constraintCount);
    auto fitting = [](float space, float cell, float gap) {
        if (cell + gap <= 0) {
            return INT_MAX;
        }
        // Sizes from a template may be huge or not finite; the count must still be an int.
        const float fit = std::floor((space + gap + 0.001f) / (cell + gap));
        // Written as a negation so that NaN also ends up as 1. A space of 320 with cells of 100
        // and gaps of 10 gives 330 / 110, so 3 cells; the 0.001 keeps rounding from making that 2.
        if (!(fit >= 1)) {
            return 1;
        }
        // Converting a float beyond the range of int is undefined, so it is capped first.
        return fit >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(fit);
    };
    auto split = [count](int across) { return std::max(1, Lines(count, across)); };
    switch (constraint) {
        case Constraint::FixedColumnCount:
            *columns = fixed;
            *rows = split(fixed);
            break;
        case Constraint::FixedRowCount:
            *rows = fixed;
            *columns = split(fixed);
            break;
        case Constraint::Flexible:
            *columns = fitting(size.x - padding.left - padding.right, cellSize.x, spacing.x);
            *rows = fitting(size.y - padding.top - padding.bottom, cellSize.y, spacing.y);
            break;
    }
}

Vector2 GridLayoutGroup::preferredSize() const {
    int count = static_cast<int>(LaidOutChildren().size());
    Rect r = rectTransform().rect();
    int columns = 1;
    int rows = 1;
    CellCounts(count, {r.width, r.height}, &columns, &rows);
    // A flexible grid keeps its width and grows downwards; a vertical start axis grows sideways.
    if (constraint == Constraint::Flexible) {
        // The count along the start axis stays as fitted; the other one is replaced by the lines
        // the children need, even beyond the current rect.
        if (startAxis == Axis::Horizontal) {
            rows = std::max(1, Lines(count, columns));
        } else {
            columns = std::max(1, Lines(count, rows));
        }
    }
    auto extent = [](int cells, float cell, float gap) {
        return cells * cell + std::max(0, cells - 1) * gap;
    };
    return {padding.left + padding.right + extent(columns, cellSize.x, spacing.x),
            padding.top + padding.bottom + extent(rows, cellSize.y, spacing.y)};
}

void GridLayoutGroup::Rebuild() {
    // Must come before the rect is read below, since fitting changes the size the cells are laid
    // out in.
    if (auto* fitter = gameObject()->GetComponent<ContentSizeFitter>(); fitter && fitter->enabled()) {
        fitter->Fit(preferredSize());
    }
    std::vector<GameObject*> children = LaidOutChildren();
    int count = static_cast<int>(children.size());
    if (count == 0) {
        return;
    }
    Rect r = rectTransform().rect();
    int columns = 1;
    int rows = 1;
    CellCounts(count, {r.width, r.height}, &columns, &rows);

    int perMainAxis = startAxis == Axis::Horizontal ? columns : rows;
    int usedColumns = 0;
    int usedRows = 0;
    if (startAxis == Axis::Horizontal) {
        // Only filled cells count for the alignment: 3 children in 5 fixed columns are aligned as
        // a block 3 wide.
        usedColumns = std::clamp(columns, 1, count);
        usedRows = std::clamp(rows, 1, Lines(count, perMainAxis));
    } else {
        usedRows = std::clamp(rows, 1, count);
        usedColumns = std::clamp(columns, 1, Lines(count, perMainAxis));
    }
    Vector2 required{usedColumns * cellSize.x + (usedColumns - 1) * spacing.x,
                     usedRows * cellSize.y + (usedRows - 1) * spacing.y};
    int align = static_cast<int>(childAlignment);
    float surplusX = r.width - required.x - padding.left - padding.right;
    float surplusY = r.height - required.y - padding.top - padding.bottom;
    // The remainder picks the horizontal share of the surplus and the quotient the vertical one: a
    // value of 4 gives 1 and 1, so half of each.
    float startX = padding.left + surplusX * (align % 3) * 0.5f;
    float startY = padding.top + surplusY * (align / 3) * 0.5f;
    bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

    for (int i = 0; i < count; ++i) {
        int column = startAxis == Axis::Horizontal ? i % perMainAxis : i / perMainAxis;
        int row = startAxis == Axis::Horizontal ? i / perMainAxis : i % perMainAxis;
        if (fromRight) {
            // Mirrored within the used columns: with 3 of them, column 0 becomes 2.
            column = usedColumns - 1 - column;
        }
        if (fromBottom) {
            row = usedRows - 1 - row;
        }
        // Cells hang from the upper-left corner; x runs right and the row offset runs down.
        RectTransform& cell = children[static_cast<size_t>(i)]->rectTransform();
        cell.anchorMin = {0, 1};
        cell.anchorMax = {0, 1};
        cell.sizeDelta = cellSize;
        float x = startX + (cellSize.x + spacing.x) * column;
        float y = startY + (cellSize.y + spacing.y) * row;
        // The position is that of the pivot: a cell 100 high with pivot 0.5 at offset 110 gets y =
        // -160.
        cell.anchoredPosition = {x + cellSize.x * cell.pivot.x, -y - cellSize.y * (1 - cell.pivot.y)};
    }
}
