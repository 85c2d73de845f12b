/*
 * Builds the Bullet world, decides which pairs of objects may meet in it, and forwards the
 * engine's public physics calls to WorldImpl. A pair passes PairFilter when its bounds first
 * overlap and LayerDispatcher during the steps, so lasting facts are judged once and layer rules
 * again and again. Both reach the engine's WorldEntry through the collision object's user pointer.
 * Changes to gravity or the layer matrix are stored at once and raise visitAll_, so that the next
 * sync carries them to the entries.
 */
#include "engine/physics/physics_world.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/world_impl.h"

#include <algorithm>
#include <bit>

namespace engine {
namespace physics_detail {

// Applies the layer matrix to every pair at every step, so that layer changes take effect at
// once. A pair that must not collide loses its contact algorithm: stale contact points of an
// earlier step would otherwise still push the bodies apart.
class LayerDispatcher : public btCollisionDispatcher {
  public:
    LayerDispatcher(btCollisionConfiguration* configuration, const WorldImpl& world)
        : btCollisionDispatcher(configuration), world_(world) {
        // The library takes a plain function pointer here, which is why nearCallback is static and
        // gets its object back from the dispatcher argument.
        setNearCallback(&LayerDispatcher::nearCallback);
    }

    // Also asked by the continuous-collision sweeps, which do not go through the near callback.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        const auto* entryA = static_cast<const WorldEntry*>(a->getUserPointer());
        const auto* entryB = static_cast<const WorldEntry*>(b->getUserPointer());
        // An object without an entry skips the layer test and is judged by the library's rule
        // alone. Testing one direction is enough because the matrix is kept symmetric.
        if (entryA != nullptr && entryB != nullptr && !world_.entriesCollide(*entryA, *entryB)) {
            return false;
        }
        return btCollisionDispatcher::needsCollision(a, b);
    }

  private:
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
        // The downcast holds because this callback is installed only by LayerDispatcher's
        // constructor, on itself.
        const auto& self = static_cast<const LayerDispatcher&>(dispatcher);
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        const auto* entryA = static_cast<const WorldEntry*>(a->getUserPointer());
        const auto* entryB = static_cast<const WorldEntry*>(b->getUserPointer());
        // Pairs with a trigger get their own exact test after the step (see collectTriggerPairs);
        // the library's contact points are of no use to them.
        const bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
        if (trigger ||
            (entryA != nullptr && entryB != nullptr && !self.world_.entriesCollide(*entryA, *entryB))) {
            if (pair.m_algorithm != nullptr) {
                // The algorithm's memory belongs to the dispatcher, so it is destroyed by hand and
                // then handed back rather than deleted. The null pointer makes the default
                // callback create a new algorithm if the pair may collide again later.
                pair.m_algorithm->~btCollisionAlgorithm();
                dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
                pair.m_algorithm = nullptr;
            }
            return;
        }
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }

    const WorldImpl& world_;
};

namespace {

// Decides once, when two entries' bounds first meet, whether they can ever interact. Everything
// it reads changes only when an entry leaves and rejoins the world.
class PairFilter : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
        const auto* entryA = static_cast<const WorldEntry*>(a->getUserPointer());
        const auto* entryB = static_cast<const WorldEntry*>(b->getUserPointer());
        if (entryA == nullptr || entryB == nullptr) {
            return true;
        }
        if ((entryA->isBody && entryA->empty) || (entryB->isBody && entryB->empty)) {
            return false;
        }
        // The owner is the body itself, or the body a standalone collider moves with. It stays
        // null for a collider that belongs to no body.
        const BodyEntry* ownerA = entryA->isBody ? static_cast<const BodyEntry*>(entryA) : entryA->ownerBody;
        const BodyEntry* ownerB = entryB->isBody ? static_cast<const BodyEntry*>(entryB) : entryB->ownerBody;
        if (ownerA != nullptr && ownerA == ownerB) {
            return false; // a body's own colliders
        }
        if (entryA->isTrigger || entryB->isTrigger) {
            return ownerA != nullptr || ownerB != nullptr; // a trigger needs a body on one side
        }
        // Two solids need a physics-driven body on at least one side: kinematic against kinematic,
        // or kinematic against a static collider, never becomes a pair.
        return (entryA->isBody && entryA->dynamic) || (entryB->isBody && entryB->dynamic);
    }
};

