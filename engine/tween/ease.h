#pragma once
// Easing curves for tweens: each maps the linear progress t of a tween (0 at its start, 1 at its
// end) to the fraction of the way from the start value to the end value. Every curve gives
// exactly 0 at t = 0 and exactly 1 at t = 1; back and elastic curves overshoot in between.

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
};

// The eased fraction for progress t; t outside 0..1 is clamped.
float easeValue(Ease ease, float t);

} // namespace engine
