// Vision cones on real colliders: radius, a circular cone whose edge is outside, a wall in the
// line of sight, one entry per object, never the viewer itself, nearest first, and the racer
// conditions of the two kinds.

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/obstacles/vision_cones.h"
#include "game/racer/player_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Vec3;

// Targets and walls use different layers, so each of the cone's two masks selects one kind.
constexpr int kTargetLayer = 8;
constexpr int kWallLayer = 3;

// A racer that only stands there.
class StandingRacer : public engine::ComponentOf<StandingRacer, PlayerController> {
  public:
    // With both frame hooks empty the racer needs no models or level, and it stays where the test
    // puts it.
    void onFirstFrame() override {}
    void onFrame() override {}
};

class VisionConeTest : public testing::Test {
  protected:
    // Makes a small sphere on the target layer. Without the racer flag it is a plain object, which
    // a FieldOfView lists but an AttackOfView does not.
    engine::SceneObject& target(const std::string& name, Vec3 position, bool racer = false) {
        engine::SceneObject& object = engine.createObject(name);
        object.setLayer(kTargetLayer);
        object.transform().setPosition(position);
        object.addComponent<engine::Collider>(
            engine::ColliderSettings{.shape = engine::ColliderShape::Sphere, .radius = 0.3f});
        if (racer) {
            object.addComponent<StandingRacer>();
        }
        return object;
    }

    // A viewer at the origin looking along +z, with a collider of its own on the target layer.
    template <typename Cone> Cone& viewer(float angle) {
        // The viewer is itself a racer on the target layer, at distance zero, so a cone that
        // failed to skip its own object would list "Viewer" first.
        engine::SceneObject& object = target("Viewer", {0, 0, 0}, true);
        auto& cone = object.addComponent<Cone>();
        cone.viewRadius = 20;
        // This is the full opening: 90 reaches 45 degrees to each side. A target at (3, 0, 9) is
        // 18 degrees off the axis and inside, one at (9, 0, 5) is 61 degrees off and outside.
        cone.viewAngle = angle;
        cone.targetMask = engine::layerBit(kTargetLayer);
        cone.obstacleMask = engine::layerBit(kWallLayer);
        return cone;
    }

    void wall(Vec3 position, Vec3 size) {
        engine::SceneObject& object = engine.createObject("Wall");
        object.setLayer(kWallLayer);
        object.transform().setPosition(position);
        object.addComponent<engine::Collider>(
            engine::ColliderSettings{.shape = engine::ColliderShape::Box, .size = size});
    }

    // A target destroyed since the last look appears as "(gone)", so a stale entry shows up in the
    // comparison instead of being dereferenced.
    static std::vector<std::string> names(const VisionCone& cone) {
        std::vector<std::string> seen;
        for (const auto& transform : cone.visibleTargets) {
            seen.push_back(transform ? transform->sceneObject().name() : "(gone)");
        }
        return seen;
    }

    void frames(int count) { engine.runFrames(count, 1.0f / 30); }

    engine::Engine engine;
};

using Names = std::vector<std::string>;

TEST_F(VisionConeTest, ListsWhatIsInTheConeAndInSightNearestFirst) {
    auto& cone = viewer<FieldOfView>(90);
    // Created out of order on purpose: the distances are 12, about 9.5 and 5, so creation order
    // would give a different list from nearest first.
    target("far", {0, 0, 12});
    target("side", {3, 0, 9});
    // Two colliders on one object must still give one entry.
    engine::SceneObject& near = target("near", {0, 0.2f, 5});
    near.addComponent<engine::Collider>(
        engine::ColliderSettings{.shape = engine::ColliderShape::Box, .center = {0, 0.5f, 0}});
    target("behind", {0, 0, -5});
    target("outside the radius", {0, 0, 21});
    target("beside the cone", {9, 0, 5});
    frames(3);
    EXPECT_EQ(names(cone), (Names{"near", "side", "far"}));

    // The line to "side" passes z = 8 at x = 2.67, clear of the wall, while the line to "far" runs
    // straight through it.
    wall({0, 0, 8}, {2, 3, 0.5f}); // hides "far", not "side"
    frames(3);
    EXPECT_EQ(names(cone), (Names{"near", "side"}));
    EXPECT_EQ(cone.Player.tryGet(), cone.sceneObject().getComponent<PlayerController>());
}