// Guards both the index into matrix_ and the shifts by a layer number, since shifting a 32-bit
// value by 32 or more is undefined.
bool validLayer(int layer) {
    return layer >= 0 && layer < 32;
}

} // namespace

WorldImpl::WorldImpl(Engine& engine) : engine_(engine) {
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<LayerDispatcher>(configuration_.get(), *this);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world keeps plain pointers to the four parts passed in, so they must be created before
    // it and outlive it.
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get());
    world_->setGravity(toBt(gravity_));
    world_->getSolverInfo().m_numIterations = PhysicsWorld::kDefaultSolverIterations;
    pairFilter_ = std::make_unique<PairFilter>();
    // With this callback set, the library asks it instead of comparing its own collision groups
    // and masks.
    world_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
    for (std::uint32_t& row : matrix_) {
        // All bits set means that every layer starts out colliding with every layer, itself
        // included.
        row = 0xFFFFFFFFu;
    }
}

WorldImpl::~WorldImpl() {
    // Components may outlive the world only in a broken teardown; make sure they never reach
    // back into it.
    for (auto& joint : joints_) {
        // Joints go first, because a constraint refers to the bodies it connects and must not
        // outlast them in the library world.
        unbuildJoint(*joint);
        joint->component->link_.set(nullptr);
    }
    for (auto& body : bodies_) {
        // A built body may be outside the library world, as idle animated bones are, so only those
        // inside are taken out.
        if (body->inWorld) {
            world_->removeRigidBody(body->body.get());
        }
        body->component->link_.set(nullptr);
    }
    for (auto& collider : colliders_) {
        if (collider->objectInWorld) {
            world_->removeCollisionObject(collider->object.get());
        }
        collider->component->link_.set(nullptr);
    }
    // The library world goes while the entries still own their bodies, objects and shapes;
    // clearing the lists first would leave it with dangling pointers.
    world_.reset();
    joints_.clear();
    bodies_.clear();
    colliders_.clear();
}

int WorldImpl::solverIterations() const {
    return world_->getSolverInfo().m_numIterations;
}

void WorldImpl::setSolverIterations(int iterations) {
    world_->getSolverInfo().m_numIterations = std::max(iterations, 1);
}

// Turning measuring on while it is already on also starts the figures again from zero.
void WorldImpl::setMeasuringStepCost(bool on) {
    if (on) {
        stepCost_ = {};
    }
    measuringStepCost_ = on;
}

void WorldImpl::setGravity(Vec3 gravity) {
    visitAll_ = true;
    gravity_ = gravity;
    world_->setGravity(toBt(gravity));
    for (auto& body : bodies_) {
        // The library can pass gravity only to bodies it holds, and a body with inWorld false is
        // not among them. Resetting the version covers those too.
        body->appliedVersion = ~0u; // every body takes the new gravity at the next sync
    }
}

void WorldImpl::setLayerCollision(int a, int b, bool collide) {
    visitAll_ = true;
    if (!validLayer(a) || !validLayer(b)) {
        logError("Layer collision {} / {}: layers are 0..31", a, b);
        return;
    }
    if (collide) {
        // Both rows are written to keep the matrix symmetric. Separating layers 8 and 10, for
        // instance, clears bit 10 in row 8 and bit 8 in row 10. With a equal to b, the same bit is
        // simply written twice.
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    } else {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    }
}

// Joins the matrix rows of all the given layers, so a body with several layers meets another layer
// as soon as one of its own does. Layers 0 and 2 (mask 5) give matrix_[0] | matrix_[2].
LayerMask WorldImpl::collideMaskOf(LayerMask layers) const {
    if (layers == 0) {
        return 0; // a body without a solid collider, as every animated bone is
    }
    if (std::has_single_bit(layers)) {
        // The position of the single bit is the layer number: mask 8 has three trailing zeros and
        // reads row 3.
        return matrix_[std::countr_zero(layers)]; // the common case: one layer
    }
    LayerMask mask = 0;
    for (int layer = 0; layer < 32; ++layer) {
        if ((layers >> layer & 1u) != 0) {
            mask |= matrix_[layer];
        }
    }
    return mask;
}

