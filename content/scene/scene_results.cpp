/*
 * Creates the results screen's controller and coin animator and fills both with references taken
 * from the finished HUD, so the HUD must be built first. The reward models it shows are put
 * together from simple meshes as engine templates, then wrapped in view presets that fix their
 * angle and camera. Templates outlast a single build of the screen: a later build finds the three
 * models and reuses them. The order skateboard, barbed wire, hurdle ties the models to their
 * presets and must stay the same in both places.
 */
#include "content/scene/scene_results.h"

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/results/level_complete.h"
#include "utilities/coin_animator.h"

#include <string>

namespace content {
namespace {

using engine::Color;
using engine::Vec3;

// Makes a new material on each call. The model builders call it once per colour and hand the same
// handle to several parts, so changing that material later would recolour all of them.
engine::MaterialHandle lit(Color color) {
    auto material = engine::Material::make("Lit");
    material->setColor(color);
    return material;
}

// Position and rotation are relative to the model's root, with angles in degrees. The builders
// below give sizes through the mesh and leave the scale at one.
void part(engine::Engine& engine, engine::SceneObject& model, const std::string& name,
          engine::MeshHandle mesh, const engine::MaterialHandle& material, Vec3 at, Vec3 degrees = {},
          Vec3 scale = Vec3::one()) {
    engine::SceneObject& piece = engine.createObject(name, &model);
    piece.transform().setLocalPosition(at);
    piece.transform().setLocalEulerAngles(degrees);
    piece.transform().setLocalScale(scale);
    piece.addComponent<engine::MeshRenderer>(std::move(mesh), material);
}

engine::SceneObject& skateboard(engine::Engine& engine) {
    engine::SceneObject& model = engine.createTemplate(kRewardFolder, "Skate Board");
    const auto deck = lit(Color::hex(0xFF3D7F));
    const auto grip = lit(Color::hex(0x2B2B3A));
    const auto metal = lit(Color::hex(0xB8C0CC));
    const auto wheel = lit(Color::hex(0xFFD23F));
    part(engine, model, "Deck", engine::Mesh::box({1.5f, 0.07f, 0.42f}), deck, {0, 0.22f, 0});
    // The deck's top is at 0.22 + 0.035 = 0.255 and the grip's underside at 0.265 - 0.01 = 0.255,
    // so the grip lies flush on the deck.
    part(engine, model, "Grip", engine::Mesh::box({1.44f, 0.02f, 0.38f}), grip, {0, 0.265f, 0});
    for (float side : {-1.0f, 1.0f}) {
        // The sign of side mirrors both the place and the tilt, so the outer edge rises at each
        // end. The deck ends at 0.75 and the tilted piece starts near 0.74, which leaves no gap.
        part(engine, model, "Kick", engine::Mesh::box({0.3f, 0.07f, 0.42f}), deck, {side * 0.88f, 0.27f, 0},
             {0, 0, side * 22});
        part(engine, model, "Truck", engine::Mesh::box({0.12f, 0.08f, 0.36f}), metal,
             {side * 0.5f, 0.15f, 0});
        for (float across : {-1.0f, 1.0f}) {
            // Cylinders stand upright by default, so 90 degrees about x lays the wheel's axle
            // across the board. A radius of 0.075 at height 0.08 puts its lowest point just above
            // y = 0.
            part(engine, model, "Wheel", engine::Mesh::cylinder(0.075f, 0.08f), wheel,
                 {side * 0.5f, 0.08f, across * 0.2f}, {90, 0, 0});
        }
    }
    return model;
}

engine::SceneObject& barbedWire(engine::Engine& engine) {
    engine::SceneObject& model = engine.createTemplate(kRewardFolder, "Barbed Wire Crawl");
    const auto wood = lit(Color::hex(0x8B5A2B));
    const auto wire = lit(Color::hex(0x9AA3AE));
    for (float side : {-1.0f, 1.0f}) {
        part(engine, model, "Post", engine::Mesh::cylinder(0.06f, 0.9f), wood, {side * 0.6f, 0.45f, 0});
    }
    for (int row = 0; row < 3; ++row) {
        // Gives wire heights of 0.3, 0.52 and 0.74, all below the 0.9 top of the posts.
        const float y = 0.3f + 0.22f * static_cast<float>(row);
        // The upright cylinder is turned 90 degrees about z to run along x; its length of 1.2
        // equals the distance between the posts at -0.6 and 0.6.
        part(engine, model, "Wire", engine::Mesh::cylinder(0.012f, 1.2f), wire, {0, y, 0}, {0, 0, 90});
        for (int barb = 0; barb < 6; ++barb) {
            // Barbs run from -0.5 to 0.5 on the outer rows. The middle row is shifted by 0.1, half
            // a step, to -0.4 to 0.6, so the barbs do not line up from wire to wire.
            const float x = -0.5f + 0.2f * static_cast<float>(barb) + (row % 2 == 0 ? 0.0f : 0.1f);
            part(engine, model, "Barb", engine::Mesh::box({0.03f, 0.09f, 0.03f}), wire, {x, y, 0},
                 {0, 45.0f * static_cast<float>(barb), 45});
        }
    }
    return model;
}

engine::SceneObject& hurdle(engine::Engine& engine) {
    engine::SceneObject& model = engine.createTemplate(kRewardFolder, "HURDLE JUMP");
    const auto white = lit(Color::hex(0xF4F4F4));
    const auto red = lit(Color::hex(0xE53935));
    const auto black = lit(Color::hex(0x2B2B3A));
    for (float side : {-1.0f, 1.0f}) {
        part(engine, model, "Leg", engine::Mesh::box({0.06f, 0.75f, 0.06f}), white, {side * 0.55f, 0.4f, 0});
        part(engine, model, "Foot", engine::Mesh::box({0.07f, 0.05f, 0.5f}), black,
             {side * 0.55f, 0.03f, 0.1f});
    }
    for (int stripe = 0; stripe < 5; ++stripe) {
        // Step and bar width are both 0.24, so the five pieces touch and form one bar from -0.6 to
        // 0.6, just past the legs at 0.55. Even stripes are red, which makes both ends red.
        const float x = -0.48f + 0.24f * static_cast<float>(stripe);
        part(engine, model, "Bar", engine::Mesh::box({0.24f, 0.14f, 0.05f}), stripe % 2 == 0 ? red : white,
             {x, 0.74f, 0});
    }
    return model;
}

// LevelComplete takes scene objects for some fields where the HUD holds buttons. An unset or
// destroyed button gives an empty reference here, not a null dereference.
engine::Ref<engine::SceneObject> objectOf(const engine::Ref<engine::Button>& button) {
    engine::Button* target = button.tryGet();
    return target != nullptr ? engine::Ref<engine::SceneObject>(target->sceneObject())
                             : engine::Ref<engine::SceneObject>();
}

// The preset points at the template's own transform, so the template must live as long as the
// preset is in use.
ModelViewPreset preset(const char* name, engine::SceneObject& model, Vec3 rotation, float offsetY) {
    ModelViewPreset made;
    made.name = name;
    made.ObjectPrefab = model.transform();
    made.TargetRotation = rotation;
    made._TargetOffsetX = 0;
    made._TargetOffsetY = offsetY;
    made.CalculatedTargetScaleOverride = 0; // fit the model to the view
    made.CameraFOV = 30;
    made.CameraDistance = 1.9f;
    return made;
}

} // namespace

std::vector<ModelViewPreset> rewardPresets(engine::Engine& engine) {
    std::vector<engine::Ref<engine::SceneObject>> models = engine.loadTemplates(kRewardFolder);
    // On first use the folder is empty and the loop does nothing. Any other count but three means
    // an incomplete or mixed set, which is destroyed first so the rebuild does not leave
    // duplicates.
    if (models.size() != 3) {
        for (const engine::Ref<engine::SceneObject>& model : models) {
            engine.destroy(model.get());
        }
        // A braced list is evaluated left to right, so the templates are created in the order the
        // indices below expect. Reused templates must come back from loadTemplates in that same
        // order.
        models = {skateboard(engine), barbedWire(engine), hurdle(engine)};
    }
    return {preset("Skate Board", models[0].get(), {-25, 35, 10}, 0),
            preset("Barbed Wire Crawl", models[1].get(), {-12, 25, 0}, 0),
            preset("HURDLE JUMP", models[2].get(), {-15, 30, 0}, 0)};
}

LevelComplete& buildResultsScreenController(engine::Engine& engine, const HudParts& hud) {
    const ResultsScreenParts& parts = hud.results;
    auto& results = engine.createObject("LevelComplete").addComponent<LevelComplete>();
    results._Transform = parts.panel;
    results.stars = parts.stars;
    results.doubleCoinButton = parts.doubleCoinButton;
    results.continueButton = objectOf(parts.continueButton);
    results.earnCoins = parts.earnCoins;
    results.ps = parts.ps;
    results.starPs = parts.starPs;
    results.claimButton = objectOf(parts.claimButton);
    results.unlockText = parts.unlockText;
    // Despite its name, this field receives the whole lose button object, not just a label.
    results.loseText = objectOf(parts.loseButton);
    results.resultText = parts.resultText;
    results.coinText = parts.coinText;
    results.progressText = parts.progressText;
    results.doublecoinText = parts.doublecoinText;
    results.animalUnlockText = parts.animalUnlockText;
    results._ModelViewFill = parts.modelViewFill;
    results._ModelViewBG = parts.modelViewBG;
    results._ModelViewImageFill = parts.modelViewImageFill;
    results.totalAnimateStars = kResultsStarCount;
    results.coinAddPerStar = kResultsCoinAddPerStar;
    results._ModelViewPreset = rewardPresets(engine);
    results.bg = parts.background;

    // Active from the start, so the results screen finds it; its first-frame burst plays in the
    // coin area, which stays hidden until the results screen opens.
    auto& coins = engine.createObject("CoinAnimator").addComponent<ORLAMO::CoinAnimator>();
    // Without a canvas the animator's _canvas is left as it was, and the rest of the wiring still
    // goes ahead.
    if (engine::SceneObject* canvas = hud.canvas.tryGet()) {
        coins._canvas = canvas->transform();
    }
    coins._destination = parts.coinCounterIcon;
    coins._customArea = parts.coinArea;
    coins._useCustomArea = true;
    coins._coinSprite = parts.coinPicture;
    coins._size = {110, 110};
    coins._shakeAmount = {0.35f, 0.35f, 0};
    coins._coinSimulationType = ORLAMO::CoinSimulationType::Crowd;
    return results;
}

} // namespace content
