/*
 * Registers the joint with the physics world while enabled and withdraws it on disable or
 * destruction. link_ leads to the world's entry for it, and an empty link means there is nothing
 * to withdraw or reset.
 */
#include "engine/physics/character_joint.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/world_impl.h"

namespace engine {

CharacterJoint::CharacterJoint(const CharacterJointSettings& settings) : settings_(settings) {}

CharacterJoint::~CharacterJoint() {
    if (auto* entry = link_.get()) {
        entry->world->removeJoint(*this);
    }
}

void CharacterJoint::setSettings(const CharacterJointSettings& settings) {
    settings_ = settings;
    // The anchor and rest pose were taken under the old settings, so neither may carry over.
    fixedConnectedAnchor_.reset();
    rest_.reset();
    if (auto* entry = link_.get()) {
        entry->world->resetJoint(*this);
    }
}

Vec3 CharacterJoint::connectedAnchor() const {
    if (fixedConnectedAnchor_) {
        return *fixedConnectedAnchor_;
    }
    // Without a connected body the anchor stays in world space.
    const Vec3 worldAnchor = transform().transformPoint(settings_.anchor);
    if (const RigidBody* connected = settings_.connectedBody.tryGet()) {
        return connected->transform().inverseTransformPoint(worldAnchor);
    }
    return worldAnchor;
}

bool CharacterJoint::isJoined() const {
    const auto* entry = link_.get();
    // An entry without a constraint is registered but still waiting to be made.
    return entry != nullptr && entry->constraint != nullptr;
}

void CharacterJoint::onEnable() {
    engine().system<PhysicsWorld>().impl().addJoint(*this);
}

void CharacterJoint::onDisable() {
    if (auto* entry = link_.get()) {
        entry->world->removeJoint(*this);
    }
}

} // namespace engine
