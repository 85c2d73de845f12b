// The ragdoll blender on a small skeleton: the throw, the get-up over the floor and the blend back
// to the animated pose.

#include "engine/anim/animation_controller.h"
#include "engine/anim/controller_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/rig/active_rd.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using engine::Collider;
using engine::Quat;
using engine::RigidBody;
using engine::SceneObject;
using engine::Vec3;

// Drives a three-bone skeleton through the ragdoll's states one frame at a time and checks state,
// layers, bodies, colliders and pose at each stop. A test builds the skeleton in its fixture's
// engine, runs one frame so that the ragdoll starts, then calls RagdollIn and RagdollOut by hand.
// RagdollOut only marks the model as waiting; the next frame does the get-up and begins the blend,
// which the later frames finish. The fixed step equals the frame time, so at normal speed 30
// frames make the half second of blending.
constexpr float kFrame = 1.0f / 60;

// Stands with the hips 1 above the model and the leg bent 20 degrees forward.
constexpr const char* kStandController = R"({
  "parameters": [],
  "clips": [{"name": "Stand", "length": 1.0, "loop": true, "channels": [
    {"target": "Hips", "position": [[0, [0, 1, 0]], [1, [0, 1, 0]]]},
    {"target": "Hips", "rotation": [[0, [0, 0, 0]], [1, [0, 0, 0]]]},
    {"target": "Leg", "rotation": [[0, [20, 0, 0]], [1, [20, 0, 0]]]}
  ]}],
  "states": [{"name": "Stand", "clip": "Stand"}],
  "entry": "Stand",
  "transitions": []
})";

// Has to match the Leg channel of the clip above, because the blend test compares the final leg
// rotation with it exactly.
const Quat kAnimatedLeg = Quat::euler(20, 0, 0);

// Model > Hips (body, box) > Leg (body, capsule, joint to the hips) and Marker (a body without a
// collider), on the animated layer, with its controller and ragdoll.
struct Skeleton {
    // Objects are made from the root down because each one needs its parent, and the joint needs
    // the hips' body to exist. No frame runs in here, so a test must run one before the ragdoll
    // has collected anything.
    explicit Skeleton(engine::Engine& engine, Vec3 at = Vec3::zero()) {
        // Lives until the constructor returns, so the batch spans the creation of all objects and
        // components as well as the filling of Data.
        engine::Engine::CreationBatch batch(engine);
        model = &engine.createObject("Model");
        model->transform().setPosition(at);
        hips = &bone(engine, "Hips", model, {0, 1, 0},
                     {.shape = engine::ColliderShape::Box, .size = {0.4f, 0.2f, 0.3f}});
        // The pivot sits on the underside of the hips box, half of its 0.2 height below the
        // centre. The capsule's centre is 0.4 lower with a height of 0.8, so its top meets the
        // pivot and, unbent, its foot ends 0.1 above the model's origin (1 - 0.1 - 0.8).
        leg = &bone(engine, "Leg", hips, {0, -0.1f, 0},
                    {.shape = engine::ColliderShape::Capsule,
                     .center = {0, -0.4f, 0},
                     .radius = 0.08f,
                     .height = 0.8f});
        leg->addComponent<engine::CharacterJoint>(engine::CharacterJointSettings{
            .connectedBody = *hips->getComponent<RigidBody>(), .swing1Limit = 30, .swing2Limit = 30});
        marker = &engine.createObject("Marker", hips);
        marker->setLayer(ActiveRD::kAnimatedLayer);
        // Has no collider, which makes it the bone that a throw must not push, and no channel in
        // the clip, which makes it the bone that no animation overwrites.
        marker->addComponent<RigidBody>(engine::RigidBodySettings{.isKinematic = true});

        engine::ControllerLoad loaded = engine::parseControllerText(kStandController, "stand.json");
        // A constructor cannot use the ASSERT macros, since they return from the function, so a
        // parse error is reported here and construction goes on.
        EXPECT_TRUE(loaded) << loaded.error;
        controller = &model->addComponent<engine::AnimationController>();
        controller->setController(loaded.data);
        ragdoll = &model->addComponent<ActiveRD>();
        // One leg stands in for both sides. The references are filled in before the first frame,
        // which is when the ragdoll starts.
        ragdoll->Data = {.m_Animator = *controller,
                         .HipsTransfrom = hips->transform(),
                         .LeftUpperLegTransfroms = leg->transform(),
                         .RightUpperLegTransfroms = leg->transform()};
    }

