#pragma once
// A rigid body: makes its object (and the colliders on it and below it that have no body of
// their own) move under physics.
//
//   auto& body = runner.addComponent<engine::RigidBody>(engine::RigidBodySettings{
//       .mass = 70, .lockRotationX = true, .lockRotationZ = true, .canSleep = false});
//   body.addVelocityChange({0, 2.5f, 0});
//
// A physics-driven body writes its pose to its transform after every step; a kinematic body
// follows its transform. Moving the transform by code between steps moves a physics-driven body
// there and keeps its velocity. Setting changes take effect at the next step (or query) and keep
// the body where its transform is.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/world_link.h"

namespace engine {

struct RigidBodySettings {
    float mass = 1; // must be above 0
    bool useGravity = true;
    bool isKinematic = false;
    // Locked axes get no rotation from collisions or angular velocity (a runner must not tip over).
    bool lockRotationX = false;
    bool lockRotationY = false;
    bool lockRotationZ = false;
    // Off for bodies that must keep reacting while they rest.
    bool canSleep = true;
    float linearDamping = 0;
    float angularDamping = 0.05f;
    // Sliding friction of the body's colliders; a contact uses the product of both sides' values
    // (static colliders have 0.5).
    float friction = 0.5f;
};

class RigidBody : public ComponentOf<RigidBody> {
  public:
    RigidBody() = default;
    explicit RigidBody(const RigidBodySettings& settings);
    RigidBody(const RigidBody& other) = default;
    ~RigidBody() override;

    const RigidBodySettings& settings() const { return settings_; }
    void setSettings(const RigidBodySettings& settings);

    float mass() const { return settings_.mass; }
    void setMass(float mass);
    bool useGravity() const { return settings_.useGravity; }
    void setUseGravity(bool useGravity);
    bool isKinematic() const { return settings_.isKinematic; }
    void setKinematic(bool kinematic);
    void setRotationLocks(bool x, bool y, bool z);
    void setCanSleep(bool canSleep);

    // A frozen physics-driven body is held where it is, out of the steps: gravity, contacts and
    // joints no longer move it and it costs the solver nothing, while its colliders stay for
    // queries, triggers and whatever still meets them, to which it is as immovable as the
    // ground. It has no velocity; velocity changes are dropped. Moving its transform by code
    // still places it. Thawing makes it physics-driven again from where it is, at rest. Freezing
    // does nothing to a kinematic body until it turns physics-driven.
    bool isFrozen() const { return frozen_; }
    void setFrozen(bool frozen);

    // World-space velocity in units per second, as of the last step plus the changes made since.
    Vec3 velocity() const {
        settleMotion();
        return velocity_;
    }
    void setVelocity(Vec3 velocity);
    // Radians per second about the world axes.
    Vec3 angularVelocity() const {
        settleMotion();
        return angularVelocity_;
    }
    void setAngularVelocity(Vec3 velocity);
    // Changes the velocity at once, whatever the mass.
    void addVelocityChange(Vec3 change);

    // A member of the world: enabled on an active object.
    bool inWorld() const { return link_.get() != nullptr; }
    // Taking part in the steps. A kinematic body that nothing can touch (no solid collider, no
    // joint to a physics-driven body) stays out of them and costs nothing, however it moves; it
    // joins as soon as that changes. Its velocity is still its motion.
    bool isSimulated() const;
    bool isSleeping() const;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class physics_detail::WorldImpl;

    RigidBodySettings settings_;
    // Out of the library world a kinematic body's velocity is its motion over the last step. It
    // is worked out only when asked for: most animated bones never are.
    void settleMotion() const {
        if (motionPending_) {
            resolveMotion();
        }
    }
    void resolveMotion() const;
    void settingsChanged(); // a setting the world must apply at its next sync
    void noteEdit() const;

    mutable Vec3 velocity_;
    mutable Vec3 angularVelocity_;
    mutable bool motionPending_ = false; // velocity_ is still to be worked out from the motion below
    Vec3 motionFromPosition_;
    Quat motionFromRotation_;
    Vec3 motionToPosition_;
    Quat motionToRotation_;
    float motionSeconds_ = 0;
    unsigned settingsVersion_ = 0;
    bool velocityChanged_ = false;
    bool frozen_ = false;
    physics_detail::WorldLink<physics_detail::BodyEntry> link_;
};

} // namespace engine
