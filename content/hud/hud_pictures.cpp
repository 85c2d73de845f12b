#include "content/hud/hud_pictures.h"

#include "content/hud/hud_shapes.h"

#include <algorithm>

namespace content {
namespace {

using engine::Color;
using engine::Texture;
using engine::TextureHandle;
using engine::Vec2;
using namespace shapes;

constexpr Color kFace{0.94f, 0.94f, 0.94f, 1};
constexpr Color kGloss{1, 1, 1, 1};
constexpr Color kRim{0.62f, 0.62f, 0.62f, 1};
constexpr Color kOutline{0.13f, 0.11f, 0.28f, 1};

TextureHandle raisedDisc() {
    return Texture::smoothFromFunction(128, 128, [](float u, float v) {
        const Vec2 p{u, v};
        if (disc(p, {0.5f, 0.5f}, 0.5f) > 0) {
            return Color::clear();
        }
        if (disc(p, {0.5f, 0.53f}, 0.455f) > 0) {
            return kRim;
        }
        // A soft highlight across the top of the face.
        return disc(p, {0.5f, 0.62f}, 0.3f) <= 0 && v > 0.68f ? kGloss : kFace;
    });
}

TextureHandle raisedPill() {
    constexpr int width = 288, height = 96;
    constexpr float aspect = static_cast<float>(height) / width;
    return Texture::smoothFromFunction(width, height, [](float u, float v) {
        const Vec2 p{u, v * aspect};
        const float half = aspect / 2;
        if (roundedBox(p, {0.5f, half}, {0.5f, half}, half) > 0) {
            return Color::clear();
        }
        if (roundedBox(p, {0.5f, half + aspect * 0.05f}, {0.5f - aspect * 0.07f, half * 0.84f},
                       half * 0.84f) > 0) {
            return kRim;
        }
        return v > 0.72f ? kGloss : kFace;
    });
}

TextureHandle downArrow() {
    return Texture::smoothFromFunction(80, 100, [](float u, float v) {
        const Vec2 p{u, v * 1.25f};
        const float inner = unite(capsule(p, {0.5f, 0.62f}, {0.5f, 1.1f}, 0.11f),
                                  triangle(p, {0.18f, 0.68f}, {0.82f, 0.68f}, {0.5f, 0.2f}));
        if (inner <= 0) {
            return Color::white();
        }
        const float outer = unite(capsule(p, {0.5f, 0.6f}, {0.5f, 1.14f}, 0.17f),
                                  triangle(p, {0.04f, 0.73f}, {0.96f, 0.73f}, {0.5f, 0.06f}));
        return outer <= 0 ? kOutline : Color::clear();
    });
}

TextureHandle coin() {
    return Texture::smoothFromFunction(96, 96, [](float u, float v) {
        const Vec2 p{u, v};
        if (disc(p, {0.5f, 0.5f}, 0.48f) > 0) {
            return Color::clear();
        }
        if (disc(p, {0.5f, 0.5f}, 0.38f) > 0) {
            return Color::hex(0xE09A00);
        }
        if (ring(p, {0.5f, 0.5f}, 0.27f, 0.035f) <= 0) {
            return Color::hex(0xFFE680);
        }
        return Color::hex(0xFFC81E);
    });
}

float speaker(Vec2 p) {
    const float box = roundedBox(p, {0.27f, 0.5f}, {0.09f, 0.12f}, 0.02f);
    const float cone = unite(triangle(p, {0.3f, 0.38f}, {0.3f, 0.62f}, {0.55f, 0.82f}),
                             triangle(p, {0.3f, 0.38f}, {0.55f, 0.82f}, {0.55f, 0.18f}));
    return unite(box, cone);
}

TextureHandle soundIcon(bool on) {
    return Texture::fromCoverage(96, 96, Color::white(), [on](float u, float v) {
        const Vec2 p{u, v};
        float d = speaker(p);
        if (on) {
            for (float radius : {0.16f, 0.28f}) {
                const float arc = std::max(ring(p, {0.55f, 0.5f}, radius, 0.035f), 0.6f - u);
                d = unite(d, std::max(arc, std::abs(v - 0.5f) - 0.24f));
            }
        } else {
            d = unite(d, capsule(p, {0.66f, 0.38f}, {0.88f, 0.62f}, 0.04f));
            d = unite(d, capsule(p, {0.66f, 0.62f}, {0.88f, 0.38f}, 0.04f));
        }
        return inside(d);
    });
}

TextureHandle vibrationIcon(bool on) {
    return Texture::fromCoverage(96, 96, Color::white(), [on](float u, float v) {
        const Vec2 p{u, v};
        float d = cut(roundedBox(p, {0.5f, 0.5f}, {0.15f, 0.27f}, 0.05f),
                      roundedBox(p, {0.5f, 0.53f}, {0.1f, 0.18f}, 0.02f));
        if (on) {
            for (float side : {-1.0f, 1.0f}) {
                const float x = 0.5f + side * 0.25f;
                const float far = 0.5f + side * 0.31f;
                d = unite(d, capsule(p, {x, 0.32f}, {far, 0.41f}, 0.03f));
                d = unite(d, capsule(p, {far, 0.41f}, {x, 0.5f}, 0.03f));
                d = unite(d, capsule(p, {x, 0.5f}, {far, 0.59f}, 0.03f));
                d = unite(d, capsule(p, {far, 0.59f}, {x, 0.68f}, 0.03f));
            }
        } else {
            d = cut(d, capsule(p, {0.2f, 0.2f}, {0.8f, 0.8f}, 0.08f));
            d = unite(d, capsule(p, {0.2f, 0.2f}, {0.8f, 0.8f}, 0.04f));
        }
        return inside(d);
    });
}

TextureHandle retryIcon() {
    return Texture::fromCoverage(96, 96, Color::white(), [](float u, float v) {
        const Vec2 p{u, v};
        float d = ring(p, {0.5f, 0.48f}, 0.28f, 0.065f);
        d = cut(d, u > 0.5f && v > 0.5f ? -1.0f : 1.0f); // the gap the arrow points across
        d = unite(d, triangle(p, {0.5f, 0.93f}, {0.5f, 0.59f}, {0.7f, 0.76f}));
        return inside(d);
    });
}

TextureHandle playIcon() {
    return Texture::fromCoverage(96, 96, Color::white(), [](float u, float v) {
        return inside(triangle({u, v}, {0.3f, 0.18f}, {0.3f, 0.82f}, {0.84f, 0.5f}));
    });
}

TextureHandle fogGradient() {
    return Texture::smoothFromFunction(4, 128, [](float, float v) {
        const float t = std::clamp(v, 0.0f, 1.0f);
        return Color{1, 1, 1, t * t * (3 - 2 * t) * 0.75f};
    });
}

} // namespace

const HudPictures& hudPictures() {
    static const HudPictures pictures = [] {
        HudPictures made;
        made.buttonDisc = raisedDisc();
        made.buttonPill = raisedPill();
        // Stretched pictures keep round ends only near their own proportions, so each backing
        // has its own.
        made.card = Texture::roundedRect(256, 192, 28, Color::white());
        made.captionBar = Texture::roundedRect(256, 32, 16, Color::white());
        made.counterBar = Texture::roundedRect(96, 36, 18, Color::white());
        made.ring = Texture::ring(128, 0.86f, Color::white());
        made.glow = Texture::ring(128, 0.74f, Color::white());
        made.pointer = downArrow();
        made.coin = coin();
        made.soundOn = soundIcon(true);
        made.soundOff = soundIcon(false);
        made.vibrationOn = vibrationIcon(true);
        made.vibrationOff = vibrationIcon(false);
        made.retry = retryIcon();
        made.play = playIcon();
        made.track = Texture::roundedRect(384, 32, 16, Color::white());
        made.badge = Texture::circle(96, Color::white());
        made.fog = fogGradient();
        made.confettiStar = Texture::star(64, 5, 0.45f, Color::white());
        made.confettiStrip = Texture::roundedRect(32, 64, 8, Color::white());
        for (int mode = 1; mode <= kModeButtonCount; ++mode) {
            made.modeIcons[static_cast<size_t>(mode - 1)] = drawModeIcon(mode, 96);
        }
        return made;
    }();
    return pictures;
}

} // namespace content
