/*
 * Builds a straight walled course straight on Bullet, as a bare yardstick for the cost of the
 * engine's own physics. The constructor lays the floor, edge blocks, trigger volumes and runners
 * once; each step then sets the runners' speed and advances the world by one tick. Ragdolls come
 * and go between steps: adding one turns a pose into jointed bodies and returns an id, which is
 * the handle for removing it. Bullet keeps plain pointers to the shapes, bodies and joints, so
 * Parts owns them all and takes objects out of the world before they are freed.
 */
#include "bench/race/raw_bullet_world.h"

#include "content/characters/runner_skeleton.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// The constructor lays 20 tiles end to end, so this divisor and its loop count must change
// together.
constexpr float kTileLength = RawBulletWorld::kCourseLength / 20;
constexpr float kTrackHalfWidth = 6;
constexpr float kRunnerSpeed = 9;     // a runner's speed on open track
constexpr float kRunnerRadius = 0.4f; // the racers' capsules, 1.8 high in all
constexpr float kRunnerHeight = 1.0f; // between the caps' centres

// Collision groups: thrown bones touch the course's statics, never a runner or another bone.
constexpr int kBoneGroup = 1 << 6;
// Bullet pairs two objects only if each one's mask holds the other's group. Statics and trigger
// volumes are added with Bullet's default static group, so bones meet both; runners sit in the
// default group, which this mask leaves out.
constexpr int kBoneMask = btBroadphaseProxy::StaticFilter;

// A ragdoll's joints behave as the game's do (the physics layer's character joints).
constexpr float kLimitSoftness = 0.9f;
constexpr float kLimitBias = 0.3f;
constexpr float kLimitRelaxation = 1.0f;
// Serves twice: a joint whose two swings are both below this becomes a hinge, and any narrower
// span of a cone-twist joint is raised to it.
constexpr float kMinSpanDegrees = 0.5f;
constexpr float kDegToRad = 0.017453292f;

btVector3 vector(const std::array<float, 3>& v) {
    return {v[0], v[1], v[2]};
}

// A frame at `anchor` whose first axis follows `primary` and whose second follows `secondary`.
btTransform jointFrame(const btVector3& anchor, btVector3 primary, btVector3 secondary) {
    primary.normalize();
    // Takes out the part of the second axis that lies along the first, leaving the two at right
    // angles.
    secondary -= primary * primary.dot(secondary);
    // The two axes were parallel, so nothing is left to normalise. Any perpendicular will do: it
    // is crossed with x, or with y when the first axis already lies close to x. For a first axis
    // of (0, 1, 0) this gives (0, 0, -1).
    if (secondary.length2() < 1e-12f) {
        secondary = primary.cross(std::fabs(primary.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0));
    }
    secondary.normalize();
    const btVector3 third = primary.cross(secondary);
    // The constructor takes rows, so listing the components this way puts the three axes in the
    // columns.
    const btMatrix3x3 basis(primary.x(), secondary.x(), third.x(), primary.y(), secondary.y(), third.y(),
                            primary.z(), secondary.z(), third.z());
    return btTransform(basis, anchor);
}

// The shapes of one skeleton, shared by every ragdoll: each bone's part at its centre.
struct BoneShapes {
    // The compounds in bones point at these parts without owning them. Being declared first, the
    // parts are destroyed last.
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    std::vector<std::unique_ptr<btCompoundShape>> bones;
    std::vector<btVector3> inertia;