    // Makes a bone in the state the ragdoll expects of an animated model: animated layer,
    // kinematic body and the collider switched off. RagdollIn flips all three, and the get-up puts
    // them back.
    static SceneObject& bone(engine::Engine& engine, const char* name, SceneObject* parent, Vec3 local,
                             const engine::ColliderSettings& shape) {
        SceneObject& made = engine.createObject(name, parent);
        made.transform().setLocalPosition(local);
        made.setLayer(ActiveRD::kAnimatedLayer);
        made.addComponent<RigidBody>(engine::RigidBodySettings{.mass = 2, .isKinematic = true});
        made.addComponent<Collider>(shape).setEnabled(false);
        return made;
    }

    // For the bones only: the model itself carries no body, and the result is dereferenced without
    // a check.
    RigidBody& bodyOf(SceneObject* object) const { return *object->getComponent<RigidBody>(); }

    // These pointers do not own anything; the objects belong to the engine, so a Skeleton must not
    // be used after its engine is gone.
    SceneObject* model = nullptr;
    SceneObject* hips = nullptr;
    SceneObject* leg = nullptr;
    SceneObject* marker = nullptr;
    engine::AnimationController* controller = nullptr;
    ActiveRD* ragdoll = nullptr;
};

class ActiveRDTest : public ::testing::Test {
  protected:
    // One physics step per frame at normal speed keeps the frame counts in the tests exact.
    ActiveRDTest() { engine.setFixedStep(kFrame); }

    void frames(int count) { engine.runFrames(count, kFrame); }

    // Lowers a box 1 high by half its height so that its upper face lies at top: for top = 0 the
    // centre is at -0.5.
    SceneObject& floor(float top) {
        SceneObject& made = engine.createObject("Floor");
        made.transform().setPosition({0, top - 0.5f, 0});
        made.addComponent<Collider>(engine::ColliderSettings{.size = {100, 1, 100}});
        return made;
    }

    // Must stay declared before world, whose initializer asks this engine for its physics system.
    engine::Engine engine;
    engine::PhysicsWorld& world = engine.system<engine::PhysicsWorld>();
};

TEST_F(ActiveRDTest, StartCollectsTheBodiesAndTransformsAndLeavesTheAnimationInCharge) {
    Skeleton s(engine);
    EXPECT_EQ(s.ragdoll->State, ActiveState::BlendToAnimation) << "0 until its start";
    frames(1);
    EXPECT_EQ(s.ragdoll->State, ActiveState::IsAnimated);
    EXPECT_EQ(s.ragdoll->bodyCount(), 3u) << "the bones' bodies, not one on the model itself";
    EXPECT_EQ(s.ragdoll->transformCount(), 4u) << "the model and its three descendants";
    for (SceneObject* bone : {s.hips, s.leg, s.marker}) {
        EXPECT_TRUE(s.bodyOf(bone).isKinematic()) << bone->name();
        EXPECT_FALSE(s.bodyOf(bone).isSimulated())
            << bone->name() << ": an animated bone costs the world nothing";
    }
    // The hips and leg do have a joint component, but it enters the world only once they are
    // thrown; the next test finds it there.
    EXPECT_EQ(world.jointCount(), 0);
}

