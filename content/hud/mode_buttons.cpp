/*
 * Supplies the look and icon of each mode's button and checks that a controller declares the
 * parameters the buttons rely on. Each icon is a function of a point in the unit square that
 * returns 1 where the picture is covered and 0 elsewhere; the picture is built by sampling it.
 * Modes count from 1 and the tables from 0, so both lookups check the range before subtracting
 * one.
 */
#include "content/hud/mode_buttons.h"

#include "content/hud/hud_shapes.h"
#include "engine/core/log.h"

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace content {
namespace {

using engine::Vec2;
using namespace shapes;

// Indexed by mode - 1, so the order must match kShapes in drawModeIcon. A row left out would still
// compile and leave null strings at the end.
const std::array<ModeButtonLook, kModeButtonCount> kLooks{{
    {"Skateboard", "SKATE", engine::Color::hex(0xFF8A1F)},
    {"Swimming", "SWIM", engine::Color::hex(0x1E9BFF)},
    {"WallClimbing", "CLIMB", engine::Color::hex(0xA05CFF)},
    {"Crawling", "CRAWL", engine::Color::hex(0x2DCB5A)},
    {"HurdleJump", "JUMP", engine::Color::hex(0xFF3D7F)},
}};

// A board with raised ends on two wheels.
float skateboard(float u, float v) {
    const Vec2 p{u, v};
    float d = capsule(p, {0.18f, 0.52f}, {0.82f, 0.52f}, 0.065f);
    d = unite(d, capsule(p, {0.18f, 0.52f}, {0.07f, 0.64f}, 0.055f));
    d = unite(d, capsule(p, {0.82f, 0.52f}, {0.93f, 0.64f}, 0.055f));
    // The wheels reach up to 0.405 and the deck's underside is at 0.455, which leaves a visible
    // gap between them.
    d = unite(d, disc(p, {0.3f, 0.32f}, 0.085f));
    d = unite(d, disc(p, {0.7f, 0.32f}, 0.085f));
    return inside(d);
}

// Three rows of waves.
float swimming(float u, float v) {
    if (u < 0.1f || u > 0.9f) {
        return 0;
    }
    for (float row : {0.28f, 0.5f, 0.72f}) {
        // The sine makes two full cycles over the unit width. All rows shift together, so the
        // clear space between neighbours stays 0.12 high: 0.22 between rows less a stroke of 0.1.
        const float wave = row + 0.055f * std::sin(u * 4 * std::numbers::pi_v<float>);
        if (std::abs(v - wave) < 0.05f) {
            return 1;
        }
    }
    return 0;
}

// A brick wall: four courses, every other one shifted by half a brick.
float wallClimbing(float u, float v) {
    constexpr float left = 0.12f, right = 0.88f, bottom = 0.14f, top = 0.86f;
    if (u < left || u > right || v < bottom || v > top) {
        return 0;
    }
    constexpr float course = (top - bottom) / 4;
    constexpr float mortar = 0.035f;
    const float y = v - bottom;
    const int row = static_cast<int>(y / course);
    // Mortar is the lowest strip of each course. At v == top the row comes out as 4 with nothing
    // left over, so that edge counts as mortar too.
    if (y - static_cast<float>(row) * course < mortar) {
        return 0;
    }
    constexpr float brick = (right - left) / 3;
    const float x = u - left + (row % 2 == 1 ? brick / 2 : 0);
    // The remainder of x within one brick, about 0.253 wide. At u = 0.25 an even row has x = 0.13,
    // inside a brick; an odd row has x = 0.257, which leaves 0.003 and falls in the mortar.
    const float inBrick = x - std::floor(x / brick) * brick;
    return inBrick < mortar ? 0.0f : 1.0f;
}

// Two strands of barbed wire with crossed barbs.
float crawling(float u, float v) {
    const Vec2 p{u, v};
    // Starts outside every shape, so the first unite takes over as soon as a stroke covers the
    // point.
    float d = 1;
    for (float row : {0.36f, 0.66f}) {
        d = unite(d, capsule(p, {0.08f, row}, {0.92f, row}, 0.03f));
        for (float x : {0.28f, 0.5f, 0.72f}) {
            d = unite(d, capsule(p, {x - 0.07f, row - 0.08f}, {x + 0.07f, row + 0.08f}, 0.028f));
            d = unite(d, capsule(p, {x - 0.07f, row + 0.08f}, {x + 0.07f, row - 0.08f}, 0.028f));
        }
    }
    return inside(d);
}

// A hurdle with the arc of a jump over it.
float hurdleJump(float u, float v) {
    const Vec2 p{u, v};
    float d = capsule(p, {0.26f, 0.12f}, {0.26f, 0.44f}, 0.04f);
    d = unite(d, capsule(p, {0.74f, 0.12f}, {0.74f, 0.44f}, 0.04f));
    d = unite(d, roundedBox(p, {0.5f, 0.44f}, {0.32f, 0.05f}, 0.03f));
    d = unite(d, capsule(p, {0.16f, 0.12f}, {0.36f, 0.12f}, 0.03f));
    d = unite(d, capsule(p, {0.64f, 0.12f}, {0.84f, 0.12f}, 0.03f));
    // max intersects the ring with the half plane v >= 0.62, keeping only the top of the circle as
    // the arc.
    d = unite(d, std::max(ring(p, {0.5f, 0.5f}, 0.34f, 0.035f), 0.62f - v));
    // The arrowhead, pointing down where the arc ends on the right. triangle gives only -1 or 1,
    // which is enough because inside looks only at the sign.
    d = unite(d, triangle(p, {0.71f, 0.66f}, {0.91f, 0.66f}, {0.84f, 0.52f}));
    return inside(d);
}

} // namespace

// The reference points into a static table, so it stays valid for callers to keep, even for a mode
// out of range.
const ModeButtonLook& modeButtonLook(int mode) {
    if (mode < 1 || mode > kModeButtonCount) {
        engine::logError("Mode {} has no mode button", mode);
        return kLooks[0];
    }
    return kLooks[static_cast<size_t>(mode - 1)];
}

engine::PictureHandle drawModeIcon(int mode, int size) {
    static const std::array<float (*)(float, float), kModeButtonCount> kShapes{
        skateboard, swimming, wallClimbing, crawling, hurdleJump};
    if (mode < 1 || mode > kModeButtonCount) {
        engine::logError("Mode {} has no mode button icon", mode);
        return {};
    }
    return engine::Picture::fromCoverage(size, size, engine::Color::white(),
                                         kShapes[static_cast<size_t>(mode - 1)]);
}

std::string modeButtonControllerProblem(const engine::ControllerData& data) {
    for (const char* name : kModeButtonParameters) {
        const int index = data.findParameter(name);
        // The index test must come first, since a negative index can't be used to read the type. A
        // missing parameter and one of another type give the same message.
        if (index < 0 ||
            data.parameters[static_cast<size_t>(index)].type != engine::AnimationParameterType::Bool) {
            return data.source + ": parameters: needs the bool \"" + name + "\" that the mode buttons use";
        }
    }
    return {};
}

} // namespace content
