// Keeping the library world in step with the scene: membership, ownership of colliders by
// bodies, shapes, settings, and the poses pushed in before a step and read back after it.

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/world_impl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

namespace engine::physics_detail {
namespace {

// Shapes never get thinner than this; a zero size would make the collision tests degenerate.
constexpr float kMinExtent = 1e-3f;
// Bullet keeps a margin around box shapes; a small box gets a smaller one.
constexpr float kBoxMargin = 0.04f;

// Used for scales and sizes, so a mirrored object with a negative scale still gets positive shape
// extents.
Vec3 absolute(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Counts the ancestors: a root gives 0, its child 1, its grandchild 2. sortWriteOrder orders
// bodies by this number.
int depthOf(const SceneObject& object) {
    int depth = 0;
    for (const SceneObject* up = object.parent(); up != nullptr; up = up->parent()) {
        ++depth;
    }
    return depth;
}

// One factor per world axis, 0 where rotation is locked and 1 where it is free: locking only X
// gives (0, 1, 1). It serves as Bullet's angular factor and also scales angular velocities handed
// over by code, so a locked axis never starts with spin.
btVector3 lockFactor(const RigidBodySettings& settings) {
    return {settings.lockRotationX ? 0.0f : 1.0f, settings.lockRotationY ? 0.0f : 1.0f,
            settings.lockRotationZ ? 0.0f : 1.0f};
}

// Constant-time removal that does not keep list order. With five entries, removing index 1 moves
// entry 4 into slot 1 and gives it index 1. The due set is told first, while the old size still
// names the last slot. The entries sit behind unique_ptr, so raw pointers to the others stay
// valid, but the removed entry is destroyed here and its reference must not be used afterwards.
template <typename Entry>
void swapRemove(std::vector<std::unique_ptr<Entry>>& entries, DueEntries& due, Entry& entry) {
    // Copied out because the entry is freed by the move or by pop_back below.
    const size_t index = entry.index;
    due.swapRemoved(index, entries.size() - 1);
    if (index + 1 != entries.size()) {
        entries[index] = std::move(entries.back());
        entries[index]->index = index;
    }
    entries.pop_back();
}

} // namespace

void ColliderEntry::worldTurnedStale() {
    world->noteChanged(*this);
}

void BodyEntry::worldTurnedStale() {
    // Out of the library world its pose matters to nothing there, joining places it (see
    // enterWorld), and its motion is read at the step.
    if (inWorld || rebuild) {
        world->noteChanged(*this);
    }
}

// Returns the first linked body on this object alone, without looking at its parents;
// resolveOwners does the climbing. A RigidBody whose link is empty is passed over, so a collider
// is never given to a body that has no entry.
BodyEntry* WorldImpl::bodyEntryOn(const SceneObject& object) {
    for (const auto& component : object.components()) {
        if (auto* body = dynamic_cast<RigidBody*>(component.get())) {
            if (auto* entry = body->link_.get()) {
                return entry;
            }
        }
    }
    return nullptr;
}

// --- Membership ------------------------------------------------------------------------------------

void WorldImpl::addBody(RigidBody& component) {
    visitAll_ = true;
    // A second add of the same component changes nothing beyond asking for a full visit.
    if (component.link_.get() != nullptr) {
        return;
    }
    auto entry = std::make_unique<BodyEntry>();
    entry->world = this;
    entry->isBody = true;
    entry->component = &component;
    entry->id = nextId_++;
    entry->index = bodies_.size();
    // The compound starts empty and without Bullet's dynamic AABB tree. Its children are added in
    // rebuildBody, which also sets the final mass and inertia, so the values in the construction
    // info are provisional.
    entry->compound = std::make_unique<btCompoundShape>(false, 0);
    btRigidBody::btRigidBodyConstructionInfo info(component.settings_.mass, nullptr, entry->compound.get());
    entry->body = std::make_unique<btRigidBody>(info);
    // Stored as a WorldEntry pointer because a void pointer must be cast back to the very type it
    // was made from. Bodies and standalone colliders both store that base type, so one cast serves
    // either.
    entry->body->setUserPointer(static_cast<WorldEntry*>(entry.get()));
    // Each body carries its own gravity, so that adding it to the world keeps it.
    entry->body->setFlags(entry->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    component.link_.set(entry.get());
    entry->watch(component.transform());
    bodies_.push_back(std::move(entry));
    structureChanged_ = true;
}

void WorldImpl::removeBody(RigidBody& component) {
    visitAll_ = true;
    BodyEntry* entry = component.link_.get();
    if (entry == nullptr) {
        return;
    }
    // The order matters: the library and the colliders let go of the entry first, then the
    // component and the write order forget it, and swapRemove frees it last.
    releaseBody(*entry);
    component.link_.set(nullptr);
    std::erase(writeOrder_, entry);
    swapRemove(bodies_, dueBodies_, *entry);
    // The body's former colliders may now belong to a body further up, and bodies that were
    // jointed to it may no longer have a reason to stay in the library world, so both questions
    // are opened again.
    structureChanged_ = true;
    membershipChanged_ = true;
}

// Cuts every tie to a body that is about to go: joints, library world, colliders. Joints go first,
// while the body is still in the world.
void WorldImpl::releaseBody(BodyEntry& body) {
    unbuildJointsOf(body);
    if (body.inWorld) {
        wakeAround(*body.body);
        world_->removeRigidBody(body.body.get());
        body.inWorld = false;
    }
    // Its colliders leave with it and find their new place at the next sync.
    for (auto& collider : colliders_) {
        if (collider->owner == &body) {
            detachStandalone(*collider);
            collider->owner = nullptr;
            collider->ownerBody = nullptr;
            collider->childIndex = -1;
        }
    }
    body.solids.clear();
}

// Only makes the entry and links it. The shape is built in the next sync, after resolveOwners has
// found the owner, so a fresh entry has a null shape, which other methods test for.
void WorldImpl::addCollider(Collider& component) {
    visitAll_ = true;
    if (component.link_.get() != nullptr) {
        return;
    }
    auto entry = std::make_unique<ColliderEntry>();
    entry->world = this;
    entry->component = &component;
    entry->id = nextId_++;
    entry->index = colliders_.size();
    component.link_.set(entry.get());
    entry->watch(component.transform());
    colliders_.push_back(std::move(entry));
    structureChanged_ = true;
    ++collidersOnLayers_;
}

void WorldImpl::removeCollider(Collider& component, Leaving how) {
    // What it leaves behind is noted on the way: its body is built again (see dismantle), and
    // the collider taking its place in the list keeps its own note.
    ColliderEntry* entry = component.link_.get();
    if (entry == nullptr) {
        return;
    }
    // Runs while the entry still has its owner, its object and its index; the steps below take
    // them away one after the other.
    endPairsOf(*entry, how);
    releaseCollider(*entry);
    component.link_.set(nullptr);
    swapRemove(colliders_, dueColliders_, *entry);
    // Raised on add, on removal and on a layer change, so a changed value shows that the set of
    // colliders per layer may differ.
    ++collidersOnLayers_;
}

// Takes a collider out of its body and out of the library world, but keeps its shape and its
// entry. resolveOwners uses it for a change of owner, removeCollider for good.
void WorldImpl::releaseCollider(ColliderEntry& collider) {
    if (collider.owner != nullptr) {
        BodyEntry& owner = *collider.owner;
        if (collider.childIndex >= 0) {
            dismantle(owner); // the compound must let go of the shape first
        }
        std::erase(owner.solids, &collider);
        collider.owner = nullptr;
        collider.ownerBody = nullptr;
        collider.childIndex = -1;
    }
    detachStandalone(collider);
}

// Takes a body apart so that its shapes may be changed or freed: joints off, out of the library
// world, compound emptied, then marked for rebuildBody. It keeps the solids list, and resets each
// solid's child index to -1 so that syncCollider works out its place again. It may be called
// repeatedly before the rebuild; the later calls find little left to undo.
void WorldImpl::dismantle(BodyEntry& body) {
    unbuildJointsOf(body);
    if (body.inWorld) {
        wakeAround(*body.body);
        world_->removeRigidBody(body.body.get());
        body.inWorld = false;
    }
    // Removed from the end, so that no remaining child changes its index on the way.
    while (body.compound->getNumChildShapes() > 0) {
        body.compound->removeChildShapeByIndex(body.compound->getNumChildShapes() - 1);
    }
    // A direct body uses its solid's own shape. Going back to the compound keeps the body from
    // pointing at a shape that the caller may free next.
    body.body->setCollisionShape(body.compound.get());
    body.direct = false;
    body.frozen = false;
    for (ColliderEntry* solid : body.solids) {
        solid->childIndex = -1;
        noteChanged(*solid); // each finds its place in the body again
    }
    body.rebuild = true;
    noteChanged(body);
}

// --- Sync ------------------------------------------------------------------------------------------

void WorldImpl::sync() {
    // Queries come several to a frame with nothing moved between them.
    if (!visitAll_ && !structureChanged_ && !membershipChanged_ && !jointsChanged_ &&
        syncedStructure_ == engine_.structureVersion() && !dueColliders_.any() && !dueBodies_.any()) {
        return;
    }
    // The steps of a sync feed each other: noteStructure may raise structureChanged_, resolving
    // owners leads to a full visit, rebuilt bodies raise membershipChanged_, and a body entering
    // the world raises jointsChanged_. Each flag is therefore tested after the step that can raise
    // it; another order would leave work for the next sync.
    if (syncedStructure_ != engine_.structureVersion()) {
        noteStructure();
    }
    if (structureChanged_) {
        // Cleared before the work, so that a change noted during it is not lost.
        structureChanged_ = false;
        resolveOwners();
        sortWriteOrder();
        visitAll_ = true;
    }
    if (visitAll_) {
        visitAll_ = false;
        dueColliders_.markAll(colliders_.size());
        dueBodies_.markAll(bodies_.size());
    }
    // Colliders first, then bodies, each in list order: a body takes its solids' layers, and is
    // built again from the shapes and places its colliders have just found.
    dueColliders_.visitInOrder([this](size_t index) { syncCollider(*colliders_[index]); });
    dueBodies_.visitInOrder([this](size_t index) { syncBody(*bodies_[index]); });

    if (membershipChanged_) {
        settleMembership();
    }
    if (jointsChanged_) {
        buildJoints();
    }
    syncedStructure_ = engine_.structureVersion();
}

void WorldImpl::noteStructure() {
    // A new parent changes the scene's structure version, so with the same version no body or
    // collider can have one. A new layer changes it too.
    for (const auto& body : bodies_) {
        if (body->component->sceneObject().parent() != body->parentSeen) {
            structureChanged_ = true;
        }
    }
    for (const auto& collider : colliders_) {
        const SceneObject& object = collider->component->sceneObject();
        if (object.parent() != collider->parentSeen) {
            structureChanged_ = true;
        } else if (object.layer() != collider->layer) {
            // A layer does not affect ownership, so one visit to this collider is enough and the
            // owners need not be resolved again.
            noteChanged(*collider);
        }
    }
}

// A collider's shape, layer, standalone pose, or place within its body.
void WorldImpl::syncCollider(ColliderEntry& collider) {
    const Collider& component = *collider.component;
    const Transform& transform = component.transform();
    const std::uint64_t stamp = transform.worldStamp();
    // The world stamp stands for the whole transform, so an equal stamp lets the code below skip
    // reading scale and pose.
    const bool placed = stamp == collider.stamp; // nothing moved since the last sync
    collider.stamp = stamp;
    // The shape depends on the component's settings and on the world scale. New settings or a
    // missing shape rebuild it at once; the scale is compared only when the transform has moved,
    // and plain motion with an unchanged scale keeps the shape.
    if (!collider.shape || collider.builtVersion != component.settingsVersion_) {
        rebuildShape(collider, transform.lossyScale());
    } else if (!placed) {
        const Vec3 scale = transform.lossyScale();
        if (!(scale == collider.builtScale)) {
            rebuildShape(collider, scale);
        }
    }
    const int layer = component.sceneObject().layer();
    // Zero layer bits mark an entry that has never been given a layer. Without that test, a new
    // collider whose stored layer happened to match its object's would keep empty bits.
    if (layer != collider.layer || collider.layerBits == 0) {
        collider.layer = layer;
        collider.layerBits = layerBit(layer);
        ++collidersOnLayers_;
        if (collider.owner != nullptr) {
            noteChanged(*collider.owner); // its body's layers are its solids' layers
        }
    }
    collider.collideMask = matrix_[collider.layer];

    // Triggers skip this branch even when a body owns them: they stay standalone objects that
    // follow their own transform, and add nothing to the body's shape or mass.
    if (collider.owner != nullptr && !collider.isTrigger) {
        // A solid child of its body's compound: placed relative to the body.
        const Transform& bodyTransform = collider.owner->component->transform();
        // For a collider on the body's own object, the scaled center is the whole offset. For one
        // on an object below, with the body at (10, 0, 0), the collider's object at (12, 0, 0), no
        // rotation and center (0, 1, 0), the offset is (2, 0, 0) and the child ends up at (2, 1,
        // 0).
        btTransform local(btQuaternion::getIdentity(), toBt(collider.scaledCenter));
        bool moved = false;
        if (&bodyTransform != &transform && (!placed || collider.childIndex < 0)) {
            // On an object below the body: placed by the chain of transforms between them.
            const Quat inverse = bodyTransform.rotation().inverse();
            const Vec3 offset = inverse * (transform.position() - bodyTransform.position());
            local = toBt(offset, inverse * transform.rotation()) * local;
            // When the whole body moves, its children get new stamps although their place within
            // it is the same. Comparing the local transform keeps such motion from touching the
            // compound.
            moved = !(fromBt(local.getOrigin()) == fromBt(collider.childTransform.getOrigin())) ||
                    !(fromBt(local.getRotation()) == fromBt(collider.childTransform.getRotation()));
        }
        // A solid not yet in the compound, or one used directly as the body's shape, has no child
        // transform to update, so the body must be rebuilt. Otherwise the child is moved in place,
        // and the body's bounds are refreshed if it is in the world.
        if (collider.childIndex < 0 || (moved && collider.owner->direct)) {
            collider.childTransform = local;
            collider.owner->rebuild = true;
            noteChanged(*collider.owner);
        } else if (moved) {
            collider.childTransform = local;
            collider.owner->compound->updateChildTransform(collider.childIndex, local, true);
            if (collider.owner->inWorld) {
                world_->updateSingleAabb(collider.owner->body.get());
            }
        }
        return;
    }
    // A rebuilt shape also arrives here, since rebuildShape detached the object. attachStandalone
    // sets both shape and pose, so nothing else is left to do.
    if (!collider.objectInWorld) {
        attachStandalone(collider);
        return;
    }
    if (placed) {
        return;
    }
    const Vec3 position = transform.position();
    const Quat rotation = transform.rotation();
    if (!(position == collider.syncedPosition) || !(rotation == collider.syncedRotation)) {
        collider.syncedPosition = position;
        collider.syncedRotation = rotation;
        const btTransform pose =
            toBt(position, rotation) * btTransform(btQuaternion::getIdentity(), toBt(collider.scaledCenter));
        // Must come before the new transform is set, because wakeAround searches around the
        // object's current pose. The second call below then wakes the sleepers at the new place.
        if (!collider.isTrigger) {
            wakeAround(*collider.object); // what rested on it at its old place
        }
        collider.object->setWorldTransform(pose);
        collider.object->setInterpolationWorldTransform(pose);
        world_->updateSingleAabb(collider.object.get());
        if (!collider.isTrigger) {
            wakeAround(*collider.object);
        }
    }
}

// A body's layers, settings, pose and velocity.
void WorldImpl::syncBody(BodyEntry& body) {
    RigidBody& component = *body.component;
    // Gathered afresh on each visit, so the bits of a solid that left or changed layer do not
    // linger. A body without solids ends with no bits.
    body.layerBits = 0;
    for (const ColliderEntry* solid : body.solids) {
        if (!solid->isTrigger) {
            body.layerBits |= solid->layerBits;
        }
    }
    body.collideMask = collideMaskOf(body.layerBits);
    // Settings are not applied one by one: any change of version leads to a full rebuild, which
    // also handles a switch between kinematic and dynamic.
    if (body.appliedVersion != component.settingsVersion_) {
        body.rebuild = true;
    }
    if (body.rebuild) {
        rebuildBody(body);
        return;
    }
    if (!body.inWorld) {
        // Kinematic and out of the library world: its pose matters to nothing there, and
        // its velocity is tracked at the step.
        component.velocityChanged_ = false;
        return;
    }
    if (component.frozen_ && !body.frozen && !body.kinematic) {
        holdFrozen(body);
    }
    const Transform& transform = component.transform();
    const std::uint64_t stamp = transform.worldStamp();
    // With an unchanged stamp the last synced pose stands in, so the comparison below finds no
    // move and the transform is not read.
    const Vec3 position = stamp != body.stamp ? transform.position() : body.syncedPosition;
    const Quat rotation = stamp != body.stamp ? transform.rotation() : body.syncedRotation;
    body.stamp = stamp;
    if (!(position == body.syncedPosition) || !(rotation == body.syncedRotation)) {
        body.syncedPosition = position;
        body.syncedRotation = rotation;
        btRigidBody& rigid = *body.body;
        const btTransform pose = toBt(position, rotation);
        rigid.setWorldTransform(pose);
        // A kinematic body skips this on purpose. Bullet derives its velocity from the gap between
        // the interpolation transform and the world transform, so the old pose has to stay in the
        // former until the step.
        if (!body.kinematic) {
            // Moved by code: the body is put there and keeps its velocity.
            rigid.setInterpolationWorldTransform(pose);
            rigid.setInterpolationLinearVelocity(rigid.getLinearVelocity());
            rigid.setInterpolationAngularVelocity(rigid.getAngularVelocity());
            rigid.activate(true);
        }
        world_->updateSingleAabb(&rigid);
    }
    if (component.velocityChanged_) {
        applyVelocity(body);
    }
}

// Gives each collider to the nearest body at or above its object. With bodies on both a parent and
// a grandparent, the parent's wins. Where the owner has changed, the old body and the new one are
// both dismantled if they held or will hold the shape.
void WorldImpl::resolveOwners() {
    for (const auto& body : bodies_) {
        body->parentSeen = body->component->sceneObject().parent();
    }
    for (const auto& entry : colliders_) {
        ColliderEntry& collider = *entry;
        const SceneObject& object = collider.component->sceneObject();
        collider.parentSeen = object.parent();
        BodyEntry* owner = nullptr;
        for (const SceneObject* up = &object; up != nullptr && owner == nullptr; up = up->parent()) {
            owner = bodyEntryOn(*up);
        }
        if (owner == collider.owner) {
            continue;
        }
        releaseCollider(collider);
        collider.owner = owner;
        collider.ownerBody = owner;
        // A collider without a shape is left out here because rebuildShape adds it to the owner's
        // solids when it builds one; adding it in both places would list it twice.
        if (owner != nullptr && collider.shape && !collider.isTrigger) {
            owner->solids.push_back(&collider);
            dismantle(*owner);
        }
    }
}

void WorldImpl::sortWriteOrder() {
    writeOrder_.clear();
    for (const auto& body : bodies_) {
        body->depth = depthOf(body->component->sceneObject());
        writeOrder_.push_back(body.get());
    }
    // Parents first: a child's world pose is written through its parent's.
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](const BodyEntry* a, const BodyEntry* b) { return a->depth < b->depth; });
}

void WorldImpl::rebuildShape(ColliderEntry& collider, Vec3 scale) {
    // Reads the trigger flag the old shape was built with, which may differ from the one now in
    // the settings. The collider has to leave the place it really holds.
    const bool wasSolidChild = collider.owner != nullptr && !collider.isTrigger && collider.shape;
    if (wasSolidChild) {
        // Dismantled before the collider is erased from the solids, so that its own child index is
        // reset along with the others.
        dismantle(*collider.owner);
        std::erase(collider.owner->solids, &collider);
    }
    detachStandalone(collider);

    const ColliderSettings& settings = collider.component->settings_;
    const Vec3 size = absolute(scale);
    std::unique_ptr<btCollisionShape> shape;
    switch (settings.shape) {
    case ColliderShape::Box: {
        // Scaled per axis and halved, as Bullet takes half extents: size 1 at scale 2 gives 1.
        const Vec3 half = Vec3::scale(absolute(settings.size), size) * 0.5f;
        const btVector3 extents(std::max(half.x, kMinExtent), std::max(half.y, kMinExtent),
                                std::max(half.z, kMinExtent));
        auto box = std::make_unique<btBoxShape>(extents);
        const float smallest = std::min({extents.x(), extents.y(), extents.z()});
        // The margin shrinks once the smallest half extent is below 0.2. A half extent of 0.1, for
        // example, gets a margin of 0.02.
        box->setMargin(std::min(kBoxMargin, 0.2f * smallest));
        shape = std::move(box);
        break;
    }
    case ColliderShape::Sphere: {
        // A sphere cannot be stretched, so the largest scale counts: radius 0.5 at scale (1, 2, 3)
        // gives 1.5.
        const float radius = std::fabs(settings.radius) * std::max({size.x, size.y, size.z});
        shape = std::make_unique<btSphereShape>(std::max(radius, kMinExtent));
        break;
    }
    case ColliderShape::Capsule: {
        // The scale along the capsule's axis stretches its height, the larger of the other two its
        // radius. Y is the default direction.
        float along = size.y;
        float across = std::max(size.x, size.z);
        if (settings.direction == Axis::X) {
            along = size.x;
            across = std::max(size.y, size.z);
        } else if (settings.direction == Axis::Z) {
            along = size.z;
            across = std::max(size.x, size.y);
        }
        const float radius = std::max(std::fabs(settings.radius) * across, kMinExtent);
        // The height setting includes both round caps, while Bullet wants only the straight part
        // between their centers. Height 2 with radius 0.5 leaves 1; height 0.8 with the same
        // radius would be negative and is held at 0, which leaves a ball.
        const float straight = std::max(std::fabs(settings.height) * along - 2 * radius, 0.0f);
        if (settings.direction == Axis::X) {
            shape = std::make_unique<btCapsuleShapeX>(radius, straight);
        } else if (settings.direction == Axis::Z) {
            shape = std::make_unique<btCapsuleShapeZ>(radius, straight);
        } else {
            shape = std::make_unique<btCapsuleShape>(radius, straight);
        }
        break;
    }
    }
    shape->setUserPointer(&collider);
    // Frees the old shape. By now neither the compound nor an object in the library world uses it,
    // thanks to the dismantling and detaching above.
    collider.shape = std::move(shape);
    // Uses the signed scale, unlike the sizes: at scale -2 on X, a center at x = 1 goes to x = -2,
    // so mirroring moves the shape to the other side.
    collider.scaledCenter = Vec3::scale(settings.center, scale);
    collider.isTrigger = settings.isTrigger;
    collider.builtVersion = collider.component->settingsVersion_;
    collider.builtScale = scale;
    if (collider.owner != nullptr && !collider.isTrigger) {
        collider.owner->solids.push_back(&collider);
        dismantle(*collider.owner);
    }
}

// Puts a trigger or an ownerless solid into the library world as a static object. The object is
// made once and reused after a detach, so shape, flags and pose are all set again here. The synced
// pose is that of the transform, without the center offset, since syncCollider compares it with
// the transform.
void WorldImpl::attachStandalone(ColliderEntry& collider) {
    if (!collider.object) {
        collider.object = std::make_unique<btCollisionObject>();
        collider.object->setUserPointer(static_cast<WorldEntry*>(&collider));
    }
    btCollisionObject& object = *collider.object;
    object.setCollisionShape(collider.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (collider.isTrigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object.setCollisionFlags(flags);
    const Transform& transform = collider.component->transform();
    collider.syncedPosition = transform.position();
    collider.syncedRotation = transform.rotation();
    const btTransform pose = toBt(collider.syncedPosition, collider.syncedRotation) *
                             btTransform(btQuaternion::getIdentity(), toBt(collider.scaledCenter));
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
    world_->addCollisionObject(&object);
    // A trigger keeps testing the bodies that rest in it; a static solid stays out of the way of
    // sleeping bodies, as a static body does.
    object.forceActivationState(collider.isTrigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    collider.objectInWorld = true;
}

// Wakes the sleeping dynamic bodies whose bounds lie near the object's. Bullet would otherwise
// leave a sleeper hanging when its support moves or disappears. The object needs its shape and its
// pose from before the change. The search box is 0.1 wider on each side, so bodies that rest with
// a small gap are found too.
void WorldImpl::wakeAround(const btCollisionObject& object) {
    struct Waker : btBroadphaseAabbCallback {
        const btCollisionObject* self = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (other != self && !other->isStaticOrKinematicObject() && !other->isActive()) {
                other->activate(true);
            }
            // Returning true keeps the search going to the next proxy.
            return true;
        }
    } waker;
    waker.self = &object;
    btVector3 low;
    btVector3 high;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
    const btVector3 reach(0.1f, 0.1f, 0.1f);
    broadphase_->aabbTest(low - reach, high + reach, waker);
}

// Does nothing for an object that is not in the world, so callers need not check. Nothing can rest
// on a trigger, so only solids wake their surroundings.
void WorldImpl::detachStandalone(ColliderEntry& collider) {
    if (collider.objectInWorld) {
        if (!collider.isTrigger) {
            wakeAround(*collider.object);
        }
        world_->removeCollisionObject(collider.object.get());
        collider.objectInWorld = false;
    }
}

// Builds the library body from the solids, the settings and the transform. It starts from a
// dismantled body, so the compound is empty and the body is out of the world; joining again is
// left to settleMembership.
void WorldImpl::rebuildBody(BodyEntry& body) {
    dismantle(body);
    RigidBody& component = *body.component;
    const RigidBodySettings& settings = component.settings_;
    btRigidBody& rigid = *body.body;

    // Solids are appended in the order they were found, which varies. Ids are unique and rise with
    // creation, so sorting by them gives the compound the same child order each time.
    std::sort(body.solids.begin(), body.solids.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; });
    for (size_t i = 0; i < body.solids.size(); ++i) {
        ColliderEntry& solid = *body.solids[i];
        solid.childIndex = static_cast<int>(i);
        body.compound->addChildShape(solid.childTransform, solid.shape.get());
    }
    body.empty = body.solids.empty();
    btCollisionShape* shape = body.compound.get();
    // A lone solid that sits at the body's origin without rotation is used as the body's shape
    // itself, which spares the compound. An offset below 1e-6 counts as none. The absolute value
    // of W is taken because a quaternion and its negative are the same rotation.
    if (body.solids.size() == 1) {
        const btTransform& local = body.solids.front()->childTransform;
        body.direct =
            local.getOrigin().length2() < 1e-12f && std::fabs(local.getRotation().getW()) > 1 - 1e-6f;
        if (body.direct) {
            shape = body.solids.front()->shape.get();
        }
    }
    body.kinematic = settings.isKinematic;
    body.dynamic = !settings.isKinematic;

    // Removing and adding again refreshes the library's cached pairs and filters.
    if (body.kinematic) {
        rigid.setMassProps(0, btVector3(0, 0, 0));
        rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        btVector3 inertia(0, 0, 0);
        if (!body.empty) {
            shape->calculateLocalInertia(settings.mass, inertia);
        }
        // An empty body, or a tiny shape, would have almost no inertia, and Bullet treats a zero
        // component as an axis that cannot turn. A tenth of the mass stands in: mass 2 gives 0.2
        // on each axis.
        if (inertia.length2() < 1e-12f) {
            inertia.setValue(0.1f * settings.mass, 0.1f * settings.mass, 0.1f * settings.mass);
        }
        rigid.setCollisionFlags(rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid.setMassProps(settings.mass, inertia);
    }
    rigid.updateInertiaTensor();
    // Fast, small bodies (a thrown limb, a toppled hurdle piece) would pass through thin
    // colliders within one step: sweep them when they move more than their own half size.
    float smallest = 0;
    for (const ColliderEntry* solid : body.solids) {
        btVector3 low;
        btVector3 high;
        solid->shape->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 half = (high - low) * 0.5f;
        const float least = std::min({half.x(), half.y(), half.z()});
        smallest = smallest == 0 ? least : std::min(smallest, least);
    }
    // A threshold of 0 turns sweeping off, which applies to kinematic bodies and bodies without
    // solids. Solids with half sizes (0.5, 0.1, 0.3) give a threshold of 0.1 and a swept sphere of
    // radius 0.08, which fits inside the shape.
    rigid.setCcdMotionThreshold(body.kinematic ? 0 : smallest);
    rigid.setCcdSweptSphereRadius(0.8f * smallest);
    rigid.setCollisionShape(shape);
    rigid.setDamping(settings.linearDamping, settings.angularDamping);
    rigid.setFriction(settings.friction);
    rigid.setAngularFactor(lockFactor(settings));
    // Must follow setMassProps, because Bullet turns the acceleration into a force using the mass
    // the body has at this moment.
    rigid.setGravity(settings.useGravity && !body.kinematic ? toBt(gravity_) : btVector3(0, 0, 0));

    placeAtTransform(body);
    rigid.clearForces();
    component.settleMotion();
    const btVector3 linear = body.kinematic ? btVector3(0, 0, 0) : toBt(component.velocity_);
    const btVector3 angular =
        body.kinematic ? btVector3(0, 0, 0) : toBt(component.angularVelocity_) * lockFactor(settings);
    rigid.setLinearVelocity(linear);
    rigid.setAngularVelocity(angular);
    rigid.setInterpolationLinearVelocity(linear);
    rigid.setInterpolationAngularVelocity(angular);
    component.velocityChanged_ = false;

    body.stepPosition = body.syncedPosition;
    body.stepRotation = body.syncedRotation;
    // Cleared only here, since the call to dismantle at the top raises it.
    body.rebuild = false;
    body.appliedVersion = component.settingsVersion_;
    // Whether it joins the library world is settled once every body of this sync is built, since
    // it may depend on the bodies it is jointed to.
    membershipChanged_ = true;
}

// Decides which built bodies belong in the library world. Dynamic ones do; a kinematic one does
// only if it has solids or is jointed to a built dynamic body. An empty kinematic anchor holding a
// dynamic body therefore enters, while two empty kinematic bodies jointed to each other stay out.
void WorldImpl::settleMembership() {
    membershipChanged_ = false;
    for (const auto& body : bodies_) {
        body->heldByJoint = false;
    }
    for (const auto& joint : joints_) {
        const auto [own, connected] = jointBodies(*joint);
        // A joint with a missing end, or with both ends on one body, gives no reason to keep a
        // body in the world.
        if (own == nullptr || connected == nullptr || own == connected) {
            continue;
        }
        if (!own->rebuild && !own->kinematic) {
            connected->heldByJoint = true;
        }
        if (!connected->rebuild && !connected->kinematic) {
            own->heldByJoint = true;
        }
    }
    for (const auto& entry : bodies_) {
        BodyEntry& body = *entry;
        if (body.rebuild) {
            continue;
        }
        const bool touchable = !body.kinematic || !body.solids.empty() || body.heldByJoint;
        if (touchable && !body.inWorld) {
            enterWorld(body);
        } else if (!touchable && body.inWorld) {
            leaveWorld(body);
        }
    }
}

// Sets both transforms to the same pose, so a kinematic body shows no jump that Bullet would take
// for velocity. Pose and stamp are recorded together, so the next syncBody sees no move.
void WorldImpl::placeAtTransform(BodyEntry& body) {
    const Transform& transform = body.component->transform();
    body.syncedPosition = transform.position();
    body.syncedRotation = transform.rotation();
    body.stamp = transform.worldStamp();
    const btTransform pose = toBt(body.syncedPosition, body.syncedRotation);
    body.body->setWorldTransform(pose);
    body.body->setInterpolationWorldTransform(pose);
}

void WorldImpl::enterWorld(BodyEntry& body) {
    RigidBody& component = *body.component;
    btRigidBody& rigid = *body.body;
    // Placed again because a kinematic body outside the world may have moved since it was built.
    placeAtTransform(body);
    world_->addRigidBody(&rigid);
    const bool neverSleeps = body.kinematic || !component.settings_.canSleep;
    rigid.forceActivationState(neverSleeps ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // Bullet's activate does not override DISABLE_DEACTIVATION, so a body that never sleeps keeps
    // that state.
    rigid.activate(true);
    body.inWorld = true;
    // Joints of this body can be built now that it is in the world; sync does so right after
    // membership is settled.
    jointsChanged_ = true;
    if (component.frozen_ && !body.kinematic) {
        holdFrozen(body);
    }
}

void WorldImpl::leaveWorld(BodyEntry& body) {
    unbuildJointsOf(body);
    wakeAround(*body.body);
    world_->removeRigidBody(body.body.get());
    body.inWorld = false;
    // The starting point for trackOutsideBodies, which measures the body's motion from here on.
    body.stepPosition = body.component->transform().position();
    body.stepRotation = body.component->transform().rotation();
}

// Bodies outside the library world get no velocity from it, so their motion over the step is
// recorded here: the pose at the last step, the pose now and the seconds between. An unchanged
// stamp means the body stood still, and its velocity is zero.
void WorldImpl::trackOutsideBodies(float fixedStep) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(fixedStep > 0)) {
        return;
    }
    for (const auto& entry : bodies_) {
        BodyEntry& body = *entry;
        if (body.inWorld || body.rebuild) {
            continue;
        }
        RigidBody& component = *body.component;
        const Transform& transform = component.transform();
        const std::uint64_t stamp = transform.worldStamp();
        if (stamp == body.stamp) {
            component.velocity_ = Vec3::zero();
            component.angularVelocity_ = Vec3::zero();
            component.motionPending_ = false;
            continue;
        }
        body.stamp = stamp;
        const Vec3 position = transform.position();
        const Quat rotation = transform.rotation();
        component.motionFromPosition_ = body.stepPosition;
        component.motionFromRotation_ = body.stepRotation;
        component.motionToPosition_ = position;
        component.motionToRotation_ = rotation;
        component.motionSeconds_ = fixedStep;
        component.motionPending_ = true;
        // Becomes the start of the next step's motion, so consecutive steps join without gap or
        // overlap.
        body.stepPosition = position;
        body.stepRotation = rotation;
    }
}

void WorldImpl::applyVelocity(BodyEntry& body) {
    RigidBody& component = *body.component;
    // Cleared even when the velocity is not applied, so a refused change does not wait and take
    // effect later.
    component.velocityChanged_ = false;
    if (body.kinematic || !body.inWorld || body.frozen) {
        return; // a kinematic body's velocity comes from its motion; a frozen one has none
    }
    btRigidBody& rigid = *body.body;
    rigid.setLinearVelocity(toBt(component.velocity_));
    rigid.setAngularVelocity(toBt(component.angularVelocity_) * lockFactor(component.settings_));
    rigid.activate(true);
}

// Copies the results of the step to the components. Kinematic bodies give back only their
// velocity, as their transform is the source of their pose. Sleeping bodies report zero velocity
// and leave their transform untouched.
void WorldImpl::writeBack() {
    for (BodyEntry* body : writeOrder_) {
        if (!body->inWorld) {
            continue;
        }
        RigidBody& component = *body->component;
        const btRigidBody& rigid = *body->body;
        component.motionPending_ = false; // the library's velocity stands from here on
        if (body->kinematic) {
            component.velocity_ = fromBt(rigid.getLinearVelocity());
            component.angularVelocity_ = fromBt(rigid.getAngularVelocity());
            continue;
        }
        if (!rigid.isActive()) {
            component.velocity_ = Vec3::zero();
            component.angularVelocity_ = Vec3::zero();
            continue;
        }
        const btTransform& pose = rigid.getWorldTransform();
        Transform& transform = component.transform();
        transform.setPositionAndRotation(fromBt(pose.getOrigin()), fromBt(pose.getRotation()));
        // Read back from the transform instead of taken from Bullet, because the trip through the
        // parent can round the values. With the raw pose, the next sync could take that rounding
        // for a move by code and wake the body.
        body->syncedPosition = transform.position();
        body->syncedRotation = transform.rotation();
        body->stamp = transform.worldStamp();
        component.velocity_ = fromBt(rigid.getLinearVelocity());
        component.angularVelocity_ = fromBt(rigid.getAngularVelocity());
    }
}

// One fixed step: pending scene changes go in, outside bodies are tracked, the library runs, poses
// come back, and triggers are updated last, when the transforms already hold the new poses.
void WorldImpl::step(float fixedStep) {
    using Clock = std::chrono::steady_clock;
    // The clock is read only while the cost is measured.
    const bool measuring = measuringStepCost_;
    const auto now = [measuring] { return measuring ? Clock::now() : Clock::time_point{}; };
    const Clock::time_point start = now();
    sync();
    trackOutsideBodies(fixedStep);
    const Clock::time_point libraryStart = now();
    // With zero substeps Bullet simulates the given time as a single step, instead of saving it up
    // and cutting it into fixed pieces.
    world_->stepSimulation(fixedStep, 0, fixedStep);
    const Clock::time_point libraryEnd = now();
    writeBack();
    updateTriggers();
    // Both are tested because measuring may be switched during the step. If it was off at the
    // start, the start time is empty; if it has been turned off since, the step is not counted.
    // The total covers the whole method, the library time only stepSimulation.
    if (measuring && measuringStepCost_) {
        ++stepCost_.steps;
        stepCost_.seconds += std::chrono::duration<double>(now() - start).count();
        stepCost_.librarySeconds += std::chrono::duration<double>(libraryEnd - libraryStart).count();
    }
}

} // namespace engine::physics_detail
