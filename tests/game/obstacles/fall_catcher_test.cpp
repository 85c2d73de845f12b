// The course's catcher of racers that drop through it: put back on the surface above them.

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/obstacles/fall_catcher.h"
#include "game/racer/player_controller.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Vec3;

// A racer that does not run, with the racer's body (gravity off) and collider.
class StandingRacer : public engine::ComponentOf<StandingRacer, PlayerController> {
  public:
    void onFirstFrame() override {}
    void onFrame() override {}
};

class CatcherScene {
  public:
    CatcherScene() {
        // Track 10 wide from z 0 to 20, its surface at y 0, and a step up to y 4 from z 10 on.
        engine::SceneObject& ground = engine.createObject("Ground");
        ground.addComponent<engine::Collider>(engine::ColliderSettings{
            .shape = engine::ColliderShape::Box, .center = {0, -0.5f, 10}, .size = {10, 1, 20}});
        engine::SceneObject& step = engine.createObject("Step");
        step.addComponent<engine::Collider>(engine::ColliderSettings{
            .shape = engine::ColliderShape::Box, .center = {0, 2, 15}, .size = {10, 4, 10}});
        engine.createObject("Course").addComponent<FallCatcher>();
    }

    StandingRacer& racer(const std::string& name, Vec3 at) {
        engine::SceneObject& object = engine.createObject(name);
        object.transform().setPosition(at);
        auto& body = object.addComponent<engine::RigidBody>(
            engine::RigidBodySettings{.useGravity = false, .canSleep = false});
        object.addComponent<engine::Collider>(engine::ColliderSettings{
            .shape = engine::ColliderShape::Capsule, .center = {0, 0.9f, 0}, .radius = 0.4f, .height = 1.8f});
        auto& racer = object.addComponent<StandingRacer>();
        racer.Rb = engine::Ref<engine::RigidBody>(&body);
        return racer;
    }

    void steps(int count) { engine.runFrames(count * 2, 0.01f); }

    engine::Engine engine;
};

} // namespace

TEST(FallCatcher, ARacerUnderTheCourseIsPutOnTheSurfaceAboveItAndOneOnItIsLeftAlone) {
    struct Case {
        const char* name;
        Vec3 at;
        Vec3 expected;
    };
    const Case cases[] = {
        {"under the track", {0, -12, 5}, {0, 0, 5}},
        {"under the step", {2, -400, 16}, {2, 4, 16}},
        {"beside the track, over nothing", {30, -12, 5}, {30, 0, 5}},
        {"under the track but above the limit", {-2, -5, 5}, {-2, -5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CatcherScene scene;
        StandingRacer& racer = scene.racer("Runner", c.at);
        // Another racer straight above is not a surface to be put on.
        scene.racer("Above", {c.at.x, 8, c.at.z});
        const bool caught = c.at.y < -10;
        if (caught) {
            racer.Rb->setVelocity({0, -30, 0}); // still falling
        }
        engine::LogCapture log;
        scene.steps(2);
        EXPECT_LT(Vec3::distance(racer.transform().position(), c.expected), 1e-3f)
            << racer.transform().position().x << " " << racer.transform().position().y << " "
            << racer.transform().position().z;
        EXPECT_EQ(log.contains(engine::LogLevel::Warning, "Runner dropped through the course"), caught);
        if (caught) {
            EXPECT_LT(racer.Rb->velocity().length(), 1e-3f) << "standing still";
        }
    }
}