TEST_F(ActiveRDTest, RagdollInThrowsEveryBoneWithAColliderAndASecondThrowAddsAgain) {
    // Without gravity the throws are the only source of velocity, so the speeds can be compared
    // with 10 and the marker's with exactly zero.
    world.setGravity(Vec3::zero());
    Skeleton s(engine);
    frames(1);
    const Vec3 direction{0, 0, 1};
    s.ragdoll->RagdollIn(direction, 5);
    EXPECT_EQ(s.ragdoll->State, ActiveState::IsActivated);
    EXPECT_FALSE(s.controller->enabled());
    EXPECT_EQ(s.model->layer(), 0) << "the model itself keeps its layer";
    for (SceneObject* bone : {s.hips, s.leg, s.marker}) {
        EXPECT_EQ(bone->layer(), ActiveRD::kRagdollLayer) << bone->name();
        EXPECT_FALSE(s.bodyOf(bone).isKinematic()) << bone->name();
    }
    EXPECT_TRUE(s.hips->getComponent<Collider>()->enabled());
    EXPECT_TRUE(s.leg->getComponent<Collider>()->enabled());

    s.ragdoll->RagdollIn(direction, 5); // not guarded: the velocity is added again
    frames(1);
    // Two throws of 5 along z add up to 10. The tolerance leaves room for what the joint and the
    // step change in one frame.
    EXPECT_NEAR(s.bodyOf(s.hips).velocity().z, 10, 0.2f);
    EXPECT_NEAR(s.bodyOf(s.leg).velocity().z, 10, 0.2f);
    EXPECT_EQ(s.bodyOf(s.marker).velocity(), Vec3::zero()) << "a body without a collider gets nothing";
    EXPECT_TRUE(s.bodyOf(s.hips).isSimulated());
    EXPECT_EQ(world.jointCount(), 1);
}

// RagdollOut acts only on a thrown model.
struct OutCase {
    const char* name;
    // A plain function pointer, so the cases can only use lambdas without captures. It takes the
    // base fixture because the derived one is declared further down.
    void (*prepare)(Skeleton&, ActiveRDTest&);
    ActiveState expected;
};

void PrintTo(const OutCase& c, std::ostream* os) {
    *os << c.name;
}

// Makes the protected frames() reachable for the lambdas in the case list, which are not members
// of the fixture.
class RagdollOutOutside : public ActiveRDTest, public ::testing::WithParamInterface<OutCase> {
  public:
    void run(int count) { frames(count); }
};

TEST_P(RagdollOutOutside, ChangesNothing) {
    Skeleton s(engine);
    frames(1);
    GetParam().prepare(s, *this);
    // Stops if the preparation did not reach its state; the comparisons below would then say
    // nothing about the case.
    ASSERT_EQ(s.ragdoll->State, GetParam().expected);
    const bool controllerOn = s.controller->enabled();
    const bool kinematic = s.bodyOf(s.hips).isKinematic();
    s.ragdoll->RagdollOut();
    EXPECT_EQ(s.ragdoll->State, GetParam().expected);
    EXPECT_EQ(s.controller->enabled(), controllerOn);
    EXPECT_EQ(s.bodyOf(s.hips).isKinematic(), kinematic);
}

INSTANTIATE_TEST_SUITE_P(States, RagdollOutOutside,
                         ::testing::Values(OutCase{"animated", [](Skeleton&, ActiveRDTest&) {},
                                                   ActiveState::IsAnimated},
                                           OutCase{"released",
                                                   [](Skeleton& s, ActiveRDTest&) {
                                                       s.ragdoll->RagdollIn({0, 0, 1}, 0);
                                                       s.ragdoll->RagdollOut();
                                                   },
                                                   ActiveState::WaitForStablePosition},
                                           OutCase{"blending",
                                                   [](Skeleton& s, ActiveRDTest& t) {
                                                       s.ragdoll->RagdollIn({0, 0, 1}, 0);
                                                       s.ragdoll->RagdollOut();
                                                       // The cast holds because the test passes its own
                                                       // fixture, which is a RagdollOutOutside. The first
                                                       // of the two frames does the get-up and the second
                                                       // is well inside the 30-frame blend.
                                                       static_cast<RagdollOutOutside&>(t).run(2);
                                                   },
                                                   ActiveState::BlendToAnimation}),
                         [](const auto& info) { return std::string(info.param.name); });

