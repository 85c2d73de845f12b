/*
 * Builds a fixed 3D scene with a UI over it entirely in code, with no asset files. buildTestScene
 * runs buildWorld, then buildUi; each creates its objects in the engine it is given, mostly
 * through the helpers meshObject and uiObject, and keeps nothing afterwards. Objects that others
 * look up take their names from the test_scene constants, while the rest have literal names. Once
 * built, the engine drives the scene, and Orbiter holds the per-frame code defined here.
 */
#include "app/test_scene.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/decal_projector.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_rect.h"

#include <cmath>
#include <string>

namespace modedash {

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// Moves its object round a circle about a centre, turning to face along the path.
class Orbiter : public engine::ComponentOf<Orbiter> {
  public:
    // Only x and z are offset from this point, so its y is the height of the whole circle.
    Vec3 Center;
    float Radius = 2.5f;
    float DegreesPerSecond = 60;

    // The step is scaled by deltaTime, so speed does not depend on the frame rate: 60 degrees per
    // second makes a lap in 6 seconds. Angle 0 lies on the +z side of Center, and 90 degrees on
    // the +x side.
    void onFrame() override {
        angle_ += DegreesPerSecond * engine().time().deltaTime;
        const float radians = angle_ * engine::kDegToRad;
        transform().setPosition(Center + Vec3(std::sin(radians) * Radius, 0, std::cos(radians) * Radius));
    }