TEST_F(VisionConeTest, ATargetOnTheConesEdgeIsNotSeen) {
    // At 180 degrees the edge lies exactly 90 degrees off the axis. The target at (5, 0, 0) is on
    // it and left out; the one at (5, 0, 0.2) is at about 87.7 degrees and seen.
    auto& cone = viewer<FieldOfView>(180);
    target("straight beside", {5, 0, 0});
    target("just inside", {5, 0, 0.2f});
    frames(3);
    EXPECT_EQ(names(cone), (Names{"just inside"}));
}

TEST_F(VisionConeTest, ADeadViewerKeepsItsLastListAndAttackOfViewSeesLivingRacersOnly) {
    auto& field = viewer<FieldOfView>(90);
    engine::SceneObject& runner = target("runner", {0, 0, 6}, true);
    engine::SceneObject& fallen = target("fallen", {1, 0, 8}, true);
    fallen.getComponent<PlayerController>()->IsDeath = true;
    target("post", {-1, 0, 4});
    // Both cones sit on the same viewer with equal settings, so any difference between their lists
    // comes from their own conditions: "post" has no racer and "fallen" is dead.
    auto& attack = field.sceneObject().addComponent<AttackOfView>();
    attack.viewRadius = 20;
    attack.viewAngle = 90;
    attack.targetMask = engine::layerBit(kTargetLayer);
    attack.obstacleMask = engine::layerBit(kWallLayer);
    frames(3);
    EXPECT_EQ(names(field), (Names{"post", "runner", "fallen"}));
    EXPECT_EQ(names(attack), (Names{"runner"}));

    field.Player->IsDeath = true;
    // Moving the runner behind the viewer separates a frozen list from a refreshed one.
    runner.transform().setPosition({0, 0, -6});
    frames(3);
    EXPECT_EQ(names(field), (Names{"post", "runner", "fallen"})) << "a dead viewer stops looking";
    EXPECT_EQ(names(attack), Names{}) << "AttackOfView keeps looking: the runner is behind it now";
}

TEST_F(VisionConeTest, DirFromAngleTurnsWithTheViewerUnlessGlobal) {
    auto& cone = viewer<FieldOfView>(90);
    const Vec3 east = cone.DirFromAngle(90, true);
    EXPECT_NEAR(east.x, 1, 1e-6);
    EXPECT_NEAR(east.z, 0, 1e-6);
    cone.transform().setEulerAngles({0, 90, 0});
    // The local angle is added to the viewer's yaw: 90 + 90 = 180 degrees, which points along -z.
    // Angles count from +z towards +x.
    const Vec3 turned = cone.DirFromAngle(90, false);
    EXPECT_NEAR(turned.x, 0, 1e-5);
    EXPECT_NEAR(turned.z, -1, 1e-5);
    const Vec3 global = cone.DirFromAngle(0, true);
    EXPECT_NEAR(global.z, 1, 1e-6);
}

TEST_F(VisionConeTest, AConeWithoutARacerSaysSoAndListsNothing) {
    engine::SceneObject& object = engine.createObject("Lonely");
    auto& cone = object.addComponent<FieldOfView>();
    cone.viewRadius = 20;
    cone.viewAngle = 90;
    cone.targetMask = engine::layerBit(kTargetLayer);
    // A plain object well inside the cone, which a working FieldOfView would list, so the empty
    // list comes from the viewer's missing racer.
    target("runner", {0, 0, 6});
    engine::LogCapture log;
    frames(3);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "no racer"));
    EXPECT_TRUE(cone.visibleTargets.empty());
}

} // namespace
