#pragma once

// A component whose object's rectangle clips the drawing of its children (scroll view masks).
// A rotated rectangle clips to its upright bounds.
class ClipArea {
public:
    virtual ~ClipArea() = default;
    virtual bool clipsChildren() const = 0;
};
