/*
 * Fits a fixed shape into a window with bars beside it, then maps that area two ways: window
 * points to its own coordinates, and its edges to framebuffer pixels counted from the bottom.
 */
#include "engine/platform/draw_area.h"

#include <cmath>

namespace engine::platform {

bool DrawArea::contains(Vec2 windowPoint) const {
    // Left and top edges are inside, right and bottom edges are not.
    return windowPoint.x >= static_cast<float>(x) && windowPoint.y >= static_cast<float>(y) &&
           windowPoint.x < static_cast<float>(x + size.width) &&
           windowPoint.y < static_cast<float>(y + size.height);
}

// Nothing is clamped, so a point in the left or top bar comes out negative.
Vec2 DrawArea::toLocal(Vec2 windowPoint) const {
    return {windowPoint.x - static_cast<float>(x), windowPoint.y - static_cast<float>(y)};
}

DrawArea fitShape(PixelSize window, PixelSize shape) {
    if (window.width <= 0 || window.height <= 0 || shape.width <= 0 || shape.height <= 0) {
        return DrawArea::whole(window);
    }
    // Compared as whole numbers so that a window of exactly the shape's proportions gets no bars.
    const long long wide = static_cast<long long>(window.width) * shape.height;
    const long long tall = static_cast<long long>(window.height) * shape.width;
    DrawArea area = DrawArea::whole(window);
    if (wide > tall) {
        // Wider than the shape: bars left and right.
        area.size.width = static_cast<int>(tall / shape.height);
        // Both divisions round down: 540 × 960 in 1920 × 1080 gives width 583200 / 960 = 607 and x
        // = 656, leaving 657 on the right.
        area.x = (window.width - area.size.width) / 2;
    } else if (tall > wide) {
        area.size.height = static_cast<int>(wide / shape.width);
        area.y = (window.height - area.size.height) / 2;
    }
    return area;
}

PixelRect framebufferRect(const DrawArea& area, PixelSize window, PixelSize drawable) {
    // Keeps the divisions below from dividing by zero.
    if (window.width <= 0 || window.height <= 0) {
        return {0, 0, drawable.width, drawable.height};
    }
    const double sx = static_cast<double>(drawable.width) / window.width;
    const double sy = static_cast<double>(drawable.height) / window.height;
    const auto scaled = [](double value) { return static_cast<int>(std::lround(value)); };
    PixelRect rect;
    rect.x = scaled(area.x * sx);
    // Edges are rounded, not the width, so touching areas still meet: at scale 1.5, x 1 and width
    // 1 give edges 2 and 3.
    rect.width = scaled((area.x + area.size.width) * sx) - rect.x;
    // GL counts rows from the bottom.
    const int top = scaled(area.y * sy);
    const int bottom = scaled((area.y + area.size.height) * sy);
    rect.y = drawable.height - bottom;
    rect.height = bottom - top;
    return rect;
}

} // namespace engine::platform
