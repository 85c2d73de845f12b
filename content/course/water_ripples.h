#pragma once
// Makes a water surface move: scrolls the ripple picture of the surface's material along the
// course and sways it a little sideways, on game time, so the water stands still while a
// tutorial stops the game. Every basin of a course shares the one water material; the offset
// depends on the game time alone, so each surface that sets it in a frame sets the same value.
//
//   surface.addComponent<content::WaterRipples>(); // on an object with a MeshRenderer

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/texture.h"

namespace content {

class WaterRipples : public engine::ComponentOf<WaterRipples> {
  public:
    float flow = 0.12f;      // ripple tiles a second, towards the runners coming in
    float sway = 0.03f;      // sideways, in tiles
    float swayPeriod = 4.5f; // seconds

    // The offset of the ripple picture at a game time.
    engine::Vec2 offsetAt(double gameTime) const;

    void onFrame() override;
};

// A tiling picture of soft light ripples on white, for the water's material to multiply.
engine::TextureHandle rippleTexture();

} // namespace content
