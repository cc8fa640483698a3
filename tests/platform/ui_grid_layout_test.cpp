/*
 * Checks where a grid layout puts its children and what size it asks for. A table of cases varies
 * one grid's settings and compares cell centres after an explicit Rebuild; further tests let the
 * frame do the layout, or add a size fitter on the same object. Positions are measured from the
 * grid's upper-left corner with y upwards, so cells further down have more negative y.
 */
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "ui_scene.h"

namespace {

using G = GridLayoutGroup;

struct GridCase {
    const char* name;
    // Changes the grid before any child is added and before the layout runs.
    void (*setUp)(G& grid);
    int children;
    // Expected anchored positions (cell centres from the grid's upper-left corner) of some children.
    std::vector<std::pair<int, Vector2>> expected;
};

// Test names and failure messages show the case's name.
void PrintTo(const GridCase& c, std::ostream* os) {
    *os << c.name;
}

class GridTest : public UiScene {};

class GridLayoutTest : public UiScene, public ::testing::WithParamInterface<GridCase> {};

// A 320 by 320 grid of 100 by 100 cells 10 apart: three columns fit.
TEST_P(GridLayoutTest, CellsArePlacedFromTheStartCornerAlongTheStartAxis) {
    GameObject* root = Box("Grid", nullptr, {0, 0}, {320, 320}, true);
    auto* grid = root->AddComponent<G>();
    grid->spacing = {10, 10};
    GetParam().setUp(*grid);
    for (int i = 0; i < GetParam().children; ++i) {
        // The cells start with a wrong place and size, so matching values can only come from the
        // grid.
        Box("Cell" + std::to_string(i), root, {999, 999}, {1, 1}, true);
    }
    grid->Rebuild();
    // A cell's centre is half a cell plus 110 for each column or row before it. Child 4 of
    // FlexibleRows is in column 1, row 1: x is 50 + 110 = 160 and y is -160.
    for (const auto& [index, at] : GetParam().expected) {
        const RectTransform& cell = root->GetChild(index)->rectTransform();
        EXPECT_EQ(cell.anchoredPosition, at) << "child " << index;
        EXPECT_EQ(cell.sizeDelta, grid->cellSize);
        EXPECT_EQ(cell.anchorMin, (Vector2{0, 1}));
    }
}

// LowerLeftCorner fills two rows, and child 0 lands in the lower row of that block, at -160, not
// at the grid's bottom. CentredRow is 210 wide and leaves 110, so it starts 55 in and its first
// centre is at 105.
INSTANTIATE_TEST_SUITE_P(
    Layouts, GridLayoutTest,
    ::testing::Values(GridCase{"FlexibleRows",
                               [](G&) {},
                               5,
                               {{0, {50, -50}}, {2, {270, -50}}, {3, {50, -160}}, {4, {160, -160}}}},
                      GridCase{"FixedColumns",
                               [](G& g) {
                                   g.constraint = G::Constraint::FixedColumnCount;
                                   // Three columns would fit, but the constraint holds the grid to
                                   // two, so child 4 starts a third row at y -270.
                                   g.constraintCount = 2;
                               },
                               5,
                               {{1, {160, -50}}, {2, {50, -160}}, {4, {50, -270}}}},
                      GridCase{"UpperRightCorner",
                               [](G& g) { g.startCorner = G::Corner::UpperRight; },
                               5,
                               {{0, {270, -50}}, {2, {50, -50}}, {3, {270, -160}}, {4, {160, -160}}}},
                      GridCase{"LowerLeftCorner",
                               [](G& g) { g.startCorner = G::Corner::LowerLeft; },
                               5,
                               {{0, {50, -160}}, {3, {50, -50}}}},
                      GridCase{"VerticalAxisWithFixedRows",
                               [](G& g) {
                                   // Cells run down before they run across: with two rows, child 2
                                   // opens the second column at x 160 and child 4 the third at
                                   // 270.
                                   g.startAxis = G::Axis::Vertical;
                                   g.constraint = G::Constraint::FixedRowCount;
                                   g.constraintCount = 2;
                               },
                               5,
                               {{0, {50, -50}}, {1, {50, -160}}, {2, {160, -50}}, {4, {270, -50}}}},
                      GridCase{"Padding",
                               [](G& g) {
                                   // The first value shifts the cells right and the third moves
                                   // them down: 20 + 50 = 70 and -(30 + 50) = -80.
                                   g.padding = {20, 0, 30, 0};
                               },
                               3,
                               {{0, {70, -80}}, {1, {180, -80}}}},
                      GridCase{"CentredBlock",
                               [](G& g) { g.childAlignment = G::Alignment::MiddleCenter; },
                               1,
                               {{0, {160, -160}}}},
                      GridCase{"CentredRow",
                               [](G& g) { g.childAlignment = G::Alignment::UpperCenter; },
                               2,
                               {{0, {105, -50}}, {1, {215, -50}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridTest, GridSkipsInactiveChildrenAndFollowsNewOnes) {
    GameObject* root = Box("Grid", nullptr, {0, 0}, {320, 320}, true);
    auto* grid = root->AddComponent<G>();
    Box("A", root, {0, 0}, {1, 1}, true);
    Box("B", root, {0, 0}, {1, 1}, true)->SetActive(false);
    GameObject* c = Box("C", root, {0, 0}, {1, 1}, true);
    Frame();
    // The hidden B takes no cell, so C is second, at x 150 without spacing.
    EXPECT_EQ(c->rectTransform().anchoredPosition, (Vector2{150, -50}));
    Box("D", root, {0, 0}, {1, 1}, true);
    GameObject* e = Box("E", root, {0, 0}, {1, 1}, true);
    Frame();
    // E is the fourth active child and three columns fit in 320, so it opens the second row.
    EXPECT_EQ(e->rectTransform().anchoredPosition, (Vector2{50, -150}));
    EXPECT_EQ(grid->preferredSize(), (Vector2{300, 200}));
}

TEST_F(GridTest, AFittedGridGrowsWithItsCells) {
    // The height starts at 0, so whatever height is found later comes from the fitter.
    GameObject* root = Box("Content", nullptr, {0, 0}, {320, 0}, true);
    auto* grid = root->AddComponent<G>();
    grid->spacing = {10, 10};
    grid->padding = {0, 0, 5, 5};
    auto* fitter = root->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 7; ++i) {
        Box("Cell", root, {0, 0}, {1, 1}, true);
    }
    // The size is read with no frame in between, so the rebuild must also bring the fitted height
    // up to date.
    grid->Rebuild();
    // Three rows of three columns: 3 × 100 + 2 × 10 + 10 of padding.
    EXPECT_FLOAT_EQ(root->rectTransform().rect().height, 330);
    // Only the vertical fit is set, so the width stays as given, although three columns need just
    // 320 with their gaps.
    EXPECT_FLOAT_EQ(root->rectTransform().rect().width, 320);
}

}  // namespace
