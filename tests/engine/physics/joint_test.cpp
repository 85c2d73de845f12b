/*
 * Builds an eleven-bone ragdoll and a single hanging bob from bodies, colliders and character
 * joints, steps them, and checks that the joints hold and keep their limits. bone() makes one body
 * with its joint and records both in `bones`; buildRagdoll() uses it to assemble the tree, parents
 * first, and worstJointGap() and the ragdoll tests read that list back. A joint takes hold only in
 * a step, so step() has to run before isJoined() or a joint count is expected to show it.
 */
#include "physics_fixture.h"

#include <ostream>

#include <cmath>

namespace physicstest {
namespace {

using engine::Axis;
using engine::CharacterJoint;
using engine::CharacterJointSettings;

class JointTest : public PhysicsTest {
  protected:
    struct Bone {
        SceneObject* object;
        CharacterJoint* joint; // to the parent bone; nullptr for the root
    };

    // A bone with a capsule (or a sphere for the head), joined to `parent` at `anchor`, a point
    // in world space at which the two meet.
    Bone bone(const std::string& name, Vec3 position, const ColliderSettings& shape, const Bone* parent,
              Vec3 anchor, bool hinge = false) {
        SceneObject& made = object(name, position, parent != nullptr ? parent->object : nullptr);
        made.addComponent<RigidBody>(RigidBodySettings{.linearDamping = 0.05f, .angularDamping = 0.85f});
        made.addComponent<Collider>(shape);
        CharacterJoint* joint = nullptr;
        if (parent != nullptr) {
            CharacterJointSettings settings;
            settings.connectedBody = parent->object->getComponent<RigidBody>();
            // The joint takes its anchor in the bone's own space, so the bone must already be in
            // place: the spine at y + 0.35 with its anchor at y + 0.15 gets {0, -0.2, 0}.
            settings.anchor = made.transform().inverseTransformPoint(anchor);
            if (hinge) {
                // With no swing, only the twist about local x is left, and its range of -90 to 0
                // lets the joint bend one way only.
                settings.axis = {1, 0, 0};
                settings.lowTwistLimit = -90;
                settings.highTwistLimit = 0;
                settings.swing1Limit = 0;
                settings.swing2Limit = 0;
            } else {
                settings.lowTwistLimit = -30;
                settings.highTwistLimit = 30;
                settings.swing1Limit = 45;
                settings.swing2Limit = 45;
            }
            joint = &made.addComponent<CharacterJoint>(settings);
        }
        bones.push_back({&made, joint});
        // The caller gets a copy, so the parent pointers in buildRagdoll() point at its locals and
        // stay good when `bones` grows.
        return bones.back();
    }

    void buildRagdoll(float height) {
        // Pelvis, spine and head make three, and each side adds two arm and two leg bones: 3 + 2 *
        // 4 = 11, of which all but the pelvis have a joint.
        bones.reserve(11);
        const float y = height;
        const Bone pelvis = bone("pelvis", {0, y, 0}, capsule(0.12f, 0.4f, Axis::X), nullptr, {});
        const Bone spine = bone("spine", {0, y + 0.35f, 0}, capsule(0.12f, 0.4f), &pelvis, {0, y + 0.15f, 0});
        bone("head", {0, y + 0.75f, 0}, sphere(0.12f), &spine, {0, y + 0.6f, 0});
        for (float side : {-1.0f, 1.0f}) {
            const std::string s = side < 0 ? "Left" : "Right";
            const Bone upperArm = bone("upperArm" + s, {side * 0.35f, y + 0.45f, 0},
                                       capsule(0.06f, 0.3f, Axis::X), &spine, {side * 0.2f, y + 0.45f, 0});
            bone("lowerArm" + s, {side * 0.66f, y + 0.45f, 0}, capsule(0.05f, 0.3f, Axis::X), &upperArm,
                 {side * 0.5f, y + 0.45f, 0}, true);
            const Bone upperLeg = bone("upperLeg" + s, {side * 0.12f, y - 0.35f, 0}, capsule(0.07f, 0.45f),
                                       &pelvis, {side * 0.12f, y - 0.12f, 0});
            bone("lowerLeg" + s, {side * 0.12f, y - 0.8f, 0}, capsule(0.06f, 0.45f), &upperLeg,
                 {side * 0.12f, y - 0.58f, 0}, true);
        }
    }

