/*
 * Holds the runner's proportions in one table and builds the bones from it. buildSkeleton walks
 * the table once, making for each row an object at the joint, a mesh, a kinematic body, a disabled
 * collider and, except for the hips, a joint to the parent's body. Because each row is reached
 * after its parent's, the parent object and body are already there to link to. Part meshes are
 * made once and shared, with the materials telling runners apart. The layer rules for thrown bones
 * are set separately, on the physics world.
 */
#include "content/characters/runner_skeleton.h"

#include "engine/core/engine.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/rig/active_rd.h"

namespace content {
namespace {

using engine::Vec3;

// The runner faces +z, so its left side is at -x; the clips swing a left limb outwards with a
// negative roll (about z).
constexpr float kLeft = -1;
// Mirroring touches just the x of the shoulder and hip pivots; the rest of a left and a right
// limb's rows is equal and should be edited in pairs.
constexpr float kRight = -kLeft;

// Limb joints: hips and shoulders swing freely, knees and elbows only bend one way. The clips
// bend a knee with a positive pitch and an elbow with a negative one.
constexpr BoneJoint kTorsoJoint{.lowTwist = -20, .highTwist = 30, .swing1 = 15, .swing2 = 15};
// Twist is the nod about x, and the swings are the turn about y and the tilt about z.
constexpr BoneJoint kNeckJoint{.lowTwist = -40, .highTwist = 40, .swing1 = 30, .swing2 = 30};
// Negative twist brings a hanging limb forward, so the arm can rise 120 to the front but go back
// just 90. The hip is limited the same way, 100 forward and 40 back.
constexpr BoneJoint kShoulderJoint{.lowTwist = -120, .highTwist = 90, .swing1 = 30, .swing2 = 60};
// The swings keep their default of 0, which leaves a hinge. Zero is the straight arm, so it cannot
// bend backwards; the knee mirrors this with a range of 0 to 130.
constexpr BoneJoint kElbowJoint{.lowTwist = -130, .highTwist = 0};
constexpr BoneJoint kHipJoint{.lowTwist = -100, .highTwist = 40, .swing1 = 20, .swing2 = 35};
constexpr BoneJoint kKneeJoint{.lowTwist = 0, .highTwist = 130};

// Rows must stand in the order of the Bone enum, as boneSpec and the bone arrays index by it, and
// a parent must precede its children. Pivots add up down the chain: hips at 1, hip joint at 0.94,
// knee at 0.51, and the shin's capsule ends at 0.06 above the model's origin. Adjoining limb parts
// overlap a little, which keeps the joints closed when they bend. The outfit pieces are placed by
// hand against these sizes.
const std::array<BoneSpec, kBoneCount> kBones = {{
    {"Hips",
     Bone::Hips,
     {0, 1, 0},
     BoneShape::Box,
     {0.34f, 0.2f, 0.22f},
     {0, 0, 0},
     10,
     BodyZone::Pelvis,
     {}},
    {"Spine",
     Bone::Hips,
     {0, 0.1f, 0},
     BoneShape::Box,
     {0.32f, 0.2f, 0.2f},
     {0, 0.1f, 0},
     8,
     BodyZone::Torso,
     kTorsoJoint},
    {"Chest",
     Bone::Spine,
     {0, 0.2f, 0},
     BoneShape::Box,
     {0.4f, 0.26f, 0.24f},
     {0, 0.13f, 0},
     10,
     BodyZone::Torso,
     kTorsoJoint},
    {"Head",
     Bone::Chest,
     {0, 0.28f, 0},
     BoneShape::Box,
     {0.26f, 0.28f, 0.26f},
     {0, 0.15f, 0},
     4,
     BodyZone::Head,
     kNeckJoint},
    {"LeftUpperArm",
     Bone::Chest,
     {kLeft * 0.26f, 0.22f, 0},
     BoneShape::Capsule,
     {0.13f, 0.34f, 0.13f},
     {0, -0.15f, 0},
     2,
     BodyZone::UpperArm,
     kShoulderJoint},
    {"LeftLowerArm",
     Bone::LeftUpperArm,
     {0, -0.3f, 0},
     BoneShape::Capsule,
     {0.11f, 0.32f, 0.11f},
     {0, -0.14f, 0},
     1.5f,
     BodyZone::LowerArm,
     kElbowJoint},
    {"RightUpperArm",
     Bone::Chest,
     {kRight * 0.26f, 0.22f, 0},
     BoneShape::Capsule,
     {0.13f, 0.34f, 0.13f},
     {0, -0.15f, 0},
     2,
     BodyZone::UpperArm,
     kShoulderJoint},
    {"RightLowerArm",
     Bone::RightUpperArm,
     {0, -0.3f, 0},
     BoneShape::Capsule,
     {0.11f, 0.32f, 0.11f},
     {0, -0.14f, 0},
     1.5f,
     BodyZone::LowerArm,
     kElbowJoint},
    {"LeftUpperLeg",
     Bone::Hips,
     {kLeft * 0.1f, -0.06f, 0},
     BoneShape::Capsule,
     {0.17f, 0.48f, 0.17f},
     {0, -0.21f, 0},
     6,
     BodyZone::UpperLeg,
     kHipJoint},
    {"LeftLowerLeg",
     Bone::LeftUpperLeg,
     {0, -0.43f, 0},
     BoneShape::Capsule,
     {0.15f, 0.46f, 0.15f},
     {0, -0.22f, 0},
     4,
     BodyZone::LowerLeg,
     kKneeJoint},
    {"RightUpperLeg",
     Bone::Hips,
     {kRight * 0.1f, -0.06f, 0},
     BoneShape::Capsule,
     {0.17f, 0.48f, 0.17f},
     {0, -0.21f, 0},
     6,
     BodyZone::UpperLeg,
     kHipJoint},
    {"RightLowerLeg",
     Bone::RightUpperLeg,
     {0, -0.43f, 0},
     BoneShape::Capsule,
     {0.15f, 0.46f, 0.15f},
     {0, -0.22f, 0},
     4,
     BodyZone::LowerLeg,
     kKneeJoint},
}};

// A procedural mesh moved so that its centre sits at `centre` of the bone's pivot.
engine::MeshHandle offsetMesh(const engine::MeshHandle& base, Vec3 centre, const char* name) {
    // The offset goes into the vertices because the object's own origin has to stay at the joint,
    // about which clips and physics turn the bone. The base mesh is left untouched.
    std::vector<Vec3> positions;
    positions.reserve(base->positions().size());
    for (Vec3 p : base->positions()) {
        positions.push_back(p + centre);
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = name;
    // Moving a mesh without turning it leaves its normals valid, so they are copied as they are.
    mesh->set(std::move(positions), base->normals(), base->uvs(), base->indices());
    return mesh;
}

// Sizes follow the table, so what is drawn matches what collides, except for the head: a ball of
// radius 0.26 * 0.55 = 0.143 stands in for a box 0.26 wide.
engine::MeshHandle partMesh(const BoneSpec& bone) {
    if (bone.zone == BodyZone::Head) {
        // A low-poly ball reads better as a head than the box that collides for it.
        return offsetMesh(engine::Mesh::sphere(bone.size.x * 0.55f, 10, 7), bone.centre, bone.name);
    }
    if (bone.shape == BoneShape::Box) {
        return offsetMesh(engine::Mesh::box(bone.size), bone.centre, bone.name);
    }
    return offsetMesh(engine::Mesh::capsule(bone.size.x * 0.5f, bone.size.y, 8, 3), bone.centre, bone.name);
}

// Every runner of every racer draws the same bone meshes.
const std::array<engine::MeshHandle, kBoneCount>& partMeshes() {
    // Runs on the first call and keeps the result until the program ends. Changing one of these
    // meshes would show on all runners.
    static const std::array<engine::MeshHandle, kBoneCount> meshes = [] {
        std::array<engine::MeshHandle, kBoneCount> made;
        for (std::size_t i = 0; i < kBoneCount; ++i) {
            made[i] = partMesh(kBones[i]);
        }
        return made;
    }();
    return meshes;
}

engine::ColliderSettings colliderFor(const BoneSpec& bone) {
    if (bone.shape == BoneShape::Box) {
        return {.shape = engine::ColliderShape::Box, .center = bone.centre, .size = bone.size};
    }
    // Size holds a diameter, hence the half: a thigh of {0.17, 0.48, 0.17} gets radius 0.085 and
    // height 0.48, the same numbers that partMesh draws.
    return {.shape = engine::ColliderShape::Capsule,
            .center = bone.centre,
            .radius = bone.size.x * 0.5f,
            .height = bone.size.y,
            .direction = engine::Axis::Y};
}

} // namespace

// The collision rules below are set for this file's layer numbers, while ActiveRD switches bones
// by its own; if they drifted apart, thrown bones would land on a layer without those rules.
static_assert(kAnimatedBoneLayer == ActiveRD::kAnimatedLayer && kThrownBoneLayer == ActiveRD::kRagdollLayer,
              "the skeleton stands on the layers its ragdoll moves it between");

// Changes the whole world, not one runner, and leaves other layer pairs as they are. Switching off
// the thrown layer against itself also lets a runner's own bones pass through each other, which
// matters because neighbouring colliders overlap: the thigh ends at -0.45 and the shin starts at
// -0.42.
void setRagdollLayerCollisions(engine::PhysicsWorld& world) {
    world.setLayerCollision(kThrownBoneLayer, kAnimatedBoneLayer, false);
    world.setLayerCollision(kThrownBoneLayer, kThrownBoneLayer, false);
}

const std::array<BoneSpec, kBoneCount>& runnerBones() {
    return kBones;
}

// The index is not checked, so pass one of the named bones.
const BoneSpec& boneSpec(Bone bone) {
    return kBones[static_cast<std::size_t>(bone)];
}

const char* boneName(Bone bone) {
    return boneSpec(bone).name;
}

// The returned pointers do not own the bones, which are objects of the engine, and are of use just
// as long as those objects live.
BoneObjects buildSkeleton(engine::Engine& engine, engine::SceneObject& model,
                          const BoneMaterials& materials) {
    BoneObjects bones{};
    std::array<engine::RigidBody*, kBoneCount> bodies{};
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        const BoneSpec& boneSpec = kBones[i];
        // The hips' row names the hips as its own parent, a slot still null at this point, so the
        // model has to be chosen instead.
        const bool isHips = i == static_cast<std::size_t>(Bone::Hips);
        const std::size_t parent = static_cast<std::size_t>(boneSpec.parent);
        engine::SceneObject& bone = engine.createObject(boneSpec.name, isHips ? &model : bones[parent]);
        bone.transform().setLocalPosition(boneSpec.localPosition);
        // Set here, before any outfit is added, because the pieces copy their bone's layer.
        bone.setLayer(kAnimatedBoneLayer);
        bone.addComponent<engine::MeshRenderer>(partMeshes()[i], materials[i]);

        // Kinematic with the collider off: the animation has the bone until a fall.
        bodies[i] = &bone.addComponent<engine::RigidBody>(engine::RigidBodySettings{.mass = boneSpec.mass,
                                                                                    .isKinematic = true,
                                                                                    .linearDamping = 0.05f,
                                                                                    .angularDamping = 0.85f,
                                                                                    .friction = 1.5f});
        bone.addComponent<engine::Collider>(colliderFor(boneSpec)).setEnabled(false);
        if (!isHips) {
            // The body of the parent was stored in an earlier pass. The anchor is zero since the
            // bone's origin already is the joint, so moving a pivot in the table moves the joint
            // with it.
            bone.addComponent<engine::CharacterJoint>(
                engine::CharacterJointSettings{.connectedBody = bodies[parent],
                                               .anchor = Vec3::zero(),
                                               .axis = boneSpec.joint.axis,
                                               .lowTwistLimit = boneSpec.joint.lowTwist,
                                               .highTwistLimit = boneSpec.joint.highTwist,
                                               .swing1Limit = boneSpec.joint.swing1,
                                               .swing2Limit = boneSpec.joint.swing2});
        }
        bones[i] = &bone;
    }
    return bones;
}

} // namespace content
