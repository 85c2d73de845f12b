// Frozen bodies: held where they are, yet still members of the library world.
//
// A frozen body keeps its place in the world's lists, its broadphase pairs and its contact
// manifolds, and it stays a dynamic object to the library. Only its activation state and its
// inverse mass change: the library then neither moves it, nor tests its pairs against sleeping
// or static objects, nor solves its island unless something awake meets it, and what does meets
// an immovable object. Taking the body out of the world, or making it a static object, would
// renumber the simulation islands and reorder the contact manifolds of every other body, and
// the solver's results depend on that order.

#include "engine/physics/rigid_body.h"
#include "engine/physics/world_impl.h"

namespace engine::physics_detail {

void WorldImpl::holdFrozen(BodyEntry& body) {
    btRigidBody& rigid = *body.body;
    const btVector3 zero(0, 0, 0);
    rigid.setLinearVelocity(zero);
    rigid.setAngularVelocity(zero);
    rigid.setInterpolationLinearVelocity(zero);
    rigid.setInterpolationAngularVelocity(zero);
    rigid.clearForces();
    // A mass of 0 makes the library mark the object static; it must stay dynamic for the islands.
    const int flags = rigid.getCollisionFlags();
    rigid.setMassProps(0, zero);
    rigid.setCollisionFlags(flags);
    rigid.updateInertiaTensor();
    // Sticky: waking (activate) cannot end it, only another forced state (a rebuild).
    rigid.forceActivationState(DISABLE_SIMULATION);
    body.frozen = true;
    RigidBody& component = *body.component;
    component.velocity_ = Vec3::zero();
    component.angularVelocity_ = Vec3::zero();
    component.motionPending_ = false;
    component.velocityChanged_ = false;
}

} // namespace engine::physics_detail
