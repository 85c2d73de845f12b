/*
 * Generates the splash artwork and sets out the splash objects over a basin. SplashLook::make
 * gathers three computed shape textures, a new clear decal material and a particle template that
 * is found or created in the engine. placeSplashes hands that look to four objects in a checkered
 * pattern, filling in each Splash before adding its SplashOnEntry. From then on the trigger box
 * drives the object: the first PlayerController to enter starts the Splash, and Done blocks later
 * entries.
 */
#include "content/course/course_splashes.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/decal_projector.h"
#include "engine/render/particle_system.h"
#include "game/racer/player_controller.h"

#include <array>
#include <cmath>
#include <string>

namespace content {
namespace {

using engine::Color;

constexpr float kLaneWidth = CourseMeasures::laneWidth;

constexpr int kShapeSize = 64;

// A soft-edged blob whose rim bulges `lobes` times: the splash shapes.
engine::TextureHandle splashShape(int lobes, float depth) {
    return engine::Texture::fromFunction(kShapeSize, kShapeSize, [lobes, depth](float u, float v) {
        const float x = u - 0.5f;
        const float y = v - 0.5f;
        const float r = std::hypot(x, y) * 2;
        // Here r is 0 at the centre and 1 at the middle of a texture edge. With depth 0.18 the rim
        // runs from 0.60 to 0.96, so the bulges stay inside the picture; a depth above 0.22 would
        // be cut off at the edges.
        const float rim = 0.78f + depth * std::cos(static_cast<float>(lobes) * std::atan2(y, x));
        // Alpha is full from 0.125 inside the rim inwards and falls to zero at the rim.
        const float alpha = std::clamp((rim - r) * 8, 0.0f, 1.0f);
        return Color(1, 1, 1, alpha * (0.55f + 0.45f * r));
    });
}

engine::SceneObject& burstTemplate(engine::Engine& engine) {
    // The first live template in the folder is taken as the burst, whatever its name, so no other
    // kind of template may be kept there.
    for (const engine::Ref<engine::SceneObject>& existing : engine.loadTemplates(kSplashTemplateFolder)) {
        if (existing) {
            return *existing;
        }
    }
    engine::SceneObject& burst = engine.createTemplate(kSplashTemplateFolder, "SplashBurst");
    auto setUp = [](engine::ParticleSystem& system, int count, engine::FloatRange size) {
        system.main.loop = false;
        system.main.duration = 1;
        system.main.startLifetime = {0.5f, 0.9f};
        system.main.startSpeed = {2.5f, 5.5f};
        system.main.startSize = size;
        system.main.gravityModifier = 1;
        system.main.simulationSpace = engine::SimulationSpace::World;
        system.main.stopAction = engine::StopAction::Destroy;
        // No steady stream: the whole count leaves at time 0, and the longest lifetime, 0.9, ends
        // within the duration of 1.
        system.emission.rateOverTime = 0;
        system.emission.bursts = {{0.0f, count}};
        system.shape.shape = engine::EmitShape::Hemisphere;
        system.shape.radius = 0.6f;
        system.overLifetime.endAlphaMultiplier = 0;
    };
    setUp(burst.addComponent<engine::ParticleSystem>(), 36, {0.18f, 0.35f});
    setUp(engine.createObject("Drops", &burst).addComponent<engine::ParticleSystem>(), 10, {0.4f, 0.6f});
    return burst;
}

// The shapes never change, so every build of the courses (each load of a scene) shares one set,
// painted when first drawn.
const std::vector<engine::TextureHandle>& splashShapes() {
    static const std::vector<engine::TextureHandle> shapes = [] {
        struct Shape {
            int lobes;
            float depth;
        };
        std::vector<engine::TextureHandle> made;
        for (const Shape shape : {Shape{5, 0.12f}, Shape{7, 0.18f}, Shape{3, 0.08f}}) {
            // The shape is captured by value because the painting runs on first use, long after
            // this loop variable is gone.
            made.push_back(engine::Texture::madeOnFirstUse(
                kShapeSize, kShapeSize, [shape] { return splashShape(shape.lobes, shape.depth); }));
        }
        return made;
    }();
    return shapes;
}

// The colours splashes take in turn.
constexpr std::array<unsigned, 4> kSplashColors{0xFFFFFF, 0xB8F1FF, 0x7FE0FF, 0xE0FBFF};

} // namespace

SplashLook SplashLook::make(engine::Engine& engine) {
    SplashLook look;
    look.shapes = splashShapes();
    look.decal = engine::Material::make("Decal");
    look.decal->name = "Splash";
    look.decal->setTexture(engine::kDecalTextureProperty, look.shapes.front());
    look.decal->setColor(Color::clear()); // nothing shows until a splash is set up
    look.burst = burstTemplate(engine);
    return look;
}

void SplashOnEntry::onTriggerEnter(engine::Collider& other) {
    // A collider without a PlayerController on its own object leaves Done false, so it does not
    // use up the splash.
    if (Done || other.sceneObject().getComponent<PlayerController>() == nullptr) {
        return;
    }
    Done = true;
    if (Splash* splash = getComponent<Splash>()) {
        splash->GetStart();
    }
}

void placeSplashes(engine::Engine& engine, engine::SceneObject& parent, float originZ, ZRange range,
                   float surfaceY, const SplashLook& look) {
    // One splash a lane, a third and two thirds of the way across the water, lanes alternating.
    int n = 0;
    for (float along : {0.3f, 0.65f}) {
        for (int lane = 0; lane < 4; ++lane) {
            // n also counts the skipped places, so n / 4 is the row: 0 for the first, 1 for the
            // second. Row 0 fills lanes 0 and 2 as "Splash 1" and "Splash 3"; row 1 fills lanes 1
            // and 3 as "Splash 6" and "Splash 8".
            if ((lane + n / 4) % 2 != 0) {
                ++n;
                continue;
            }
            const float x = (static_cast<float>(lane) - 1.5f) * kLaneWidth;
            const float z = range.begin + range.length() * along;
            engine::SceneObject& object = engine.createObject("Splash " + std::to_string(++n), &parent);
            object.transform().setLocalPosition({x, surfaceY + 0.6f, z - originZ});
            // The turn also applies to the trigger box below: its local z becomes the vertical and
            // its local y runs along the course. Under an unrotated, unscaled parent the box
            // reaches from 0.35 below the surface to 1.15 above it.
            object.transform().setLocalEulerAngles({90, 0, 0}); // projects straight down
            auto& projector = object.addComponent<engine::DecalProjector>();
            projector.setMaterial(look.decal);
            projector.farClip = 1.2f; // onto the surface, not the basin floor below it
            auto& splash = object.addComponent<Splash>();
            splash.Effect = projector;
            // The numbers 1, 3, 6 and 8 give colour indices 1, 3, 2 and 0, so the four splashes of
            // a basin all differ.
            splash.MainColor =
                Color::hex(kSplashColors[static_cast<size_t>(n) % kSplashColors.size()], 0.85f);
            splash.m_Texture = look.shapes;
            splash.Particle = look.burst;
            // A box over the lane at the water, from the surface up to a swimmer's head.
            object.addComponent<engine::Collider>(
                engine::ColliderSettings{.shape = engine::ColliderShape::Box,
                                         .center = {0, 0, 0.2f},
                                         .size = {kLaneWidth * 0.9f, 2.0f, 1.5f},
                                         .isTrigger = true});
            object.addComponent<SplashOnEntry>();
        }
    }
}

} // namespace content
