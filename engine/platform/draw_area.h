#pragma once
// The part of the window a frame is drawn into: the whole window, or the largest centred
// rectangle of a fixed shape with bars beside it (a portrait game on a landscape screen).
//
//   const DrawArea area = fitShape(window.windowSize(), {540, 960});
//   renderer.render(engine, framebufferRect(area, window.windowSize(), window.drawableSize()), area.size);
//   ui.setScreenSize({area.size.width, area.size.height});   // and pointers go in as area.toLocal(p)
//
// The UI is laid out for the area alone, so the renderer's viewport and the pointer positions
// the UI sees must both come from the same area.

#include "engine/core/math.h"
#include "engine/platform/pixel_size.h"

namespace engine::platform {

struct DrawArea {
    // The top-left corner, in window units from the window's top-left corner (y down).
    int x = 0;
    int y = 0;
    PixelSize size; // window units

    static DrawArea whole(PixelSize window) { return {0, 0, window}; }

    bool contains(Vec2 windowPoint) const;
    // A window position as the area's own (0, 0 at its top-left corner).
    Vec2 toLocal(Vec2 windowPoint) const;
};

// A rectangle of framebuffer pixels from the bottom-left corner, as GL's viewport takes it.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest area of the shape's proportions centred in the window; the whole window when it
// has them already (or when either size is empty).
DrawArea fitShape(PixelSize window, PixelSize shape);

// The area in framebuffer pixels of a window `window` units large whose framebuffer is
// `drawable` pixels (larger on HiDPI screens).
PixelRect framebufferRect(const DrawArea& area, PixelSize window, PixelSize drawable);

} // namespace engine::platform
