/*
 * Projects the eight corners of a box, takes the smallest rectangle around them and clips it to
 * the viewport. Depth is not tested, so a box beyond the far plane can still count as visible.
 */
#include "engine/render/gl/screen_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::gl {

ScreenBounds screenBounds(const glm::mat4& viewProjection, Vec3 boxMin, Vec3 boxMax, PixelRect viewport) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    float left = kInfinity, bottom = kInfinity, right = -kInfinity, top = -kInfinity;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick min or max per axis: i = 5 gives max x, min y, max z.
        const glm::vec4 corner{(i & 1) != 0 ? boxMax.x : boxMin.x, (i & 2) != 0 ? boxMax.y : boxMin.y,
                               (i & 4) != 0 ? boxMax.z : boxMin.z, 1.0f};
        const glm::vec4 clip = viewProjection * corner;
        // Written as a negated test so that a NaN w also ends up here.
        if (!(clip.w > 1e-6f)) {
            // A corner at or behind the eye projects nowhere sensible: keep the whole viewport.
            return {true, viewport};
        }
        const float x = clip.x / clip.w;
        const float y = clip.y / clip.w;
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    // Maps -1..1 onto the viewport: 0.5 with origin 0 and size 800 gives 600. Doubles hold far-off
    // corners until clipping makes them fit an int.
    const auto toPixels = [](float ndc, int origin, int size) {
        return static_cast<double>(origin) + (static_cast<double>(ndc) * 0.5 + 0.5) * size;
    };
    const double x0 = std::floor(toPixels(left, viewport.x, viewport.width)) - 1;
    const double x1 = std::ceil(toPixels(right, viewport.x, viewport.width)) + 1;
    const double y0 = std::floor(toPixels(bottom, viewport.y, viewport.height)) - 1;
    const double y1 = std::ceil(toPixels(top, viewport.y, viewport.height)) + 1;
    const double clippedX0 = std::max(x0, static_cast<double>(viewport.x));
    const double clippedY0 = std::max(y0, static_cast<double>(viewport.y));
    const double clippedX1 = std::min(x1, static_cast<double>(viewport.x) + viewport.width);
    const double clippedY1 = std::min(y1, static_cast<double>(viewport.y) + viewport.height);
    // No overlap is left, which is also the result for a viewport without area.
    if (!(clippedX1 > clippedX0 && clippedY1 > clippedY0)) {
        return {};
    }
    return {true,
            {static_cast<int>(clippedX0), static_cast<int>(clippedY0),
             static_cast<int>(clippedX1 - clippedX0), static_cast<int>(clippedY1 - clippedY0)}};
}

} // namespace engine::gl