    // The largest distance between the two ends of any joint's anchor.
    float worstJointGap() const {
        float worst = 0;
        for (const Bone& b : bones) {
            if (b.joint == nullptr) {
                continue;
            }
            // The joint's point is worked out twice, once through each body. The two agree while
            // the joint holds, so their distance is how far it has come apart.
            const Vec3 own = b.object->transform().transformPoint(b.joint->settings().anchor);
            const Vec3 other =
                b.joint->settings().connectedBody->transform().transformPoint(b.joint->connectedAnchor());
            worst = std::max(worst, Vec3::distance(own, other));
        }
        return worst;
    }

    // In order of creation: the tests rely on the pelvis being first and the spine second.
    std::vector<Bone> bones;
};

TEST_F(JointTest, RagdollThrownOntoTheFloorHoldsTogetherAndSettles) {
    // Longer in z than floor(), which ends at 50: at 25 a second over 401 steps of 0.02 s an
    // unslowed ragdoll would cover about 200, and this floor reaches to 500.
    staticCollider("floor", {0, -0.5f, 0}, box({100, 1, 1000}));
    buildRagdoll(1.5f);
    ASSERT_EQ(bones.size(), 11u);
    for (const Bone& b : bones) {
        b.object->getComponent<RigidBody>()->addVelocityChange({0, 0, 25});
    }
    step();
    EXPECT_EQ(world.jointCount(), 10);
    float worstGap = 0;
    float lowest = 10;
    for (int i = 0; i < 400; ++i) {
        step();
        worstGap = std::max(worstGap, worstJointGap());
        for (const Bone& b : bones) {
            const Vec3 p = b.object->transform().position();
            // std::min and std::max, as called here, keep the old value when the new one is NaN,
            // so without this check the bounds below could pass on broken positions.
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << b.object->name();
            lowest = std::min(lowest, p.y);
        }
    }
    EXPECT_LT(worstGap, 0.15f) << "joints may give a little at the impact";
    EXPECT_LT(worstJointGap(), 0.01f) << "and close again at rest";
    EXPECT_GT(lowest, 0.0f) << "no bone sinks through the floor";
    float fastest = 0;
    for (const Bone& b : bones) {
        fastest = std::max(fastest, b.object->getComponent<RigidBody>()->velocity().length());
    }
    EXPECT_LT(fastest, 0.5f) << "the ragdoll has come to rest";
    EXPECT_GT(bones.front().object->transform().position().z, 5.0f) << "it was thrown forward";
}

TEST_F(JointTest, ConnectedAnchorIsTheAnchorInTheConnectedBody) {
    buildRagdoll(3);
    const Bone& spine = bones[1];
    const Vec3 expected = bones[0].object->transform().inverseTransformPoint(
        spine.object->transform().transformPoint(spine.joint->settings().anchor));
    EXPECT_EQ(spine.joint->connectedAnchor(), expected);
    // The connected anchor can be read as soon as the joint component is added, but the joint
    // itself is made in the next step.
    EXPECT_FALSE(spine.joint->isJoined());
    step();
    EXPECT_TRUE(spine.joint->isJoined());
    EXPECT_EQ(spine.joint->connectedAnchor(), expected);
    EXPECT_NEAR(expected.y, 0.15f, 1e-5f);
    step(50);
    EXPECT_EQ(spine.joint->connectedAnchor(), expected) << "fixed when the joint was made";

    // New settings make the joint again, from the bodies' placement at that moment.
    CharacterJointSettings settings = spine.joint->settings();
    // A zero anchor is the spine's own origin, so the expected value is the spine's position as
    // seen from the pelvis, after 51 steps of falling.
    settings.anchor = {0, 0, 0};
    spine.joint->setSettings(settings);
    EXPECT_FALSE(spine.joint->isJoined());
    const Vec3 remade =
        bones[0].object->transform().inverseTransformPoint(spine.object->transform().position());
    EXPECT_EQ(spine.joint->connectedAnchor(), remade);
    step();
    EXPECT_TRUE(spine.joint->isJoined());
    EXPECT_EQ(world.jointCount(), 10);

    // A joint whose body leaves the world lets go, and holds again when it is back.
    bones[0].object->getComponent<RigidBody>()->setEnabled(false);
    // Letting go shows at once, while taking hold again needs a step.
    EXPECT_FALSE(spine.joint->isJoined());
    bones[0].object->getComponent<RigidBody>()->setEnabled(true);
    step();
    EXPECT_TRUE(spine.joint->isJoined());
}

// A bob hanging from the world on a joint, pushed sideways: the swing limits hold it, and a
// joint without swing turns about its axis only.
struct LimitCase {
    const char* name;
    CharacterJointSettings settings;
    Vec3 push;
    // Bounds in degrees for the largest tilt of the run: the lower one proves that the push moved
    // the bob, the upper one that the limits stopped it.
    float minTilt;
    float maxTilt;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class JointLimits : public JointTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(JointLimits, HoldTheSwing) {
    SceneObject& bob = object("bob", {0, -1, 0});
    bob.addComponent<RigidBody>(RigidBodySettings{.angularDamping = 0.3f});
    bob.addComponent<Collider>(capsule(0.1f, 1));
    CharacterJointSettings settings = GetParam().settings;
    // This is the bob's upper end, at {0, -0.5, 0} in the world. No connected body is set, so the
    // connected anchor checked below is that world point.
    settings.anchor = {0, 0.5f, 0};
    auto& joint = bob.addComponent<CharacterJoint>(settings);
    bob.getComponent<RigidBody>()->addVelocityChange(GetParam().push);
    float tilt = 0;
    for (int i = 0; i < 100; ++i) {
        step();
        // The bob starts upright, at an angle of 0. Keeping the maximum catches an overshoot that
        // has swung back by the end.
        tilt = std::max(tilt, Vec3::angle(bob.transform().up(), Vec3::up()));
    }
    EXPECT_TRUE(joint.isJoined());
    EXPECT_EQ(joint.connectedAnchor(), (Vec3{0, -0.5f, 0}));
    EXPECT_GE(tilt, GetParam().minTilt);
    EXPECT_LE(tilt, GetParam().maxTilt);
    EXPECT_NEAR(Vec3::distance(bob.transform().transformPoint({0, 0.5f, 0}), {0, -0.5f, 0}), 0, 0.02f);
}

// The twist axis runs along the bob's length, so a tilt to any side counts as swing and meets the
// same limit.
CharacterJointSettings cone(float swing) {
    return {.axis = {0, 1, 0},
            .swingAxis = {1, 0, 0},
            .lowTwistLimit = -10,
            .highTwistLimit = 10,
            .swing1Limit = swing,
            .swing2Limit = swing};
}

// Here the tilt is the twist itself: a push along x turns the bob about z, up to 80 degrees, while
// a push along z would need a swing, which is locked at 0.
CharacterJointSettings hingeAboutZ() {
    return {.axis = {0, 0, 1},
            .swingAxis = {1, 0, 0},
            .lowTwistLimit = -80,
            .highTwistLimit = 80,
            .swing1Limit = 0,
            .swing2Limit = 0};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JointLimits,
    ::testing::Values(LimitCase{"coneHoldsThirtyDegrees", cone(30), {6, 0, 0}, 20, 36},
                      LimitCase{"hingeSwingsAboutItsAxis", hingeAboutZ(), {3, 0, 0}, 20, 80},
                      LimitCase{"hingeRefusesOtherAxes", hingeAboutZ(), {0, 0, 3}, 0, 3}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace physicstest
