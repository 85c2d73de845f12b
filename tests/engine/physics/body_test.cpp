/*
 * Checks how rigid bodies and colliders follow their objects, and how objects follow the
 * simulation. A test places objects through the fixture's helpers, changes bodies or transforms
 * between steps, runs a number of fixed steps of kStep seconds and compares transforms and
 * velocities with hand-computed values. Transforms are the meeting point: a step writes simulated
 * motion into them, and a position set by code is taken up by the body. Behaviour that must hold
 * for several starting states runs as parameterised cases named by their struct.
 */
#include "physics_fixture.h"

#include <ostream>

#include "engine/core/log.h"

#include <cmath>

namespace physicstest {
namespace {

using engine::Quat;

class BodyTest : public PhysicsTest {
  protected:
    // For objects that have a RigidBody: the pointer from getComponent is dereferenced without a
    // check.
    RigidBody& bodyOf(SceneObject& object) { return *object.getComponent<RigidBody>(); }
};

TEST_F(BodyTest, FallsUnderTheWorldGravity) {
    SceneObject& ball = bodyObject("ball", {0, 0, 0}, sphere(0.5f));
    step(50);
    // One second of semi-implicit steps: y = -g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(ball.transform().position().y, -9.81f * kStep * kStep * 50 * 51 / 2, 1e-3f);
    EXPECT_NEAR(bodyOf(ball).velocity().y, -9.81f, 1e-3f);
    EXPECT_EQ(world.gravity(), (Vec3{0, -9.81f, 0}));
}

// Gravity off holds a body at its height, whether it starts so or is switched while falling.
struct GravityOffCase {
    const char* name;
    int fallStepsFirst;
};

// GoogleTest finds PrintTo through the argument's namespace, so it has to stay beside the struct.
// Failures then show the case name instead of raw bytes.
void PrintTo(const GravityOffCase& c, std::ostream* os) {
    *os << c.name;
}

class GravityOff : public BodyTest, public ::testing::WithParamInterface<GravityOffCase> {};

// Both cases share one body; the number of steps before the switch is what tells them apart, and
// zero steps means the setters run before the body was ever simulated.
TEST_P(GravityOff, HoldsTheHeight) {
    floor();
    SceneObject& climber = bodyObject("climber", {0, 5, 0}, capsule(0.3f, 1.8f));
    step(GetParam().fallStepsFirst);
    bodyOf(climber).setUseGravity(false);
    // Switching gravity off stops the acceleration, not the motion: after 20 steps the body falls
    // at about 3.9 units per second and would go on doing so.
    bodyOf(climber).setVelocity(Vec3::zero());
    const float height = climber.transform().position().y;
    for (int i = 0; i < 100; ++i) {
        step();
        // Asserts inside the loop so that the test ends at the first step that drifts and reports
        // its number.
        ASSERT_FLOAT_EQ(climber.transform().position().y, height) << "step " << i;
    }
    EXPECT_EQ(bodyOf(climber).velocity(), Vec3::zero());

    // Shows that the body was held by the setting and had not simply dropped out of the
    // simulation.
    bodyOf(climber).setUseGravity(true);
    step(5);
    EXPECT_LT(climber.transform().position().y, height);
}

INSTANTIATE_TEST_SUITE_P(Cases, GravityOff,
                         ::testing::Values(GravityOffCase{"fromRest", 0}, GravityOffCase{"whileFalling", 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// A kinematic piece switched to physics-driven and pushed in the same frame (a toppling hurdle)
// stays where its transform is and keeps the push, in either order of the two calls.
struct SwitchCase {
    const char* name;
    bool pushFirst;
    // Moves the transform in the same frame, before the switch, so the body must start from the
    // new place and not from its last simulated one.
    bool movedByCodeFirst;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class KinematicToDynamic : public BodyTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(KinematicToDynamic, KeepsPlaceAndVelocityChange) {
    SceneObject& part = bodyObject("part", {0, 1, 0}, box({0.2f, 1, 2}), kinematic());
    // Gravity does not move the kinematic part during these steps.
    step(5);
    EXPECT_EQ(part.transform().position(), (Vec3{0, 1, 0}));
    Vec3 start{0, 1, 0};
    if (GetParam().movedByCodeFirst) {
        start = {5, 1, 0};
        part.transform().setPosition(start);
    }
    RigidBody& body = bodyOf(part);
    // In this order the push reaches a body that is still kinematic and has to survive the switch.
    if (GetParam().pushFirst) {
        body.addVelocityChange({0, 0, 15});
        body.setKinematic(false);
    } else {
        body.setKinematic(false);
        body.addVelocityChange({0, 0, 15});
    }
    EXPECT_EQ(part.transform().position(), start) << "nothing moves before the next step";
    step();
    const Vec3 after = part.transform().position();
    // When the part was moved by code first, a jump of 5 units counted as motion would mean 250
    // units per second along x. No such speed may be left over.
    EXPECT_NEAR(after.x, start.x, 1e-4f);
    EXPECT_NEAR(after.z, start.z + 15 * kStep, 1e-3f);
    // One step of gravity: 9.81 * 0.0004 = 0.0039 units down.
    EXPECT_NEAR(after.y, start.y - 9.81f * kStep * kStep, 1e-3f);
    EXPECT_NEAR(body.velocity().z, 15, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Orders, KinematicToDynamic,
                         ::testing::Values(SwitchCase{"switchThenPush", false, false},
                                           SwitchCase{"pushThenSwitch", true, false},
                                           SwitchCase{"movedThenSwitched", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodyTest, DynamicToKinematicStopsAndFollowsItsTransform) {
    SceneObject& ball = bodyObject("ball", {0, 10, 0}, sphere(0.5f));
    step(10);
    const Vec3 held = ball.transform().position();
    // The ball is falling at about 2 units per second here, and that speed must not carry on.
    bodyOf(ball).setKinematic(true);
    step(10);
    EXPECT_EQ(ball.transform().position(), held);

    const Vec3 moved = held + Vec3{0.1f, 0, 0};
    ball.transform().setPosition(moved);
    step();
    EXPECT_EQ(ball.transform().position(), moved);
    // The move of 0.1 within one step of 0.02 s reads as 5 units per second.
    EXPECT_NEAR(bodyOf(ball).velocity().x, 0.1f / kStep, 1e-2f)
        << "a kinematic body's velocity is its motion";
}

TEST_F(BodyTest, MovedByCodeKeepsItsVelocity) {
    SceneObject& runner = bodyObject("runner", {0, 0, 0}, sphere(0.5f), noGravity());
    bodyOf(runner).setVelocity({3, 0, 0});
    for (int frame = 1; frame <= 20; ++frame) {
        // Moves one unit per step along z, which would be 50 units per second if it were taken as
        // motion. Both axes stay exact: x grows by 3 * 0.02 = 0.06 per step, and z by the
        // translation alone.
        runner.transform().translate({0, 0, 1});
        step();
        EXPECT_NEAR(runner.transform().position().x, 3 * kStep * static_cast<float>(frame), 1e-4f);
        EXPECT_NEAR(runner.transform().position().z, static_cast<float>(frame), 1e-4f);
    }
    EXPECT_NEAR(bodyOf(runner).velocity().x, 3, 1e-4f);
}

TEST_F(BodyTest, VelocityChangeIgnoresMass) {
    for (float mass : {0.1f, 1.0f, 80.0f}) {
        RigidBodySettings settings = noGravity();
        settings.mass = mass;
        // The bodies of earlier rounds stay in the world, so each is placed at its own x, 1, 10
        // and 800, to keep them from touching.
        SceneObject& thing = bodyObject("thing", {mass * 10, 0, 0}, sphere(0.5f), settings);
        bodyOf(thing).addVelocityChange({0, 2.5f, 0});
        // Two changes before one step add up to 5, and the step then moves the body by 5 * 0.02 =
        // 0.1.
        bodyOf(thing).addVelocityChange({0, 2.5f, 0});
        step();
        EXPECT_NEAR(bodyOf(thing).velocity().y, 5, 1e-4f) << mass;
        EXPECT_NEAR(thing.transform().position().y, 5 * kStep, 1e-4f) << mass;
    }
}

// A tall body landing on a slope: with its x and z rotations locked it stays upright.
struct LockCase {
    const char* name;
    bool locked;
};

void PrintTo(const LockCase& c, std::ostream* os) {
    *os << c.name;
}

class RotationLocks : public BodyTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(RotationLocks, KeepARunnerUpright) {
    SceneObject& slope = staticCollider("slope", {0, 0, 0}, box({10, 1, 10}));
    slope.transform().setRotation(Quat::euler(0, 0, 30));
    RigidBodySettings settings;
    settings.lockRotationX = GetParam().locked;
    settings.lockRotationZ = GetParam().locked;
    SceneObject& runner = bodyObject("runner", {0, 3, 0}, box({0.5f, 2, 0.5f}), settings);
    // Spins about exactly the two axes that the locked case locks, so the locks have to hold
    // against this start as well as against the slope.
    bodyOf(runner).setAngularVelocity({2, 0, 2});
    step(100);
    // In degrees. The wide gap between the two limits keeps the cases apart without relying on
    // exact contact results; the free case also proves that the setup does tip a body over.
    const float tilt = Vec3::angle(runner.transform().up(), Vec3::up());
    if (GetParam().locked) {
        EXPECT_LT(tilt, 0.5f);
    } else {
        EXPECT_GT(tilt, 10.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RotationLocks,
                         ::testing::Values(LockCase{"locked", true}, LockCase{"free", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodyTest, HiddenBodyLeavesTheWorldAndReturnsWhereItsTransformIs) {
    floor();
    SceneObject& crate = bodyObject("crate", {0, 0.5f, 0}, box({1, 1, 1}));
    step(5);
    EXPECT_EQ(world.bodyCount(), 1);
    crate.setActive(false);
    // The counts drop at once, without a step in between.
    EXPECT_EQ(world.bodyCount(), 0);
    EXPECT_EQ(world.colliderCount(), 1) << "only the floor";
    crate.transform().setPosition({20, 0.5f, 0});
    step(5);
    // While hidden, the body must not write its old place back over the position set by code.
    EXPECT_EQ(crate.transform().position(), (Vec3{20, 0.5f, 0}));
    crate.setActive(true);
    step(20);
    EXPECT_NEAR(crate.transform().position().x, 20, 0.01f);
    // Resting height of a unit box on the floor at y = 0.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(world.bodyCount(), 1);
}

TEST_F(BodyTest, CollidersBelowABodyMoveWithIt) {
    floor();
    SceneObject& cart = object("cart", {0, 5, 0});
    // The cart has no collider of its own, so it is held up through the wheel alone. The locks
    // keep it from tipping over on that support.
    cart.addComponent<RigidBody>(RigidBodySettings{.lockRotationX = true, .lockRotationZ = true});
    SceneObject& wheel = object("wheel", {0, 4, 0}, &cart);
    auto& wheelCollider = wheel.addComponent<Collider>(box({1, 1, 1}));
    step(150);
    EXPECT_EQ(wheelCollider.attachedRigidBody(), cart.getComponent<RigidBody>());
    // The wheel rests on the floor one unit below the cart.
    EXPECT_NEAR(cart.transform().position().y, 1.5f, 0.03f);
    EXPECT_NEAR(wheel.transform().position().y, 0.5f, 0.03f);
}

// A body asleep on a support wakes and falls when the support goes, however it goes.
struct SupportCase {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture anything and get all they need
    // from the platform.
    void (*remove)(SceneObject& platform);
};

void PrintTo(const SupportCase& c, std::ostream* os) {
    *os << c.name;
}

class SupportGone : public BodyTest, public ::testing::WithParamInterface<SupportCase> {};

TEST_P(SupportGone, SleepingBodyFalls) {
    SceneObject& platform = staticCollider("platform", {0, -0.5f, 0}, box({4, 1, 4}));
    SceneObject& crate = bodyObject("crate", {0, 0.5f, 0}, box({1, 1, 1}));
    step(200);
    // Asserted, since a crate that is still awake would fall anyway and the case would prove
    // nothing.
    ASSERT_TRUE(bodyOf(crate).isSleeping());
    GetParam().remove(platform);
    // One second of free fall is about 5 units, from 0.5 to roughly -4.5, so -3 leaves room for a
    // step or so of delay.
    step(50);
    EXPECT_LT(crate.transform().position().y, -3.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SupportGone,
    ::testing::Values(SupportCase{"hidden", [](SceneObject& p) { p.setActive(false); }},
                      SupportCase{"colliderDisabled",
                                  [](SceneObject& p) { p.getComponent<Collider>()->setEnabled(false); }},
                      SupportCase{"movedAway",
                                  [](SceneObject& p) {
                                      p.transform().setPosition({50, -0.5f, 0});
                                  }},
                      SupportCase{"destroyed", [](SceneObject& p) { p.engine().destroy(p); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A collider that comes under a body later, by a new body or by a new parent, moves with it.
TEST_F(BodyTest, CollidersJoinBodiesThatComeLater) {
    SceneObject& cart = staticCollider("cart", {0, 5, 0}, box({1, 1, 1}));
    SceneObject& load = staticCollider("load", {3, 5, 0}, sphere(0.5f));
    step(5);
    EXPECT_EQ(cart.transform().position(), (Vec3{0, 5, 0}));
    cart.addComponent<RigidBody>(noGravity()).setVelocity({0, -1, 0});
    load.setParent(&cart);
    // The attachment is already visible here, before the next step.
    EXPECT_EQ(load.getComponent<Collider>()->attachedRigidBody(), cart.getComponent<RigidBody>());
    step(10);
    EXPECT_NEAR(cart.transform().position().y, 5 - 10 * kStep, 1e-4f);
    EXPECT_NEAR(load.transform().position().y, 5 - 10 * kStep, 1e-4f);
    // The ray asks the physics world and not the transforms. After ten steps at 1 unit per second
    // the sphere's centre is at 4.8, so its underside is met at 4.3.
    const auto hit = world.raycast({.origin = {3, 0, 0}, .direction = {0, 1, 0}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->name(), "load");
    EXPECT_NEAR(hit->point.y, 5 - 10 * kStep - 0.5f, 1e-3f) << "the sphere is part of the moving body";
}

// Only the parent changes here: the body and the collider have both been in the world a while.
// Once part of the cart, the ball hanging below it is what lands on the floor.
TEST_F(BodyTest, AColliderMovedUnderABodyAlreadyInTheWorldJoinsIt) {
    floor();
    SceneObject& cart = bodyObject("cart", {0, 5, 0}, box({1, 1, 1}));
    SceneObject& ball = staticCollider("ball", {0, 3, 0}, sphere(0.5f));
    // The cart falls 9.81 * 0.0004 * 15 = 0.06 during these steps, while the ball stays. The gap
    // between them is then 1.94 instead of 2, which the tolerance of 0.1 below takes in.
    step(5);
    ball.setParent(&cart);
    step(150);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.1f);
    EXPECT_NEAR(cart.transform().position().y, 2.5f, 0.1f) << "not down to its own box on the floor";
}

TEST_F(BodyTest, ClonedBodyJoinsTheWorldOnItsOwn) {
    SceneObject& ball = bodyObject("ball", {0, 0, 0}, sphere(0.5f), noGravity());
    bodyOf(ball).setVelocity({1, 0, 0});
    step();
    // Placed 5 units higher so that the two spheres cannot touch.
    SceneObject& copy = engine.clone(ball, Vec3{0, 5, 0}, Quat::identity());
    EXPECT_EQ(world.bodyCount(), 2);
    bodyOf(copy).setVelocity({0, 0, -2});
    step(10);
    // One step before the cloning and ten after it make 11 steps at 1 unit per second.
    EXPECT_NEAR(ball.transform().position().x, 11 * kStep, 1e-4f);
    EXPECT_NEAR(ball.transform().position().z, 0, 1e-4f);
    EXPECT_NEAR(copy.transform().position().z, -2 * 10 * kStep, 1e-4f);
    engine.destroy(copy);
    step();
    EXPECT_EQ(world.bodyCount(), 1);
}

// The ragdoll's limbs go from layer 8 to layer 10 when it falls; content decides what layer 10
// touches. A change of layer takes effect at the next step, also for bodies already resting.
TEST_F(BodyTest, LayerMatrixDecidesWhatTouches) {
    world.setLayerCollision(8, 10, false);
    // Set as (8, 10) and read as (10, 8): the order of the two layers does not matter.
    EXPECT_FALSE(world.layersCollide(10, 8));
    floor(8);
    SceneObject& limb = bodyObject("limb", {0, 0.5f, 0}, box({1, 1, 1}), {}, 8);
    step(30);
    EXPECT_NEAR(limb.transform().position().y, 0.5f, 0.02f);

    // Nothing else touches the limb, so the change of layer alone has to end its rest. Thirty
    // steps of falling are 1.8 units, from 0.5 to about -1.3.
    limb.setLayer(10);
    step(30);
    EXPECT_LT(limb.transform().position().y, -1.0f);
}

// A small body falling fast onto a thin floor is swept, not tunnelled through, unless its layer
// does not collide with the floor's.
struct FastCase {
    const char* name;
    bool layersCollide;
    bool stopsOnFloor;
};

void PrintTo(const FastCase& c, std::ostream* os) {
    *os << c.name;
}

class FastSmallBody : public BodyTest, public ::testing::WithParamInterface<FastCase> {};

TEST_P(FastSmallBody, StopsOnAThinFloorOnlyWhereLayersCollide) {
    world.setLayerCollision(8, 10, GetParam().layersCollide);
    staticCollider("thin", {0, -0.05f, 0}, box({10, 0.1f, 10}), 8);
    SceneObject& pebble = bodyObject("pebble", {0, 2, 0}, sphere(0.05f), {}, 10);
    // 60 units per second is 1.2 per step. Checked at its step positions alone, the pebble would
    // go from about 0.8 to -0.4 and miss a floor that is 0.1 thick.
    bodyOf(pebble).setVelocity({0, -60, 0});
    step(20);
    if (GetParam().stopsOnFloor) {
        EXPECT_GT(pebble.transform().position().y, 0.0f);
    } else {
        EXPECT_LT(pebble.transform().position().y, -5.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FastSmallBody,
                         ::testing::Values(FastCase{"collides", true, true},
                                           FastCase{"layersApart", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodyTest, BadSettingsAreRefused) {
    engine::LogCapture capture;
    SceneObject& ball = bodyObject("ball", {0, 0, 0}, sphere(0.5f));
    // A refused mass leaves the old one in place, here 1.
    bodyOf(ball).setMass(0);
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "mass"));
    EXPECT_FLOAT_EQ(bodyOf(ball).mass(), 1);
    // Layer 32 is just past the last valid one. The check of (3, 31) shows that the call is
    // refused and not applied to the nearest valid layer.
    world.setLayerCollision(3, 32, false);
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "0..31"));
    EXPECT_TRUE(world.layersCollide(3, 31));
    // The ball still falls, so the refused settings have not disturbed the simulation.
    step(2);
    EXPECT_LT(ball.transform().position().y, 0);
}

} // namespace
} // namespace physicstest
