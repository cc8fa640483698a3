#pragma once

// Speed curves of a tween: each maps the elapsed fraction of a tween (0 to 1) to the fraction
// of the way from the start value to the end value. Every curve gives 0 at 0 and 1 at 1.
enum class Ease { Linear, InSine, OutSine, InOutSine, OutQuad, InCubic, OutCubic, OutBack };

// The curve's value at `t`; `t` is clamped to [0, 1].
float EaseValue(Ease ease, float t);
