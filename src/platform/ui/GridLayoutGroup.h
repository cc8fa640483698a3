#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"
#include "platform/render/Renderer.h"

// Places the active children in a grid of equal cells inside the object's rectangle, filling
// rows (or columns) from a start corner. The number of columns (or rows) is a fixed count or as
// many as fit. A ContentSizeFitter on the same object sizes it to the grid first.
class GridLayoutGroup : public Component {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    // Where the block of cells sits when it is smaller than the rectangle; the nine places of text.
    using Alignment = TextStyle::Anchor;
    struct Padding {
        float left = 0;
        float right = 0;
        float top = 0;
        float bottom = 0;
    };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Padding padding;
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Alignment childAlignment = Alignment::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // Width and height the grid needs for its active children, padding included.
    Vector2 preferredSize() const;
    // Sizes (through a ContentSizeFitter) and places the children now.
    void Rebuild();

    void OnEnable() override { Rebuild(); }
    void Update() override { Rebuild(); }

private:
    // Columns and rows of the grid for `count` children in a rectangle of `size`.
    void CellCounts(int count, Vector2 size, int* columns, int* rows) const;
    std::vector<GameObject*> LaidOutChildren() const;
};
