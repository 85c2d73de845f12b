#include "content/course/water_ripples.h"

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

#include <cmath>
#include <numbers>

namespace content {

engine::Vec2 WaterRipples::offsetAt(double gameTime) const {
    constexpr double kTau = 2 * std::numbers::pi;
    // Whole tiles are dropped so the offset keeps its precision in a long run.
    const double along = std::fmod(gameTime * flow, 1.0);
    const double across = sway * std::sin(kTau * gameTime / swayPeriod);
    return {static_cast<float>(across), static_cast<float>(along)};
}

void WaterRipples::onFrame() {
    auto* renderer = getComponent<engine::MeshRenderer>();
    if (renderer == nullptr || !renderer->sharedMaterial()) {
        return;
    }
    renderer->sharedMaterial()->setTextureOffset(engine::kMainTextureProperty,
                                                 offsetAt(engine().time().gameTime));
}

engine::TextureHandle rippleTexture() {
    constexpr int kSize = 64;
    static const engine::TextureHandle texture = engine::Texture::madeOnFirstUse(kSize, kSize, [] {
        return engine::Texture::fromFunction(kSize, kSize, [](float u, float v) {
            constexpr float kTau = 2 * std::numbers::pi_v<float>;
            // Two crossing wave trains, each a whole number of waves across the tile so it repeats.
            const float a = std::sin(kTau * (2 * v + 0.25f * std::sin(kTau * u)));
            const float b = std::sin(kTau * (3 * v - u + 0.2f * std::sin(kTau * 2 * u)));
            const float crest = std::pow(std::max(0.0f, (a + b) * 0.5f), 3.0f);
            const float light = 0.86f + 0.14f * crest;
            return engine::Color{light, light, light, 1};
        });
    });
    return texture;
}

} // namespace content
