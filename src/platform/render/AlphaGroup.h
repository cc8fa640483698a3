#pragma once

// A component that fades its object and everything under it (the UI toolkit's canvas group).
// The draw walk multiplies the alphas of the groups on an object and above it.
class AlphaGroup {
public:
    virtual ~AlphaGroup() = default;
    virtual float groupAlpha() const = 0;
    // When true, the groups above this one do not apply to this object and its children.
    virtual bool ignoreParentGroups() const { return false; }
};