int WorldImpl::bodyCount() const {
    return static_cast<int>(bodies_.size());
}

int WorldImpl::simulatedBodyCount() const {
    return static_cast<int>(
        std::count_if(bodies_.begin(), bodies_.end(), [](const auto& body) { return body->inWorld; }));
}

int WorldImpl::colliderCount() const {
    return static_cast<int>(colliders_.size());
}

// A joint entry can exist without a constraint while it holds no bodies, so the size of the list
// would count too many.
int WorldImpl::jointCount() const {
    int count = 0;
    for (const auto& joint : joints_) {
        count += joint->constraint ? 1 : 0;
    }
    return count;
}

} // namespace physics_detail

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<physics_detail::WorldImpl>(engine)) {}

// Defined here, where WorldImpl is a complete type, because unique_ptr cannot delete the
// forward-declared class that the header knows.
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity();
}

void PhysicsWorld::setGravity(Vec3 gravity) {
    impl_->setGravity(gravity);
}

void PhysicsWorld::setLayerCollision(int layerA, int layerB, bool collide) {
    impl_->setLayerCollision(layerA, layerB, collide);
}

bool PhysicsWorld::layersCollide(int layerA, int layerB) const {
    // WorldImpl::layersCollide indexes and shifts without a check, so the range is tested before
    // the call. The answer comes straight from the matrix and shows a change even before a sync
    // has passed it on.
    if (!physics_detail::validLayer(layerA) || !physics_detail::validLayer(layerB)) {
        logError("Layer collision {} / {}: layers are 0..31", layerA, layerB);
        return false;
    }
    return impl_->layersCollide(layerA, layerB);
}

// Not const, like the other queries, because a query may first have to sync moved transforms into
// the world.
std::optional<RaycastHit> PhysicsWorld::raycast(const RayQuery& query) {
    return impl_->raycast(query);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const RayQuery& query) {
    return impl_->raycastAll(query);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const SphereQuery& query) {
    return impl_->overlapSphere(query);
}

void PhysicsWorld::overlapSphere(const SphereQuery& query, std::vector<Collider*>& found) {
    impl_->overlapSphere(query, found);
}

int PhysicsWorld::solverIterations() const {
    return impl_->solverIterations();
}

void PhysicsWorld::setSolverIterations(int iterations) {
    impl_->setSolverIterations(iterations);
}

void PhysicsWorld::setMeasuringStepCost(bool on) {
    impl_->setMeasuringStepCost(on);
}

PhysicsWorld::StepCost PhysicsWorld::stepCost() const {
    return impl_->stepCost();
}

void PhysicsWorld::onPhysicsStep(float fixedStep) {
    impl_->step(fixedStep);
}

int PhysicsWorld::bodyCount() const {
    return impl_->bodyCount();
}

int PhysicsWorld::simulatedBodyCount() const {
    return impl_->simulatedBodyCount();
}

int PhysicsWorld::colliderCount() const {
    return impl_->colliderCount();
}

int PhysicsWorld::jointCount() const {
    return impl_->jointCount();
}

// The free functions look up the engine's world at each call and keep nothing between calls.
std::optional<RaycastHit> raycast(Engine& engine, const RayQuery& query) {
    return engine.system<PhysicsWorld>().raycast(query);
}

std::vector<RaycastHit> raycastAll(Engine& engine, const RayQuery& query) {
    return engine.system<PhysicsWorld>().raycastAll(query);
}

std::vector<Collider*> overlapSphere(Engine& engine, const SphereQuery& query) {
    return engine.system<PhysicsWorld>().overlapSphere(query);
}

void overlapSphere(Engine& engine, const SphereQuery& query, std::vector<Collider*>& found) {
    engine.system<PhysicsWorld>().overlapSphere(query, found);
}

} // namespace engine