  private:
    // In degrees. The position is recomputed from this total each frame instead of being nudged
    // along, so rounding cannot change the radius.
    float angle_ = 0;
};

// The handles are taken by value, so a caller can pass the same mesh or material to several
// objects, as the two pillars do. The returned reference lets the caller add further components.
engine::SceneObject& meshObject(engine::Engine& engine, std::string name, engine::MeshHandle mesh,
                                engine::MaterialHandle material, Vec3 position) {
    engine::SceneObject& object = engine.createObject(std::move(name));
    object.addComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    object.transform().setPosition(position);
    return object;
}

// Both anchors and the pivot are one point, so size is absolute and position is the offset from
// that point of the parent to the same point of the rectangle. With anchor {0.5, 1} and position
// {0, -80}, the top edge sits 80 units below the parent's top.
engine::UiRect& uiObject(engine::Engine& engine, std::string name, engine::SceneObject& parent, Vec2 anchor,
                         Vec2 size, Vec2 position) {
    engine::SceneObject& object = engine.createObject(std::move(name), &parent);
    auto& rect = object.addComponent<engine::UiRect>();
    rect.setAnchors(anchor, anchor);
    rect.setPivot(anchor);
    rect.setSize(size);
    rect.setAnchoredPosition(position);
    return rect;
}

void buildWorld(engine::Engine& engine) {
    engine::SceneObject& cameraObject = engine.createObject(std::string(test_scene::kCamera));
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.backgroundColor = Color::hex(0x87CEEB);
    camera.fieldOfView = 50;
    cameraObject.transform().setPosition({0, 6, -10});
    // Comes after setPosition, because the direction is worked out from where the camera stands.
    cameraObject.transform().lookAt({0, 0.5f, 0});

    engine::SceneObject& sun = engine.createObject("Sun");
    auto& light = sun.addComponent<engine::Light>();
    light.intensity = 0.9f;
    sun.transform().setEulerAngles({50, 30, 0});
    engine.system<engine::RenderSettings>().ambientColor = Color(0.45f, 0.45f, 0.5f);

    auto ground = engine::Material::make("Lit");
    ground->name = "Ground";
    ground->setColor(Color::hex(0x4CAF50));
    meshObject(engine, std::string(test_scene::kGround), engine::Mesh::plane({30, 30}, 4), ground, {0, 0, 0});

    auto red = engine::Material::make("Lit");
    red->name = "Box";
    red->setColor(Color(0.9f, 0.1f, 0.1f));
    // The centre is at half the box's 1.6 height, so its base rests on the ground at y = 0.
    meshObject(engine, std::string(test_scene::kBox), engine::Mesh::box({1.6f, 1.6f, 1.6f}), red,
               {0, 0.8f, 0});

    // One shared height-fog material: white pillars that turn to the fog colour near the ground.
    auto fogged = engine::Material::make("Lit");
    fogged->name = "Fogged";
    fogged->setColor("_Color", Color::white());
    fogged->setColor("_FogColor", Color(0.6f, 0.6f, 0.6f, 1));
    fogged->setFloat("_FogMin", 0.0f);
    // The fog range of 0 to 3 matches the pillars, which are 3 high and centred at y = 1.5. Change
    // them together.
    fogged->setFloat("_FogMax", 3.0f);
    fogged->setFloat("_FogFalloff", 1.0f);
    fogged->setFloat("_FogRelativeWorldOrLocal", 1.0f);
    const auto pillar = engine::Mesh::box({1, 3, 1});
    meshObject(engine, std::string(test_scene::kLeftPillar), pillar, fogged, {-2.6f, 1.5f, 1});
    meshObject(engine, std::string(test_scene::kRightPillar), pillar, fogged, {2.6f, 1.5f, 1});

    auto yellow = engine::Material::make("Lit");
    yellow->setColor(Color::hex(0xFFC107));
    // The start is the orbit's angle 0: Center plus the default Radius of 2.5 along z. Keep them
    // in step, or the sphere jumps on its first frame.
    engine::SceneObject& orbiter = meshObject(engine, std::string(test_scene::kOrbiter),
                                              engine::Mesh::sphere(0.35f), yellow, {0, 1.6f, 2.5f});
    auto& orbit = orbiter.addComponent<Orbiter>();
    orbit.Center = {0, 1.6f, 0};

    engine::SceneObject& splash = engine.createObject("Splash");
    auto& decal = splash.addComponent<engine::DecalProjector>();
    auto splashMaterial = engine::Material::make("Decal");
    splashMaterial->setTexture(engine::kDecalTextureProperty,
                               engine::Texture::fromFunction(64, 64, [](float u, float v) {
                                   // Distance from the texture's centre, scaled to reach 1 at the
                                   // middle of each edge. Alpha falls as 1 - r * r: halfway out, r
                                   // = 0.5 gives 0.75. The corners, at about 1.41, are clear, so
                                   // the square texture shows a round spot.
                                   const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
                                   return Color(1, 1, 1, r < 1 ? 1 - r * r : 0);
                               }));
    splashMaterial->setColor(Color(0.2f, 0.4f, 1.0f, 0.8f));
    decal.setMaterial(splashMaterial);
    decal.orthographicSize = 1.2f;
    // The projector hangs 1 above the ground, so a reach of 2 passes through it.
    decal.farClip = 2;
    splash.transform().setPosition({2.2f, 1, -2.2f});
    splash.transform().setEulerAngles({90, 0, 0});

    engine::SceneObject& lineObject = engine.createObject("Lane");
    auto& line = lineObject.addComponent<engine::LineRenderer>();
    // Raised 0.05 so that the line does not fight with the ground plane for depth.
    line.setPositions({{-1.4f, 0.05f, 1.5f}, {-1.4f, 0.05f, 9}});
    line.startWidth = line.endWidth = 0.25f;
    auto stripes = engine::Material::make("Unlit");
    // Dashes: white on the first half of the texture's width, clear on the second.
    stripes->setMainTexture(engine::Texture::fromFunction(
        16, 2, [](float u, float /*v*/) { return u < 0.5f ? Color::white() : Color(1, 1, 1, 0); }));
    stripes->setTextureScale(engine::kMainTextureProperty, {9, 1});
    line.setSharedMaterial(stripes);

    engine::SceneObject& fountain = engine.createObject("Fountain");
    fountain.transform().setPosition({-2.2f, 0.2f, -2.2f});
    auto& particles = fountain.addComponent<engine::ParticleSystem>();
    particles.main.startLifetime = {0.8f, 1.2f};
    particles.main.startSpeed = {2, 3};
    particles.main.startSize = {0.15f, 0.25f};
    particles.main.startColor = Color(1, 1, 1, 0.9f);
    particles.main.gravityModifier = 0.5f;
    // A fixed seed keeps the spray the same from run to run, which repeatable screenshots need.
    particles.main.randomSeed = 7;
    // With lifetimes of 0.8 to 1.2 seconds, this settles at roughly 32 to 48 live particles.
    particles.emission.rateOverTime = 40;
    particles.shape.radius = 0.2f;
}

void buildUi(engine::Engine& engine) {
    engine::SceneObject& root = engine.createObject(std::string(test_scene::kCanvas));
    root.addComponent<engine::UiRect>();
    root.addComponent<engine::Canvas>();
    auto& scaler = root.addComponent<engine::CanvasScaler>();
    scaler.setScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.setReferenceResolution({1080, 1920});
    // Weighs width and height equally. At 540 × 960 both are half the reference, so the scale is
    // 0.5.
    scaler.setMatchWidthOrHeight(0.5f);

    // A bar at the top: a dark frame with a vertical fill from the bottom, half full.
    engine::UiRect& frame = uiObject(engine, "Progress Frame", root, {0.5f, 1}, {700, 120}, {0, -80});
    frame.sceneObject().addComponent<engine::Image>().setColor(Color(0.1f, 0.1f, 0.15f, 1));
    engine::UiRect& fill = uiObject(engine, std::string(test_scene::kFilledImage), frame.sceneObject(),
                                    {0, 0}, {700, 120}, {0, 0});
    auto& fillImage = fill.sceneObject().addComponent<engine::Image>();
    fillImage.setColor(Color(1.0f, 0.85f, 0.0f, 1));
    fillImage.setType(engine::Image::Type::Filled);
    fillImage.setFillMethod(engine::Image::FillMethod::Horizontal);
    // Half of the 700-unit width is shown.
    fillImage.setFillAmount(0.5f);

    engine::UiRect& title =
        uiObject(engine, std::string(test_scene::kLabel), root, {0.5f, 1}, {1000, 160}, {0, -240});
    auto& label = title.sceneObject().addComponent<engine::Label>();
    label.setText("MODE DASH");
    label.setFontSize(110);
    label.setColor(Color::white());
    label.setAlignment(engine::Label::HorizontalAlignment::Center, engine::Label::VerticalAlignment::Middle);

    engine::UiRect& sliderRect =
        uiObject(engine, std::string(test_scene::kSlider), root, {0.5f, 0}, {800, 40}, {0, 140});
    sliderRect.sceneObject().addComponent<engine::Image>().setColor(Color(0, 0, 0, 0.5f));
    engine::UiRect& sliderFill =
        uiObject(engine, "Volume Fill", sliderRect.sceneObject(), {0, 0}, {800, 40}, {0, 0});
    // Replaces the fixed anchors and size from uiObject, so the fill follows its parent's
    // rectangle.
    sliderFill.stretchToParent();
    sliderFill.sceneObject().addComponent<engine::Image>().setColor(Color(0.2f, 0.8f, 1.0f, 1));
    auto& slider = sliderRect.sceneObject().addComponent<engine::Slider>();
    slider.setFillRect(&sliderFill);
    // Set before the value, so that 0.7 is taken against the range of 0 to 1.
    slider.setRange(0, 1);
    slider.setValue(0.7f);

    // deliverInput drops pointer and key events when there is no current event system, so the
    // slider needs this object to respond.
    engine.createObject("EventSystem").addComponent<engine::EventSystem>();
}

} // namespace

void buildTestScene(engine::Engine& engine) {
    buildWorld(engine);
    buildUi(engine);
}

} // namespace modedash
