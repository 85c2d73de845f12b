#pragma once
// Small signed-distance helpers for drawing the HUD's pictures as coverage functions of the unit
// square (u right, v up, both 0..1). Distances are negative inside a shape; `inside` turns one
// into the 0/1 coverage that Texture::fromCoverage smooths by sampling.

#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace content::shapes {

inline float inside(float distance) {
    return distance <= 0 ? 1.0f : 0.0f;
}

inline float disc(engine::Vec2 p, engine::Vec2 centre, float radius) {
    return (p - centre).length() - radius;
}

// A ring between radius - halfWidth and radius + halfWidth.
inline float ring(engine::Vec2 p, engine::Vec2 centre, float radius, float halfWidth) {
    return std::abs((p - centre).length() - radius) - halfWidth;
}

// A box with rounded corners: centre, half extents and corner radius.
inline float roundedBox(engine::Vec2 p, engine::Vec2 centre, engine::Vec2 half, float radius) {
    const float qx = std::abs(p.x - centre.x) - half.x + radius;
    const float qy = std::abs(p.y - centre.y) - half.y + radius;
    const float outside =
        std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A stroke of the given half width along the segment a-b, with round ends.
inline float capsule(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b, float halfWidth) {
    const engine::Vec2 ab = b - a;
    const engine::Vec2 ap = p - a;
    const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
    const float t =
        lengthSquared > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return (ap - ab * t).length() - halfWidth;
}

// Inside the triangle a-b-c (either winding): -1, else +1. Edges are sharp; the picture's
// sampling smooths them.
inline float triangle(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b, engine::Vec2 c) {
    auto side = [](engine::Vec2 from, engine::Vec2 to, engine::Vec2 point) {
        return (to.x - from.x) * (point.y - from.y) - (to.y - from.y) * (point.x - from.x);
    };
    const float s1 = side(a, b, p);
    const float s2 = side(b, c, p);
    const float s3 = side(c, a, p);
    const bool negative = s1 < 0 || s2 < 0 || s3 < 0;
    const bool positive = s1 > 0 || s2 > 0 || s3 > 0;
    return negative && positive ? 1.0f : -1.0f;
}

// Union and cut of shapes given as distances.
inline float unite(float a, float b) {
    return std::min(a, b);
}
inline float cut(float shape, float hole) {
    return std::max(shape, -hole);
}

} // namespace content::shapes
