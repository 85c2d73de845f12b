// A built runner thrown through its ragdoll as a fall throws it: it tumbles, lands in one piece on
// the floor and never touches a racer's capsule; while animated its bones cost the world nothing.

#include "content/characters/runner_model.h"
#include "content/characters/runner_skeleton.h"
#include "engine/anim/animation_controller.h"
#include "engine/core/engine.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/rig/active_rd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace engine;
using content::RunnerModel;

const std::string kAnimationDir = MODEDASH_ANIMATION_DIR;
constexpr float kFrame = 1.0f / 60;
constexpr float kFallForce = 25; // what a skate fall throws with

// Two racers on a long floor, each an upright capsule on the racers' layer with its six models,
// the second standing in the first one's path.
struct ThrowScene {
    ThrowScene() {
        // Physics steps are as long as the frames the tests run, so bones and bodies advance at
        // the same pace.
        engine.setFixedStep(kFrame);
        content::setRagdollLayerCollisions(engine.system<PhysicsWorld>());
        SceneObject& floor = engine.createObject("Floor");
        // The floor is one metre thick, so a centre at -0.5 puts its top at y 0, where the racers'
        // feet are.
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<Collider>(ColliderSettings{.size = {60, 1, 400}});
        thrower = racer("Thrower", {0, 0, 0});
        bystander = racer("Bystander", {0, 0, 4});
    }

    // Adds one racer and appends its models to the list, so the order of calls fixes the indices:
    // 0 is the thrower and 1 the bystander. A failed build appends nothing, and at() then throws
    // for the index left without models.
    SceneObject* racer(const char* name, Vec3 at) {
        SceneObject& object = engine.createObject(name);
        object.setLayer(content::kAnimatedBoneLayer);
        object.transform().setPosition(at);
        object.addComponent<RigidBody>(RigidBodySettings{.mass = 70,
                                                         .lockRotationX = true,
                                                         .lockRotationY = true,
                                                         .lockRotationZ = true,
                                                         .canSleep = false});
        // Centre 0.9 and height 1.8 make the capsule reach from y 0 to 1.8, standing exactly on
        // the floor.
        object.addComponent<Collider>(ColliderSettings{
            .shape = ColliderShape::Capsule, .center = {0, 0.9f, 0}, .radius = 0.4f, .height = 1.8f});
        auto built = content::buildRunnerModels(engine, object, Color::hex(0x1E9BFF), kAnimationDir);
        EXPECT_TRUE(built) << built.error;
        if (built) {
            models.push_back(*built.value);
            for (const RunnerModel& model : models.back()) {
                model.object->setActive(model.mode == Mode::Normal); // a racer shows one model
                model.controller->setFloat("IsRunning", 1);
            }
        }
        return &object;
    }

    // Takes the first model of the racer, which is the visible one only as long as the Normal
    // model leads the vector.
    const RunnerModel& shown(size_t racer) const { return models.at(racer).front(); }
    ActiveRD& ragdoll(size_t racer) const { return *shown(racer).object->getComponent<ActiveRD>(); }

    // The largest distance between the two ends of any joint of the model.
    static float worstJointGap(const RunnerModel& model) {
        // Both anchors are local to their own bone, so each is brought into world space before
        // measuring. An intact joint gives about 0; a model without joints gives exactly 0, which
        // is why the test also checks the joint count.
        float worst = 0;
        for (CharacterJoint* joint : model.object->getComponentsInChildren<CharacterJoint>()) {
            const Vec3 own = joint->transform().transformPoint(joint->settings().anchor);
            const Vec3 other =
                joint->settings().connectedBody->transform().transformPoint(joint->connectedAnchor());
            worst = std::max(worst, Vec3::distance(own, other));
        }
        return worst;
    }

    // Declared first so that it is destroyed last, after the models that refer to its objects.
    Engine engine;
    SceneObject* thrower = nullptr;
    SceneObject* bystander = nullptr;
    std::vector<std::vector<RunnerModel>> models;
};

