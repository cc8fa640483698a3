#pragma once

#include "platform/engine/Vector.h"

class RectTransform;

// Shows Euler angles on a flat UI object: Z turns it in the picture; X and Y turn it out of the
// picture, which the flat canvas shows as the object narrowing (cos of the angle) against its
// base scale, as an orthographic camera would.
void ApplyEulerAngles(RectTransform& rect, Vector3 angles, Vector3 baseScale);
