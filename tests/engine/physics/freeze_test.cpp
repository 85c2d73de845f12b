#include "physics_fixture.h"

#include <ostream>

namespace physicstest {
namespace {

class FreezeTest : public PhysicsTest {
  protected:
    static RigidBody& bodyOf(SceneObject& object) { return *object.getComponent<RigidBody>(); }
};

// However it is moving when frozen, a body then stays exactly where it is, without velocity,
// and velocity changes do not move it.
struct HoldCase {
    const char* name;
    int fallStepsFirst;
    Vec3 spin;
};

void PrintTo(const HoldCase& c, std::ostream* os) {
    *os << c.name;
}

class FrozenBodyHolds : public FreezeTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(FrozenBodyHolds, ItsPoseAgainstGravityAndPushes) {
    SceneObject& crate = bodyObject("crate", {0, 5, 0}, box({1, 1, 1}));
    bodyOf(crate).setAngularVelocity(GetParam().spin);
    step(GetParam().fallStepsFirst);
    bodyOf(crate).setFrozen(true);
    step();
    const Vec3 position = crate.transform().position();
    const engine::Quat rotation = crate.transform().rotation();
    for (int i = 0; i < 100; ++i) {
        if (i == 50) {
            bodyOf(crate).addVelocityChange({0, 10, 3});
        }
        step();
        ASSERT_EQ(crate.transform().position(), position) << "step " << i;
        ASSERT_EQ(crate.transform().rotation(), rotation) << "step " << i;
    }
    EXPECT_TRUE(bodyOf(crate).isFrozen());
    EXPECT_TRUE(bodyOf(crate).isSimulated());
    EXPECT_FALSE(bodyOf(crate).isSleeping());
    EXPECT_EQ(bodyOf(crate).velocity(), Vec3::zero());
    EXPECT_EQ(bodyOf(crate).angularVelocity(), Vec3::zero());
}

INSTANTIATE_TEST_SUITE_P(Cases, FrozenBodyHolds,
                         ::testing::Values(HoldCase{"atRest", 0, {}}, HoldCase{"whileFalling", 20, {}},
                                           HoldCase{"whileTumbling", 20, {3, 1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

// What meets a frozen body meets something as immovable as the ground, and queries still find it.
TEST_F(FreezeTest, OthersRestOnAFrozenBodyAndQueriesFindIt) {
    SceneObject& crate = bodyObject("crate", {0, 2, 0}, box({2, 1, 2}), {.mass = 1});
    bodyOf(crate).setFrozen(true);
    SceneObject& ball = bodyObject("ball", {0, 4, 0}, sphere(0.5f), {.mass = 100});
    step(150);
    EXPECT_EQ(crate.transform().position(), (Vec3{0, 2, 0}));
    EXPECT_NEAR(ball.transform().position().y, 3.0f, 0.05f); // on the crate's top at 2.5
    EXPECT_NEAR(bodyOf(ball).velocity().y, 0.0f, 0.05f);

    const auto hit = world.raycast({.origin = {0.7f, 10, 0.7f}, .direction = Vec3::down()});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->collider->sceneObject(), &crate);
    EXPECT_NEAR(hit->point.y, 2.5f, 1e-4f);
}

// Thawed, a body falls again from where it was held, starting at rest.
TEST_F(FreezeTest, ThawedBodyFallsFromWhereItWasHeld) {
    SceneObject& crate = bodyObject("crate", {0, 5, 0}, box({1, 1, 1}));
    step(10);
    bodyOf(crate).setFrozen(true);
    step(20);
    const float heldAt = crate.transform().position().y;
    bodyOf(crate).setFrozen(false);
    step();
    EXPECT_FALSE(bodyOf(crate).isFrozen());
    EXPECT_NEAR(bodyOf(crate).velocity().y, -9.81f * kStep, 1e-4f);
    EXPECT_NEAR(crate.transform().position().y, heldAt - 9.81f * kStep * kStep, 1e-4f);
    step(20);
    EXPECT_LT(crate.transform().position().y, heldAt - 0.5f);
}

// Code still places a frozen body, which stays held at its new place.
TEST_F(FreezeTest, MovedByCodeStaysHeldAtItsNewPlace) {
    floor();
    SceneObject& crate = bodyObject("crate", {0, 3, 0}, box({1, 1, 1}));
    bodyOf(crate).setFrozen(true);
    step(5);
    crate.transform().setPosition({4, 6, 1});
    step(50);
    EXPECT_EQ(crate.transform().position(), (Vec3{4, 6, 1}));
    const auto hit = world.raycast({.origin = {4, 10, 1}, .direction = Vec3::down()});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 6.5f, 1e-4f);
}

// A kinematic body follows its transform, frozen or not; turned physics-driven it is held.
TEST_F(FreezeTest, KinematicBodyIsHeldOnceItTurnsPhysicsDriven) {
    SceneObject& crate = bodyObject("crate", {0, 3, 0}, box({1, 1, 1}), kinematic());
    bodyOf(crate).setFrozen(true);
    step();
    crate.transform().setPosition({0, 4, 0});
    step();
    EXPECT_EQ(crate.transform().position(), (Vec3{0, 4, 0}));
    bodyOf(crate).setKinematic(false);
    step(50);
    EXPECT_EQ(crate.transform().position(), (Vec3{0, 4, 0}));
    EXPECT_TRUE(bodyOf(crate).isFrozen());
    bodyOf(crate).setFrozen(false);
    step(5);
    EXPECT_LT(crate.transform().position().y, 4.0f);
}

} // namespace
} // namespace physicstest