TEST(RunnerRagdoll, AnimatedRunnersCostTheWorldOnlyTheirCapsules) {
    ThrowScene scene;
    scene.engine.runFor(1.0, kFrame);
    PhysicsWorld& world = scene.engine.system<PhysicsWorld>();
    EXPECT_EQ(world.bodyCount(), 2 + 2 * static_cast<int>(content::kBoneCount)) << "capsules and shown bones";
    // The bones are bodies in the world, but animation places them; only the two capsules are
    // simulated. The models switched off in racer() add no bodies at all.
    EXPECT_EQ(world.simulatedBodyCount(), 2);
    EXPECT_EQ(world.jointCount(), 0);
    EXPECT_EQ(scene.shown(0).controller->currentStateName(), "Run");
}

TEST(RunnerRagdoll, AThrownRunnerTumblesAndLandsInOnePieceWithoutTouchingACapsule) {
    ThrowScene scene;
    scene.engine.runFor(0.5, kFrame); // running on the spot
    const Vec3 throwerAt = scene.thrower->transform().position();
    const Vec3 bystanderAt = scene.bystander->transform().position();
    const RunnerModel& model = scene.shown(0);

    scene.ragdoll(0).RagdollIn(Vec3::forward(), kFallForce);
    float tumble = 0;
    // Starts higher than the bones are expected to be, so the first frame's height replaces it.
    float lowest = 10;
    // 120 frames of 1/60 s make 2 s. The extremes are gathered on every frame because the tumble
    // may be over, or a sunken bone pushed back up, by the end.
    for (int frame = 0; frame < 120; ++frame) {
        scene.engine.frame(kFrame);
        tumble = std::max(tumble, Vec3::angle(model.hips->up(), Vec3::up()));
        for (Transform* bone : {&model.hips.get(), &model.leftUpperLeg.get(), &model.rightUpperLeg.get()}) {
            lowest = std::min(lowest, bone->position().y);
        }
    }
    PhysicsWorld& world = scene.engine.system<PhysicsWorld>();
    // Only the thrower's bones have joined the simulation; the bystander's remain animated.
    EXPECT_EQ(world.simulatedBodyCount(), 2 + static_cast<int>(content::kBoneCount));
    // The bones form a tree in which each one except the root is joined to its parent, hence one
    // joint fewer than bones.
    EXPECT_EQ(world.jointCount(), static_cast<int>(content::kBoneCount) - 1);
    EXPECT_LT(ThrowScene::worstJointGap(model), 0.05f) << "every bone is still at its parent after 2 s";
    EXPECT_GT(tumble, 45.0f) << "the body turns over as it goes";
    EXPECT_GT(lowest, -0.05f) << "nothing sinks through the floor";
    EXPECT_LT(model.hips->position().y, 0.6f) << "it lies on the floor";
    // The bystander stands at z 4, so 5 means the hips have gone a metre beyond it.
    EXPECT_GT(model.hips->position().z, 5.0f) << "thrown forward, past the runner in front";
    EXPECT_LT(Vec3::distance(scene.thrower->transform().position(), throwerAt), 0.01f)
        << "its own capsule is never hit";
    EXPECT_LT(Vec3::distance(scene.bystander->transform().position(), bystanderAt), 0.01f)
        << "nor the capsule of the runner it flies through";

    scene.engine.runFor(3.0, kFrame);
    float fastest = 0;
    // Takes the fastest of all the bodies, so a single bone that keeps twitching fails the check.
    // By now 5 s have passed since the throw.
    for (RigidBody* body : model.object->getComponentsInChildren<RigidBody>()) {
        fastest = std::max(fastest, body->velocity().length());
    }
    EXPECT_LT(fastest, 0.5f) << "and comes to rest";
    // The limit is tighter than the 0.05 allowed at 2 s, as a body at rest no longer strains its
    // joints.
    EXPECT_LT(ThrowScene::worstJointGap(model), 0.02f);
}

TEST(RunnerRagdoll, ThrownBonesKeepToTheGroundAndAwayFromRacersAndOtherBones) {
    ThrowScene scene;
    const PhysicsWorld& world = scene.engine.system<PhysicsWorld>();
    EXPECT_TRUE(world.layersCollide(content::kThrownBoneLayer, 0));
    // The racers' capsules are on the animated bones' layer too, so this one pair keeps a thrown
    // body off both.
    EXPECT_FALSE(world.layersCollide(content::kThrownBoneLayer, content::kAnimatedBoneLayer));
    // Neighbouring bones meet at their joints, and colliding with each other there would work
    // against the joints that hold them.
    EXPECT_FALSE(world.layersCollide(content::kThrownBoneLayer, content::kThrownBoneLayer));
}

} // namespace
