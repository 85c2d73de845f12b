#pragma once
// The runner's skeleton: twelve bones under the model's object, each a scene object with its mesh
// part, a ragdoll body and, below the hips, a character joint to its parent bone.
//
//   Model > Hips > Spine > Chest > Head
//                                > LeftUpperArm > LeftLowerArm, RightUpperArm > RightLowerArm
//               > LeftUpperLeg > LeftLowerLeg, RightUpperLeg > RightLowerLeg
//
// The bodies are kinematic and their colliders off, so the animation alone moves the bones; a
// fall makes them physics-driven and turns the colliders on. The bone names are the ones the
// controller files in assets/animation/ animate.

#include "engine/core/math.h"
#include "engine/render/material.h"

#include <array>
#include <cstddef>

namespace engine {
class Engine;
class PhysicsWorld;
class SceneObject;
} // namespace engine

namespace content {

enum class Bone : std::size_t {
    Hips,
    Spine,
    Chest,
    Head,
    LeftUpperArm,
    LeftLowerArm,
    RightUpperArm,
    RightLowerArm,
    LeftUpperLeg,
    LeftLowerLeg,
    RightUpperLeg,
    RightLowerLeg,
};
inline constexpr std::size_t kBoneCount = 12;

// The bones stand on this layer while animated (the racers' own layer); a thrown runner's bones
// are on kThrownBoneLayer until it gets up.
inline constexpr int kAnimatedBoneLayer = 8;
inline constexpr int kThrownBoneLayer = 10;

// Thrown bones touch the ground and the course's solid pieces, never a racer's capsule nor the
// bones of another thrown runner.
void setRagdollLayerCollisions(engine::PhysicsWorld& world);

enum class BoneShape { Box, Capsule };

// Which part of the body a bone is, so that an outfit can dress it.
enum class BodyZone { Head, Torso, UpperArm, LowerArm, Pelvis, UpperLeg, LowerLeg };

struct BoneJoint {
    engine::Vec3 axis{1, 0, 0}; // twist axis in the bone's space: x swings the limb fore and aft
    float lowTwist = -20;
    float highTwist = 20;
    float swing1 = 0; // about y
    float swing2 = 0; // about z
};

struct BoneSpec {
    const char* name;
    Bone parent;                // ignored for the hips, which hang under the model's object
    engine::Vec3 localPosition; // the pivot (the joint) relative to the parent bone
    BoneShape shape;
    engine::Vec3 size;   // box: edge lengths; capsule: (diameter, full length, diameter)
    engine::Vec3 centre; // centre of the part and its collider, relative to the pivot
    float mass;
    BodyZone zone;
    BoneJoint joint;
};

// Parents come before their children.
const std::array<BoneSpec, kBoneCount>& runnerBones();
const BoneSpec& boneSpec(Bone bone);
const char* boneName(Bone bone);

using BoneMaterials = std::array<engine::MaterialHandle, kBoneCount>;
using BoneObjects = std::array<engine::SceneObject*, kBoneCount>;

// Builds the bones under `model`, each drawn with its material.
BoneObjects buildSkeleton(engine::Engine& engine, engine::SceneObject& model, const BoneMaterials& materials);

} // namespace content
