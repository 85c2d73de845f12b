// Character joints: cone-twist constraints, or hinges where no swing is allowed.

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/world_impl.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {
namespace {

// Limit behaviour that keeps a ragdoll of a dozen bones calm.
constexpr float kLimitSoftness = 0.9f;
constexpr float kLimitBias = 0.3f;
constexpr float kLimitRelaxation = 1.0f;
// A cone-twist span of exactly 0 makes the solver jitter; narrower than this counts as closed.
constexpr float kMinSpanDegrees = 0.5f;

float radians(float degrees) {
    return degrees * kDegToRad;
}

// A frame at the anchor whose first axis (`primary`) and second axis (`secondary`) follow the
// given directions, both in the body's local space.
btTransform jointFrame(Vec3 anchor, Vec3 primary, Vec3 secondary) {
    btVector3 x = toBt(primary);
    if (x.length2() < 1e-12f) {
        x = btVector3(1, 0, 0);
    }
    x.normalize();
    btVector3 y = toBt(secondary);
    y -= x * x.dot(y);
    if (y.length2() < 1e-12f) {
        y = x.cross(std::fabs(x.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0));
    }
    y.normalize();
    const btVector3 z = x.cross(y);
    const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    return btTransform(basis, toBt(anchor));
}

RigidBody* bodyOn(const SceneObject& object) {
    for (const auto& component : object.components()) {
        if (auto* body = dynamic_cast<RigidBody*>(component.get())) {
            if (body->inWorld()) {
                return body;
            }
        }
    }
    return nullptr;
}

} // namespace

void WorldImpl::addJoint(CharacterJoint& component) {
    if (component.link_.get() != nullptr) {
        return;
    }
    auto entry = std::make_unique<JointEntry>();
    entry->world = this;
    entry->component = &component;
    entry->index = joints_.size();
    component.link_.set(entry.get());
    joints_.push_back(std::move(entry));
    if (!component.rest_) {
        captureRest(component);
    }
    jointsChanged_ = true;
    membershipChanged_ = true;
}

void WorldImpl::captureRest(CharacterJoint& component) {
    const Transform& own = component.transform();
    const Vec3 position = own.position();
    const Quat rotation = own.rotation();
    const Vec3 worldAnchor = own.transformPoint(component.settings_.anchor);
    if (const RigidBody* connected = component.settings_.connectedBody.tryGet()) {
        const Transform& other = connected->transform();
        const Quat inverse = other.rotation().inverse();
        component.rest_ = {inverse * (position - other.position()), inverse * rotation, true};
        component.fixedConnectedAnchor_ = other.inverseTransformPoint(worldAnchor);
    } else {
        component.rest_ = {position, rotation, false};
        component.fixedConnectedAnchor_ = worldAnchor;
    }
}

std::pair<BodyEntry*, BodyEntry*> WorldImpl::jointBodies(const JointEntry& joint) {
    const RigidBody* own = bodyOn(joint.component->sceneObject());
    BodyEntry* a = own != nullptr ? own->link_.get() : nullptr;
    BodyEntry* b = nullptr;
    if (const RigidBody* connected = joint.component->settings_.connectedBody.tryGet()) {
        b = connected->link_.get();
    }
    return {a, b};
}

void WorldImpl::removeJoint(CharacterJoint& component) {
    JointEntry* entry = component.link_.get();
    if (entry == nullptr) {
        return;
    }
    unbuildJoint(*entry);
    component.link_.set(nullptr);
    membershipChanged_ = true;
    const size_t index = entry->index;
    if (index + 1 != joints_.size()) {
        joints_[index] = std::move(joints_.back());
        joints_[index]->index = index;
    }
    joints_.pop_back();
}

void WorldImpl::resetJoint(CharacterJoint& component) {
    if (JointEntry* entry = component.link_.get()) {
        unbuildJoint(*entry);
        entry->framesFixed = false;
        captureRest(component);
        membershipChanged_ = true;
    }
}

void WorldImpl::unbuildJoint(JointEntry& joint) {
    if (joint.constraint) {
        world_->removeConstraint(joint.constraint.get());
        joint.constraint.reset();
    }
    joint.bodyA = nullptr;
    joint.bodyB = nullptr;
    jointsChanged_ = true;
}

void WorldImpl::unbuildJointsOf(const BodyEntry& body) {
    for (auto& joint : joints_) {
        if (joint->bodyA == &body || joint->bodyB == &body) {
            unbuildJoint(*joint);
        }
    }
}

void WorldImpl::buildJoints() {
    jointsChanged_ = false;
    for (auto& entry : joints_) {
        JointEntry& joint = *entry;
        if (joint.constraint) {
            continue;
        }
        CharacterJoint& component = *joint.component;
        const auto [a, b] = jointBodies(joint);
        if (a == nullptr || !a->inWorld) {
            continue; // made once the body takes part in the steps
        }
        const CharacterJointSettings& settings = component.settings_;
        if (settings.connectedBody.alive()) {
            if (b == nullptr || !b->inWorld) {
                continue;
            }
            if (b == a) {
                logError("Character joint on \"{}\" is connected to its own body", component.name());
                continue;
            }
        }
        const bool hinge = std::fabs(settings.swing1Limit) < kMinSpanDegrees &&
                           std::fabs(settings.swing2Limit) < kMinSpanDegrees;
        if (!joint.framesFixed) {
            // The anchor in the body's frame (which carries no scale).
            const Transform& transform = component.transform();
            const Vec3 worldAnchor = transform.transformPoint(settings.anchor);
            const Vec3 bodyAnchor = transform.rotation().inverse() * (worldAnchor - transform.position());
            // A cone twist turns about its frame's first axis, a hinge about its third.
            joint.frameA = hinge ? jointFrame(bodyAnchor, settings.swingAxis,
                                              Vec3::cross(settings.axis, settings.swingAxis))
                                 : jointFrame(bodyAnchor, settings.axis, settings.swingAxis);
            // The rest pose is where this body stood relative to the other one when the joint was
            // enabled, not where the two are now: an animated skeleton joins the steps only when
            // it is thrown, in whatever pose the animation left it.
            if (!component.rest_ || component.rest_->toBody != (b != nullptr)) {
                captureRest(component); // the connected body has gone since
            }
            joint.frameB = toBt(component.rest_->position, component.rest_->rotation) * joint.frameA;
            joint.framesFixed = true;
        }
        const float low = std::min(settings.lowTwistLimit, settings.highTwistLimit);
        const float high = std::max(settings.lowTwistLimit, settings.highTwistLimit);
        btRigidBody& bodyA = *a->body;
        // Without a connected body the joint holds on to the library's fixed body at the origin.
        btRigidBody& bodyB = b != nullptr ? *b->body : btTypedConstraint::getFixedBody();
        std::unique_ptr<btTypedConstraint> made;
        if (hinge) {
            auto constraint = std::make_unique<btHingeConstraint>(bodyA, bodyB, joint.frameA, joint.frameB);
            constraint->setLimit(radians(low), radians(high), kLimitSoftness, kLimitBias, kLimitRelaxation);
            made = std::move(constraint);
        } else {
            // Bullet's twist range is symmetric: turn frame A to the middle of the range.
            const float middle = radians((low + high) * 0.5f);
            const float twistSpan = radians(std::max((high - low) * 0.5f, kMinSpanDegrees));
            const btTransform frameA = joint.frameA * btTransform(btQuaternion(btVector3(1, 0, 0), middle));
            auto constraint = std::make_unique<btConeTwistConstraint>(bodyA, bodyB, frameA, joint.frameB);
            // Bullet's first swing span is about the frame's third axis, the second about its second.
            const float swingAboutSwingAxis =
                radians(std::max(std::fabs(settings.swing1Limit), kMinSpanDegrees));
            const float swingAboutNormal =
                radians(std::max(std::fabs(settings.swing2Limit), kMinSpanDegrees));
            constraint->setLimit(swingAboutNormal, swingAboutSwingAxis, twistSpan, kLimitSoftness, kLimitBias,
                                 kLimitRelaxation);
            made = std::move(constraint);
        }
        world_->addConstraint(made.get(), true); // linked bodies do not collide
        joint.constraint = std::move(made);
        joint.bodyA = a;
        joint.bodyB = b;
    }
}

} // namespace engine::physics_detail