    BoneShapes() {
        for (const content::BoneSpec& skeletonBone : content::runnerBones()) {
            if (skeletonBone.shape == content::BoneShape::Box) {
                auto box = std::make_unique<btBoxShape>(btVector3(
                    skeletonBone.size.x * 0.5f, skeletonBone.size.y * 0.5f, skeletonBone.size.z * 0.5f));
                const float smallest =
                    std::min({skeletonBone.size.x, skeletonBone.size.y, skeletonBone.size.z}) * 0.5f;
                // Bullet's usual margin of 0.04 is kept only from a half-size of 0.2 upwards; a
                // thinner box gets less, such as 0.01 for a half-size of 0.05.
                box->setMargin(std::min(0.04f, 0.2f * smallest));
                parts.push_back(std::move(box));
            } else {
                // The capsule's height excludes its caps. A bone 0.2 wide and 0.5 long gets radius
                // 0.1 and height 0.3; one shorter than it is wide ends as a sphere.
                const float radius = skeletonBone.size.x * 0.5f;
                parts.push_back(std::make_unique<btCapsuleShape>(
                    radius, std::max(skeletonBone.size.y - 2 * radius, 0.0f)));
            }
            // The compound lets the shape sit off the body's origin, which is the bone's pivot.
            // Entries are pushed in skeleton order, and addRagdoll relies on that to find a bone's
            // shape and inertia by index.
            auto bone = std::make_unique<btCompoundShape>(false, 1);
            bone->addChildShape(
                btTransform(btQuaternion::getIdentity(),
                            btVector3(skeletonBone.centre.x, skeletonBone.centre.y, skeletonBone.centre.z)),
                parts.back().get());
            btVector3 boneInertia(0, 0, 0);
            bone->calculateLocalInertia(skeletonBone.mass, boneInertia);
            inertia.push_back(boneInertia);
            bones.push_back(std::move(bone));
        }
    }
};

} // namespace

// Joints refer to the bodies they link, so they are declared after them and destroyed first.
struct RawRagdoll {
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
};

// Members are destroyed in reverse order, so the world goes before the solver, broadphase and
// dispatcher it uses. The bodies go before the world, which is why the destructor must first take
// them out of it.
struct RawBulletWorld::Parts {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    btBoxShape tileShape{btVector3(kTrackHalfWidth, 0.5f, kTileLength / 2)};
    btBoxShape blockShape{btVector3(0.5f, 1.0f, kTileLength / 4)};
    btBoxShape volumeShape{btVector3(kTrackHalfWidth, 1.5f, 0.5f)};
    btCapsuleShape runnerShape{kRunnerRadius, kRunnerHeight};

    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::vector<std::unique_ptr<btCollisionObject>> volumes;
    std::vector<std::unique_ptr<btRigidBody>> runners;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;

    BoneShapes boneShapes;
    std::map<int, RawRagdoll> ragdolls;
    int nextRagdoll = 1;

    // Joints leave first because they are registered with their bodies. The objects stay alive
    // here; the caller frees them afterwards.
    void dropRagdoll(RawRagdoll& ragdoll) {
        for (auto& joint : ragdoll.joints) {
            world.removeConstraint(joint.get());
        }
        for (auto& body : ragdoll.bodies) {
            world.removeRigidBody(body.get());
        }
    }

    ~Parts() {
        for (auto& [id, ragdoll] : ragdolls) {
            dropRagdoll(ragdoll);
        }
        for (auto& runner : runners) {
            world.removeRigidBody(runner.get());
        }
        for (auto& volume : volumes) {
            world.removeCollisionObject(volume.get());
        }
        for (auto& body : statics) {
            world.removeRigidBody(body.get());
        }
    }

    // Mass 0 makes the body static. The shape is shared by reference, so it must live as long as
    // the body.
    void addStatic(btCollisionShape& shape, const btVector3& at) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &shape);
        info.m_startWorldTransform.setOrigin(at);
        statics.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(statics.back().get());
    }
};

