// Which bodies take part in the steps: a kinematic body that nothing can touch stays out, however
// it moves, and joins when it gets a solid collider, becomes physics-driven or is jointed to a
// physics-driven body; its joints are made only then, from the rest pose they had when enabled.

#include "physics_fixture.h"

#include <functional>
#include <ostream>

namespace physicstest {
namespace {

using engine::CharacterJoint;
using engine::CharacterJointSettings;
using engine::Quat;

RigidBody& bodyOf(SceneObject& object) {
    return *object.getComponent<RigidBody>();
}

Collider& colliderOf(SceneObject& object) {
    return *object.getComponent<Collider>();
}

// Physics-driven with its collider on, or back to kinematic with it off.
void throwBone(SceneObject& object, bool thrown) {
    colliderOf(object).setEnabled(thrown);
    bodyOf(object).setKinematic(!thrown);
}

class SimulationTest : public PhysicsTest {
  protected:
    // A kinematic body with a collider that starts switched off: an animated bone.
    SceneObject& bone(const std::string& name, Vec3 position, SceneObject* parent = nullptr) {
        SceneObject& made = object(name, position, parent);
        made.addComponent<RigidBody>(kinematic());
        made.addComponent<Collider>(capsule(0.1f, 0.8f)).setEnabled(false);
        return made;
    }
};

struct JoinCase {
    const char* name;
    std::function<void(SceneObject&, bool)> touchable; // true makes the bone touchable, false undoes it
};

void PrintTo(const JoinCase& c, std::ostream* os) {
    *os << c.name;
}

class JoinWhenTouchable : public SimulationTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(JoinWhenTouchable, AndLeaveWhenNot) {
    SceneObject& arm = bone("arm", {0, 1, 0});
    step();
    EXPECT_EQ(world.bodyCount(), 1);
    EXPECT_EQ(world.simulatedBodyCount(), 0);
    EXPECT_FALSE(bodyOf(arm).isSimulated());

    // Moved every step as an animation moves it: still out, and its velocity is its motion.
    for (int i = 0; i < 5; ++i) {
        arm.transform().translate({0.1f, 0, 0});
        step();
        ASSERT_FALSE(bodyOf(arm).isSimulated());
    }
    EXPECT_NEAR(bodyOf(arm).velocity().x, 0.1f / kStep, 1e-3f);
    step();
    EXPECT_EQ(bodyOf(arm).velocity(), Vec3::zero()) << "at rest once it stops moving";

    GetParam().touchable(arm, true);
    step();
    EXPECT_TRUE(bodyOf(arm).isSimulated());

    GetParam().touchable(arm, false);
    step();
    EXPECT_FALSE(bodyOf(arm).isSimulated());
    EXPECT_EQ(world.simulatedBodyCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinWhenTouchable,
    ::testing::Values(JoinCase{"solidCollider",
                               [](SceneObject& o, bool on) { colliderOf(o).setEnabled(on); }},
                      JoinCase{"physicsDriven", [](SceneObject& o, bool on) { bodyOf(o).setKinematic(!on); }},
                      JoinCase{"jointToAThrownBody",
                               [](SceneObject& o, bool on) {
                                   SceneObject* hand = o.findChild("hand");
                                   if (hand == nullptr) {
                                       // Below the arm, jointed to it, out of the steps like the arm.
                                       hand = &o.engine().createObject("hand", &o);
                                       hand->transform().setLocalPosition({0, -0.8f, 0});
                                       hand->addComponent<RigidBody>(RigidBodySettings{.isKinematic = true});
                                       hand->addComponent<Collider>(sphere(0.1f)).setEnabled(false);
                                       hand->addComponent<CharacterJoint>(CharacterJointSettings{
                                           .connectedBody = bodyOf(o), .anchor = {0, 0.4f, 0}});
                                   }
                                   throwBone(*hand, on);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulationTest, JointsBetweenBonesOutOfTheStepsAreMadeOnlyWhenThrown) {
    floor();
    SceneObject& upper = bone("upper", {0, 2, 0});
    SceneObject& lower = bone("lower", {0, 1.2f, 0}, &upper);
    auto& elbow = lower.addComponent<CharacterJoint>(CharacterJointSettings{
        .connectedBody = bodyOf(upper), .anchor = {0, 0.4f, 0}, .swing1Limit = 20, .swing2Limit = 20});
    step(3);
    EXPECT_FALSE(elbow.isJoined());
    EXPECT_EQ(world.jointCount(), 0);
    EXPECT_EQ(world.simulatedBodyCount(), 0);

    throwBone(upper, true);
    throwBone(lower, true);
    bodyOf(upper).addVelocityChange({2, 0, 0});
    step();
    EXPECT_TRUE(elbow.isJoined());
    EXPECT_EQ(world.jointCount(), 1);
    EXPECT_EQ(world.simulatedBodyCount(), 2);
    step(100);
    const Vec3 own = lower.transform().transformPoint(elbow.settings().anchor);
    const Vec3 other = upper.transform().transformPoint(elbow.connectedAnchor());
    EXPECT_LT(Vec3::distance(own, other), 0.02f) << "the two fell together";
    EXPECT_LT(upper.transform().position().y, 0.6f) << "and lie on the floor";

    throwBone(upper, false);
    throwBone(lower, false);
    step();
    EXPECT_FALSE(elbow.isJoined());
    EXPECT_EQ(world.jointCount(), 0);
    EXPECT_EQ(world.simulatedBodyCount(), 0);
}

TEST_F(SimulationTest, AJointHoldsTheRestPoseItWasEnabledInNotThePoseItIsThrownIn) {
    // Gravity off: only the joint turns the lower bone.
    SceneObject& upper = bone("upper", {0, 2, 0});
    SceneObject& lower = bone("lower", {0, 1.2f, 0}, &upper);
    lower.addComponent<CharacterJoint>(CharacterJointSettings{.connectedBody = bodyOf(upper),
                                                              .anchor = {0, 0.4f, 0},
                                                              .axis = {1, 0, 0},
                                                              .lowTwistLimit = -5,
                                                              .highTwistLimit = 5,
                                                              .swing1Limit = 0,
                                                              .swing2Limit = 0});
    step();
    // The animation bends the joint far beyond its range, then the bones are thrown.
    lower.transform().setLocalRotation(Quat::euler(70, 0, 0));
    lower.transform().setLocalPosition(Quat::euler(70, 0, 0) * Vec3{0, -0.4f, 0} + Vec3{0, -0.4f, 0});
    step();
    world.setGravity(Vec3::zero());
    throwBone(lower, true);
    for (int i = 0; i < 100; ++i) {
        step();
    }
    EXPECT_LT(Quat::angle(lower.transform().localRotation(), Quat::identity()), 10.0f)
        << "the bone is pulled back into the range around its rest pose";
    EXPECT_LT(Vec3::distance(lower.transform().transformPoint({0, 0.4f, 0}), {0, 1.6f, 0}), 0.02f);
}

} // namespace
} // namespace physicstest
