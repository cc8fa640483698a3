#pragma once

// A screen part that can fill itself with sample content, so its look can be reviewed on its own
// (sparkduel --show).
class IShowcase {
public:
    virtual ~IShowcase() = default;
    virtual void Showcase() = 0;
};