// The blend: the ragdoll's pose at the get-up, then the animated pose after exactly 0.5 s of
// game time, whatever the time scale.
class Blend : public ActiveRDTest, public ::testing::WithParamInterface<float> {};

TEST_P(Blend, GoesFromTheReleasedPoseToTheAnimationInHalfASecondOfGameTime) {
    const float timeScale = GetParam();
    floor(0);
    Skeleton s(engine);
    frames(1);
    s.ragdoll->RagdollIn({0, 0, 1}, 3);
    frames(150); // thrown, fallen and lying on the floor
    const Quat releasedLeg = s.leg->transform().localRotation();
    // Needed for the halfway check, which wants the leg more than 2 degrees from both ends of the
    // blend and so needs a wide gap between them.
    ASSERT_GT(Quat::angle(releasedLeg, kAnimatedLeg), 20.0f) << "the fall has moved the leg";

    // Set only after the fall, so both time scales begin from a fall at normal speed.
    engine.setTimeScale(timeScale);
    s.ragdoll->RagdollOut();
    EXPECT_EQ(s.ragdoll->State, ActiveState::WaitForStablePosition);
    frames(1); // the get-up and the first blended frame
    EXPECT_EQ(s.ragdoll->State, ActiveState::BlendToAnimation);
    EXPECT_TRUE(s.controller->enabled());
    EXPECT_TRUE(s.bodyOf(s.hips).isKinematic());
    EXPECT_FALSE(s.hips->getComponent<Collider>()->enabled());
    EXPECT_EQ(s.hips->layer(), ActiveRD::kAnimatedLayer);
    EXPECT_LT(Quat::angle(s.leg->transform().localRotation(), releasedLeg), 2.0f)
        << "the first blended frame shows the ragdoll's pose";

    // Gives 30 frames at normal speed and 60 at half speed. Rounding matters because the float
    // quotient may land just under the whole number, and a plain cast would then lose a frame.
    const int blendFrames = static_cast<int>(std::lround(0.5f / (kFrame * timeScale)));
    frames(blendFrames / 2);
    const float halfway = Quat::angle(s.leg->transform().localRotation(), kAnimatedLeg);
    EXPECT_GT(halfway, 2.0f);
    EXPECT_LT(halfway, Quat::angle(releasedLeg, kAnimatedLeg) - 2.0f);
    // Together with the first half this makes blendFrames - 1 frames since the get-up: 15 + 14 =
    // 29 at normal speed, 30 + 29 = 59 at half speed.
    frames(blendFrames - blendFrames / 2 - 1);
    EXPECT_EQ(s.ragdoll->State, ActiveState::BlendToAnimation) << "one frame short of 0.5 s";
    EXPECT_GT(Quat::angle(s.leg->transform().localRotation(), kAnimatedLeg), 0.1f);
    frames(1);
    EXPECT_EQ(s.ragdoll->State, ActiveState::IsAnimated) << "exactly 0.5 s after the get-up";
    // Exact equality, since a blend that stopped just short of its end would leave a small
    // remainder.
    EXPECT_EQ(s.leg->transform().localRotation(), kAnimatedLeg);
    EXPECT_EQ(s.hips->transform().position(), (s.model->transform().position() + Vec3{0, 1, 0}));
}

INSTANTIATE_TEST_SUITE_P(TimeScales, Blend, ::testing::Values(1.0f, 0.5f),
                         [](const auto& info) { return info.param == 1.0f ? "normal" : "halfSpeed"; });

// The get-up starts where the ragdoll lies: the model moves under the hips, down to the floor
// found below them (the model's own colliders never count), and glides back to its place over
// the blend.
struct FloorCase {
    const char* name;
    bool platform;    // a platform with its top at 0.2 under the hips, or nothing at all
    // The floor's height if one was found, otherwise the height of the hips themselves.
    float modelY;     // where the model stands at the first blended frame
    // Adds up with modelY to 1.2 in each case, because moving the model must not move the hips in
    // the world.
    float hipsLocalY; // the hips over it
};

