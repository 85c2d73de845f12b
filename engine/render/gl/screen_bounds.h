#pragma once
// Where a world box lands on screen, as a scissor rectangle. A pass that can only change pixels
// inside a box (a projected shadow or decal) is clipped to it, so the rasteriser shades only
// those pixels instead of whole receivers.
//
//   const ScreenBounds on = screenBounds(view.viewProjection, boxMin, boxMax, viewport);
//   if (!on.visible) { ...skip the pass... }
//   glScissor(on.rect.x, on.rect.y, on.rect.width, on.rect.height);

#include "engine/core/math.h"
#include "engine/platform/draw_area.h"

#include <glm/glm.hpp>

namespace engine::gl {

using platform::PixelRect;

struct ScreenBounds {
    bool visible = false; // false when the box is wholly outside the viewport
    PixelRect rect;       // within the viewport; the whole viewport when a corner is behind the eye
};

// The pixels of `viewport` that the box from `boxMin` to `boxMax` may cover, a pixel wider on
// each side than its projected corners so that no edge pixel is cut.
ScreenBounds screenBounds(const glm::mat4& viewProjection, Vec3 boxMin, Vec3 boxMax, PixelRect viewport);

} // namespace engine::gl
