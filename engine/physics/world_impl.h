#pragma once
// The library side of the physics world. Private to engine/physics (and its benchmark): nothing
// outside this folder may include it, because it brings in Bullet.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform_watcher.h"
#include "engine/physics/due_entries.h"
#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {
class CharacterJoint;
class Collider;
class Engine;
class RigidBody;
class SceneObject;
class Transform;
} // namespace engine

namespace engine::physics_detail {

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    return Quat{q.w(), q.x(), q.y(), q.z()}.normalized();
}
inline btTransform toBt(Vec3 position, Quat rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

// What a collision object's user pointer leads to.
struct WorldEntry {
    WorldImpl* world = nullptr;
    bool isBody = false;
    bool isTrigger = false;
    bool dynamic = false;           // a body that is physics-driven
    bool empty = false;             // a body without solid colliders touches nothing
    BodyEntry* ownerBody = nullptr; // for a standalone collider: the body it moves with
    LayerMask layerBits = 0;        // the layers of the entry's colliders
    LayerMask collideMask = 0;      // the layers those layers collide with
};

// Each entry watches its component's transform and asks the next sync to visit it when that
// transform turns stale.
struct ColliderEntry : WorldEntry, TransformWatcher {
    void worldTurnedStale() override;

    Collider* component = nullptr;
    std::uint32_t id = 0; // never reused; orders pairs and calls
    size_t index = 0;     // in WorldImpl::colliders_
    int layer = 0;
    std::unique_ptr<btCollisionShape> shape; // its user pointer leads back here
    unsigned builtVersion = ~0u;
    Vec3 builtScale;
    Vec3 scaledCenter;
    // A solid collider of a body is a child of the body's compound shape; every other collider
    // is a standalone object of its own.
    BodyEntry* owner = nullptr;
    int childIndex = -1;
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
    SceneObject* parentSeen = nullptr;
    std::uint64_t stamp = 0; // the transform's world stamp at the last sync; 0: not seen yet
    Vec3 syncedPosition;
    Quat syncedRotation;
    btTransform childTransform; // relative to the owner body
};

struct BodyEntry : WorldEntry, TransformWatcher {
    void worldTurnedStale() override;

    RigidBody* component = nullptr;
    std::uint32_t id = 0;
    size_t index = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderEntry*> solids; // the compound's children, in order
    // A body with one solid collider at its own origin uses that collider's shape itself: the
    // library sweeps only convex shapes against tunnelling, and a compound costs time.
    bool direct = false;
    // In the library world. A built body stays out of it while nothing can touch it: kinematic,
    // without solid colliders and without a joint to a physics-driven body (an animated bone).
    bool inWorld = false;
    bool rebuild = true;
    unsigned appliedVersion = ~0u;
    bool kinematic = false;
    bool frozen = false; // held in place (RigidBody::setFrozen); only a physics-driven body in the world
    SceneObject* parentSeen = nullptr;
    std::uint64_t stamp = 0;
    int depth = 0;
    Vec3 syncedPosition;
    Quat syncedRotation;
    // Out of the library world, a kinematic body's velocity is its motion from step to step.
    Vec3 stepPosition;
    Quat stepRotation;
    bool heldByJoint = false; // scratch of settleMembership
};

struct JointEntry {
    WorldImpl* world = nullptr;
    CharacterJoint* component = nullptr;
    size_t index = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyEntry* bodyA = nullptr;
    BodyEntry* bodyB = nullptr;
    bool framesFixed = false;
    btTransform frameA;
    btTransform frameB;
};

// A trigger pair seen at the last step, keyed by the two collider ids (low first).
struct TriggerPair {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    ColliderEntry* a = nullptr;
    ColliderEntry* b = nullptr;
    bool operator<(const TriggerPair& o) const { return low != o.low ? low < o.low : high < o.high; }
    bool operator==(const TriggerPair& o) const { return low == o.low && high == o.high; }
};

// Two leaf shapes that had the exact overlap test at the last step, each as the test saw it, and
// the answer: the same shapes (built from the same settings and scale) at the same poses, bit for
// bit and in the same order, get the same answer again.
struct TestedLeaves {
    struct Side {
        std::uint32_t id = 0;
        unsigned builtVersion = 0;
        Vec3 builtScale;
        btTransform pose;
    };
    Side first;
    Side second;
    bool overlap = false;
    bool operator<(const TestedLeaves& o) const {
        return first.id != o.first.id ? first.id < o.first.id : second.id < o.second.id;
    }
};

enum class TriggerCall { Enter, Stay, Exit };

struct PendingCall {
    TriggerCall call;
    Ref<Collider> a;
    Ref<Collider> b;
};

// How a collider leaves the world.
enum class Leaving {
    Disabled, // its pairs end with exit calls at the next step (see colliderDestroyed)
    Silently, // engine teardown: no calls at all
};

class LayerDispatcher;

class WorldImpl {
  public:
    explicit WorldImpl(Engine& engine);
    ~WorldImpl();
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    // Membership, from the components' hooks.
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider, Leaving how);
    // A collider that has left the world is being destroyed: the exit calls still owed for it
    // go out now, to the other side of each pair, while it can still be named.
    void colliderDestroyed(Collider& collider);
    void addJoint(CharacterJoint& joint);
    void removeJoint(CharacterJoint& joint);
    // The joint is made again from its settings and the bodies' placement at the next sync.
    void resetJoint(CharacterJoint& joint);

    // Brings the library world up to date with the scene: structure, settings, poses. It visits
    // only the entries that moved or changed since the last sync, in list order, and every entry
    // when the scene's structure or the world's rules changed.
    void sync();
    // The entry's component changed a setting or a velocity, or its transform moved.
    void noteChanged(ColliderEntry& entry) { dueColliders_.mark(entry.index); }
    void noteChanged(BodyEntry& entry) { dueBodies_.mark(entry.index); }
    // One step: sync, step, write back, trigger calls.
    void step(float fixedStep);

    // Layers.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const { return (matrix_[a] >> b & 1u) != 0; }
    LayerMask collideMaskOf(LayerMask layers) const;
    bool entriesCollide(const WorldEntry& a, const WorldEntry& b) const {
        return (a.collideMask & b.layerBits) != 0;
    }

    // Queries.
    std::optional<RaycastHit> raycast(const RayQuery& query);
    std::vector<RaycastHit> raycastAll(const RayQuery& query);
    std::vector<Collider*> overlapSphere(const SphereQuery& query);
    void overlapSphere(const SphereQuery& query, std::vector<Collider*>& found);

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 gravity);
    int solverIterations() const;
    void setSolverIterations(int iterations);

    void setMeasuringStepCost(bool on);
    PhysicsWorld::StepCost stepCost() const { return stepCost_; }

    int bodyCount() const;
    int simulatedBodyCount() const;
    int colliderCount() const;
    int jointCount() const;

    btDiscreteDynamicsWorld& dynamics() { return *world_; }

    // The collider a collision object stands for, given the child index a contact or ray
    // reports for compound shapes; nullptr when it cannot be told.
    static ColliderEntry* colliderOf(const btCollisionObject* object, int childIndex);
    static ColliderEntry* colliderOfShape(const btCollisionShape* shape);
    bool isQueryable(const ColliderEntry& entry, LayerMask layers, TriggerQuery triggers) const;

  private:
    // world_sync.cpp
    static BodyEntry* bodyEntryOn(const SceneObject& object);
    // The scene's structure version moved: finds new parents (a structure change) and new layers.
    void noteStructure();
    void resolveOwners();
    void syncCollider(ColliderEntry& collider);
    void syncBody(BodyEntry& body);
    void rebuildShape(ColliderEntry& entry, Vec3 scale);
    void attachStandalone(ColliderEntry& entry);
    void detachStandalone(ColliderEntry& entry);
    void dismantle(BodyEntry& body);
    void rebuildBody(BodyEntry& body);
    // Takes built bodies into the library world or out of it, as what can touch them changes.
    void settleMembership();
    // The body's library pose (and its interpolation pose) <- its transform, noted as synced.
    void placeAtTransform(BodyEntry& body);
    void enterWorld(BodyEntry& body);
    void leaveWorld(BodyEntry& body);
    void trackOutsideBodies(float fixedStep);
    // world_freeze.cpp: holds a physics-driven body of the library world where it is.
    void holdFrozen(BodyEntry& body);
    void applyVelocity(BodyEntry& body);
    void refreshLayers();
    void pushPoses();
    void writeBack();
    void sortWriteOrder();
    void releaseBody(BodyEntry& body);
    void releaseCollider(ColliderEntry& collider);
    // Wakes the sleeping bodies around an object that leaves or moves, so that nothing rests
    // on a support that has gone.
    void wakeAround(const btCollisionObject& object);

    // world_joints.cpp
    // The body a joint sits on and the one it holds on to, each while it is a member.
    static std::pair<BodyEntry*, BodyEntry*> jointBodies(const JointEntry& joint);
    // The joint's rest pose, from the current placement of its two bodies.
    static void captureRest(CharacterJoint& joint);
    void buildJoints();
    void unbuildJointsOf(const BodyEntry& body);
    void unbuildJoint(JointEntry& joint);

    // world_queries.cpp
    // The colliders of the query's layers, when they are few enough to be judged one by one
    // rather than through a walk of the broadphase; nullptr otherwise.
    const std::vector<ColliderEntry*>* fewCollidersOn(LayerMask layers);

    // world_triggers.cpp
    void collectTriggerPairs(std::vector<TriggerPair>& found);
    void updateTriggers();
    void endPairsOf(ColliderEntry& entry, Leaving how);
    void deliver(const std::vector<PendingCall>& calls);
    void deliverGoneExits();
    void sendTo(SceneObject& object, TriggerCall call, Collider& other);

    Engine& engine_;
    Vec3 gravity_ = PhysicsWorld::kDefaultGravity;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_; // a LayerDispatcher
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> pairFilter_;

    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    std::vector<std::unique_ptr<JointEntry>> joints_;
    std::vector<BodyEntry*> writeOrder_; // bodies, parents before children
    std::uint32_t nextId_ = 1;
    bool structureChanged_ = true;
    bool jointsChanged_ = false;
    // Bodies or colliders came or went, or the world's own rules (gravity, the layer matrix)
    // changed: the next sync visits every entry.
    bool visitAll_ = true;
    DueEntries dueColliders_;
    DueEntries dueBodies_;
    std::uint64_t syncedStructure_ = 0;
    bool measuringStepCost_ = false;
    PhysicsWorld::StepCost stepCost_;
    bool membershipChanged_ = false;
    std::uint32_t matrix_[32];

    // Every collider by layer, then id (layerStart_[l] .. layerStart_[l + 1] is layer l), made
    // again by the first query after a collider joins or leaves the world or changes layer: each
    // of those bumps collidersOnLayers_.
    std::uint64_t collidersOnLayers_ = 1;
    std::uint64_t indexedLayers_ = 0;
    std::vector<ColliderEntry*> byLayer_;
    std::uint32_t layerStart_[33] = {};
    std::vector<ColliderEntry*> fewColliders_;  // scratch of fewCollidersOn
    std::vector<ColliderEntry*> sphereAnswers_; // scratch of overlapSphere

    std::vector<TriggerPair> pairs_;        // overlapping at the last step, sorted
    std::vector<TriggerPair> foundPairs_;   // scratch
    std::vector<TestedLeaves> tested_;      // at the last step, sorted
    std::vector<TestedLeaves> testing_;     // scratch
    std::vector<Ref<Component>> receivers_; // scratch of sendTo
    std::vector<PendingCall> pendingExits_;
    // Exits for colliders destroyed by a trigger call: they go out after that call, so that every
    // component of the other side hears the enter before the exit. The collider's memory lasts
    // until the end of the frame, after every physics step.
    struct GoneExit {
        Collider* gone;
        Ref<Collider> other;
    };
    std::vector<GoneExit> goneExits_;
    int delivering_ = 0;
};

} // namespace engine::physics_detail