RawBulletWorld::RawBulletWorld() : parts_(std::make_unique<Parts>()) {
    Parts& p = *parts_;
    p.world.setGravity(btVector3(0, -9.81f, 0));
    p.world.getSolverInfo().m_numIterations = 20; // as the race's world
    for (int i = 0; i < 20; ++i) {
        // The tile's centre: tile 0 runs from z 0 to one tile length. With a half-height of 0.5 at
        // y -0.5, the floor's top is at y 0.
        const float z = (static_cast<float>(i) + 0.5f) * kTileLength;
        p.addStatic(p.tileShape, btVector3(0, -0.5f, z));
        // Two blocks a side per tile: the track's edges.
        for (const float side : {-1.0f, 1.0f}) {
            p.addStatic(p.blockShape, btVector3(side * (kTrackHalfWidth + 0.5f), 1, z - kTileLength / 4));
            p.addStatic(p.blockShape, btVector3(side * (kTrackHalfWidth + 0.5f), 1, z + kTileLength / 4));
        }
    }
    for (int i = 0; i < kTriggerVolumes; ++i) {
        auto volume = std::make_unique<btCollisionObject>();
        volume->setCollisionShape(&p.volumeShape);
        btTransform at;
        at.setIdentity();
        at.setOrigin(btVector3(0, 1.5f, (static_cast<float>(i) + 0.75f) * kTileLength));
        volume->setWorldTransform(at);
        // Overlaps are still detected, but the volume pushes nothing, so runners pass through.
        volume->setCollisionFlags(volume->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        p.world.addCollisionObject(volume.get());
        p.volumes.push_back(std::move(volume));
    }
    btVector3 inertia(0, 0, 0);
    p.runnerShape.calculateLocalInertia(70, inertia);
    for (int i = 0; i < kRunners; ++i) {
        btTransform start;
        start.setIdentity();
        // Runners stand two units apart from x -4 upwards. The height 0.4 + 0.5 = 0.9 puts the
        // capsule's lower end exactly on the floor.
        start.setOrigin(btVector3(static_cast<float>(i - 2) * 2, kRunnerRadius + kRunnerHeight / 2, 1));
        p.motions.push_back(std::make_unique<btDefaultMotionState>(start));
        btRigidBody::btRigidBodyConstructionInfo info(70, p.motions.back().get(), &p.runnerShape, inertia);
        auto runner = std::make_unique<btRigidBody>(info);
        runner->setAngularFactor(0); // runners stay upright
        // Setting a velocity does not wake a sleeping body, so a runner that dozed off would
        // ignore step.
        runner->setActivationState(DISABLE_DEACTIVATION);
        p.world.addRigidBody(runner.get());
        p.runners.push_back(std::move(runner));
    }
}

// Defined here because the owning pointer needs the complete Parts to delete it.
RawBulletWorld::~RawBulletWorld() = default;

void RawBulletWorld::step(float seconds) {
    Parts& p = *parts_;
    for (auto& runner : p.runners) {
        // Only the vertical speed survives, so gravity and floor contact still act; sideways drift
        // is cleared and forward speed lost to contacts is restored.
        const btVector3 velocity = runner->getLinearVelocity();
        runner->setLinearVelocity(btVector3(0, velocity.y(), kRunnerSpeed));
    }
    // Zero substeps makes Bullet advance exactly once by the given time, with no leftover time
    // carried over or interpolated.
    p.world.stepSimulation(seconds, 0, seconds);
    for (auto& runner : p.runners) {
        btTransform pose;
        runner->getMotionState()->getWorldTransform(pose);
        (void)pose;
    }
}

// Measured from the course's origin, not from the start line at z 1: a second at full speed gives
// about 10.
float RawBulletWorld::meanRunnerDistance() const {
    float sum = 0;
    for (const auto& runner : parts_->runners) {
        sum += runner->getWorldTransform().getOrigin().z();
    }
    return sum / static_cast<float>(parts_->runners.size());
}

// Expects the pose in skeleton order, each entry giving the bone's pivot in world space. All
// bodies are made before any joint, so a joint can look up its parent by index.
int RawBulletWorld::addRagdoll(const RagdollPose& pose) {
    Parts& p = *parts_;
    RawRagdoll ragdoll;
    const auto& skeletonBones = content::runnerBones();
    for (size_t i = 0; i < skeletonBones.size(); ++i) {
        const content::BoneSpec& skeletonBone = skeletonBones[i];
        const BonePose& bone = pose[i];
        btRigidBody::btRigidBodyConstructionInfo info(skeletonBone.mass, nullptr, p.boneShapes.bones[i].get(),
                                                      p.boneShapes.inertia[i]);
        info.m_startWorldTransform =
            btTransform(btQuaternion(bone.rotation[0], bone.rotation[1], bone.rotation[2], bone.rotation[3]),
                        vector(bone.position));
        info.m_linearDamping = 0.05f;
        info.m_angularDamping = 0.85f;
        info.m_friction = 1.5f;
        auto body = std::make_unique<btRigidBody>(info);
        // Fast thin limbs are swept, as the game's thrown bones are.
        const float half = std::min({skeletonBone.size.x, skeletonBone.size.y, skeletonBone.size.z}) * 0.5f;
        body->setCcdMotionThreshold(half);
        body->setCcdSweptSphereRadius(0.8f * half);
        body->setLinearVelocity(vector(bone.velocity));
        body->setAngularVelocity(vector(bone.angularVelocity));
        p.world.addRigidBody(body.get(), kBoneGroup, kBoneMask);
        ragdoll.bodies.push_back(std::move(body));
    }
    // Bone 0 is the root and has no parent to be joined to.
    for (size_t i = 1; i < skeletonBones.size(); ++i) {
        const content::BoneSpec& skeletonBone = skeletonBones[i];
        const content::BoneJoint& limits = skeletonBone.joint;
        btRigidBody& own = *ragdoll.bodies[i];
        btRigidBody& parent = *ragdoll.bodies[static_cast<size_t>(skeletonBone.parent)];
        const btVector3 axis(limits.axis.x, limits.axis.y, limits.axis.z);
        const btVector3 swingAxis(0, 1, 0);
        const bool hinge =
            std::fabs(limits.swing1) < kMinSpanDegrees && std::fabs(limits.swing2) < kMinSpanDegrees;
        // A hinge turns about its frame's third axis and a cone-twist joint twists about its
        // first, so the joint axis is placed accordingly. With axis x, the hinge frame's axes are
        // y, z, x. The parent's frame is the same one moved to the bone's pivot, so both coincide
        // in the rest pose and angles count from there.
        const btTransform frameA = hinge ? jointFrame(btVector3(0, 0, 0), swingAxis, axis.cross(swingAxis))
                                         : jointFrame(btVector3(0, 0, 0), axis, swingAxis);
        // The rest pose: the bone at its pivot under its parent, unturned.
        const btTransform frameB =
            btTransform(btQuaternion::getIdentity(),
                        btVector3(skeletonBone.localPosition.x, skeletonBone.localPosition.y,
                                  skeletonBone.localPosition.z)) *
            frameA;
        const float low = std::min(limits.lowTwist, limits.highTwist);
        const float high = std::max(limits.lowTwist, limits.highTwist);
        std::unique_ptr<btTypedConstraint> joint;
        if (hinge) {
            auto made = std::make_unique<btHingeConstraint>(own, parent, frameA, frameB);
            made->setLimit(low * kDegToRad, high * kDegToRad, kLimitSoftness, kLimitBias, kLimitRelaxation);
            joint = std::move(made);
        } else {
            // The cone-twist joint takes one twist span, equal both ways, so an uneven range is
            // split into a middle and a half-width: -20 to 70 degrees gives 25 and 45. Turning the
            // bone's own frame by the middle makes up for the offset.
            const float middle = (low + high) * 0.5f * kDegToRad;
            const float twist = std::max((high - low) * 0.5f, kMinSpanDegrees) * kDegToRad;
            auto made = std::make_unique<btConeTwistConstraint>(
                own, parent, frameA * btTransform(btQuaternion(btVector3(1, 0, 0), middle)), frameB);
            // The second swing goes in first: Bullet's first span turns about the frame's third
            // axis, its second about the second axis, here the swing axis.
            made->setLimit(std::max(std::fabs(limits.swing2), kMinSpanDegrees) * kDegToRad,
                           std::max(std::fabs(limits.swing1), kMinSpanDegrees) * kDegToRad, twist,
                           kLimitSoftness, kLimitBias, kLimitRelaxation);
            joint = std::move(made);
        }
        p.world.addConstraint(joint.get(), true);
        ragdoll.joints.push_back(std::move(joint));
    }
    // Ids start at 1 and are not reused, which leaves 0 and negative values free for callers to
    // mark ragdolls not yet added or already removed.
    const int id = p.nextRagdoll++;
    // Moving the ragdoll moves only the owning pointers; the bodies and joints keep the addresses
    // the world holds.
    p.ragdolls.emplace(id, std::move(ragdoll));
    return id;
}

void RawBulletWorld::removeRagdoll(int id) {
    Parts& p = *parts_;
    // An unknown or already removed id is ignored. The world must let go before the erase frees
    // the objects.
    if (auto found = p.ragdolls.find(id); found != p.ragdolls.end()) {
        p.dropRagdoll(found->second);
        p.ragdolls.erase(found);
    }
}

int RawBulletWorld::ragdollBodyCount() const {
    int count = 0;
    for (const auto& [id, ragdoll] : parts_->ragdolls) {
        count += static_cast<int>(ragdoll.bodies.size());
    }
    return count;
}

// Each ragdoll adds one fewer here than to the body count, since its root has no joint.
int RawBulletWorld::ragdollJointCount() const {
    int count = 0;
    for (const auto& [id, ragdoll] : parts_->ragdolls) {
        count += static_cast<int>(ragdoll.joints.size());
    }
    return count;
}