void PrintTo(const FloorCase& c, std::ostream* os) {
    *os << c.name;
}

class GetUpFloor : public ActiveRDTest, public ::testing::WithParamInterface<FloorCase> {};

TEST_P(GetUpFloor, StartsFromTheHipsOverIt) {
    // With no gravity and a throw of speed 0, the hips stay at the height the test gives them.
    world.setGravity(Vec3::zero());
    if (GetParam().platform) {
        SceneObject& platform = engine.createObject("Platform");
        // The box is 1 high, so its top is at 0.2. It covers x from 2 to 4 and z from 4 to 6,
        // which is under the moved hips but not under the model's origin.
        platform.transform().setPosition({3, -0.3f, 5});
        platform.addComponent<Collider>(engine::ColliderSettings{.size = {2, 1, 2}});
    }
    Skeleton s(engine);
    frames(1);
    s.ragdoll->RagdollIn({0, 0, 1}, 0);
    // Where the throw left it: the hips 1.2 over the ground, away from the model's origin, with
    // the leg hanging below them.
    s.hips->transform().setPosition({3, 1.2f, 5});
    frames(1);
    s.ragdoll->RagdollOut();
    frames(1);
    // The model has no parent, so its local position is also its world position.
    const Vec3 model = s.model->transform().localPosition();
    EXPECT_NEAR(model.x, 3, 0.01f);
    EXPECT_NEAR(model.y, GetParam().modelY, 0.01f);
    EXPECT_NEAR(model.z, 5, 0.01f);
    const Vec3 hips = s.hips->transform().localPosition();
    EXPECT_NEAR(hips.x, 0, 0.01f);
    EXPECT_NEAR(hips.y, GetParam().hipsLocalY, 0.01f);
    EXPECT_NEAR(hips.z, 0, 0.01f);

    // The get-up frame has already run, so these 30 frames are the whole blend of 0.5 s.
    frames(30);
    EXPECT_EQ(s.ragdoll->State, ActiveState::IsAnimated);
    EXPECT_EQ(s.model->transform().localPosition(), Vec3::zero()) << "back in its place";
}

INSTANTIATE_TEST_SUITE_P(Cases, GetUpFloor,
                         ::testing::Values(FloorCase{"overAPlatform", true, 0.2f, 1.0f},
                                           FloorCase{"overNothingButItsOwnLeg", false, 1.2f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActiveRDTest, AModelHiddenBeforeItsGetUpGetsUpWhenShownAgain) {
    Skeleton s(engine);
    frames(1);
    s.ragdoll->RagdollIn({0, 0, 1}, 0);
    frames(1);
    s.ragdoll->RagdollOut();
    // Hidden before any frame could do the get-up, so the request has to outlast the hidden
    // frames.
    s.model->setActive(false);
    frames(3);
    EXPECT_EQ(s.ragdoll->State, ActiveState::WaitForStablePosition);
    // RagdollIn switched the controller off, and the get-up that switches it on again has not
    // happened yet.
    EXPECT_FALSE(s.controller->enabled());
    s.model->setActive(true);
    frames(1);
    EXPECT_EQ(s.ragdoll->State, ActiveState::BlendToAnimation);
    EXPECT_TRUE(s.controller->enabled());
}

TEST_F(ActiveRDTest, ABoneTheAnimationLeavesAloneKeepsWhatTheBlendWrote) {
    floor(0);
    Skeleton s(engine);
    frames(1);
    s.ragdoll->RagdollIn({0, 0, 1}, 3);
    frames(120);
    // Taken before the release, as the pose that the blend starts from.
    const Quat released = s.marker->transform().localRotation();
    s.ragdoll->RagdollOut();
    // One frame for the get-up and 30 for the blend, with some to spare, so a later frame that
    // moved the marker would show up too.
    frames(40);
    EXPECT_EQ(s.ragdoll->State, ActiveState::IsAnimated);
    EXPECT_EQ(s.marker->transform().localRotation(), released) << "no clip moves the marker";
}

} // namespace
