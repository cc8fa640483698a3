#pragma once

#include <vector>

#include "platform/engine/Vector.h"

// The offsets a shake passes through: `vibrato` turns a second, each turn heading roughly back
// the way the last one came (up to `randomness` degrees off), shrinking to nothing over the
// shake when it fades out. It starts and ends at zero offset.
class ShakePath {
public:
    ShakePath(float duration, float strength, int vibrato, float randomness, bool fadeOut);

    // Offset at `progress` (0 to 1) through the shake.
    Vector2 Sample(float progress) const;

private:
    std::vector<Vector2> m_points;  // evenly spaced in time; the first and last are zero
};
