/*
 * Hands a character's skeleton from animation to physics and back. RagdollIn switches the animator
 * off and frees the bodies collected below the root; RagdollOut only marks the state, and the next
 * onFrame runs GetUp, which records the fallen pose and restarts the animator. From then on
 * onLateFrame mixes that pose into the animated one with a falling weight until the blend time is
 * over. State decides which step may run: IsAnimated, IsActivated, WaitForStablePosition,
 * BlendToAnimation, and IsAnimated again.
 */
#include "game/rig/active_rd.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/shared/vector3_extentions.h"

#include <algorithm>
#include <limits>

namespace {

constexpr float kTimeTolerance = 1e-4f; // seconds, far below a frame

// The transforms of `object` and its active descendants: the object first, then depth-first.
void collectTransforms(engine::SceneObject& object, std::vector<std::shared_ptr<TransformComponent>>& out) {
    // An inactive object cuts off its whole branch, so bones hidden at collection time take no
    // part in the blend until OnStart collects again.
    if (!object.activeInHierarchy()) {
        return;
    }
    out.push_back(std::make_shared<TransformComponent>(object.transform()));
    for (engine::SceneObject* child : object.children()) {
        collectTransforms(*child, out);
    }
}

// Counts the root itself as a match. GetDistanceToFloor uses it to tell the character's own
// colliders from the floor.
bool isSelfOrBelow(const engine::SceneObject& object, const engine::SceneObject& root) {
    for (const engine::SceneObject* up = &object; up != nullptr; up = up->parent()) {
        if (up == &root) {
            return true;
        }
    }
    return false;
}

engine::Collider* colliderOn(const engine::RigidBody& body) {
    return body.sceneObject().getComponent<engine::Collider>();
}

} // namespace

RigidComponent::RigidComponent(engine::RigidBody& body) : RigidBody(body) {
    if (auto* joint = body.sceneObject().getComponent<engine::CharacterJoint>()) {
        Joint = engine::Ref<engine::CharacterJoint>(joint);
        ConnectedAnchorDefault = joint->connectedAnchor();
    }
}

// Written out because _transforms holds shared pointers: copied as they are, two ragdolls would
// overwrite each other's stored poses. A field added to the class must be added here too, or the
// copy starts with its default.
ActiveRD::ActiveRD(const ActiveRD& other)
    : ComponentOf<ActiveRD>(other), State(other.State), AnimationName(other.AnimationName),
      _ragdollingEndTime(other._ragdollingEndTime), _rigidbodys(other._rigidbodys),
      _storedHipsPosition(other._storedHipsPosition),
      _storedHipsPositionPrivAnim(other._storedHipsPositionPrivAnim),
      _storedHipsPositionPrivBlend(other._storedHipsPositionPrivBlend), TargetPos(other.TargetPos),
      Data(other.Data) {
    _transforms.reserve(other._transforms.size());
    for (const auto& part : other._transforms) {
        _transforms.push_back(std::make_shared<TransformComponent>(*part));
    }
}

engine::MethodTable ActiveRD::makeMethodTable() {
    return engine::MethodTable().add("RagdollOut", &ActiveRD::RagdollOut).add("OnStart", &ActiveRD::OnStart);
}

void ActiveRD::onFirstFrame() {
    collectParts();
}

void ActiveRD::OnStart() {
    // collectParts appends, so without clearing, each body would be listed twice and get the throw
    // of RagdollIn twice.
    _rigidbodys.clear();
    _transforms.clear();
    collectParts();
}

void ActiveRD::collectParts() {
    engine::SceneObject& self = sceneObject();
    for (engine::RigidBody* body : self.getComponentsInChildren<engine::RigidBody>()) {
        // The root's own body is left out, so switching the ragdoll parts on or off never touches
        // the body that moves the character as a whole.
        if (&body->sceneObject() != &self) {
            _rigidbodys.emplace_back(*body);
        }
    }
    ActivateRagdollParts(false);
    State = ActiveState::IsAnimated;
    collectTransforms(self, _transforms);
}

// True hands the bones to physics, with colliders on and bodies not kinematic; false hands them
// back. A body without a collider still has its kinematic flag switched.
void ActiveRD::ActivateRagdollParts(bool Activate) {
    for (const RigidComponent& part : _rigidbodys) {
        engine::RigidBody* body = part.RigidBody.tryGet();
        if (body == nullptr) {
            continue; // a bone destroyed since collection
        }
        if (engine::Collider* collider = colliderOn(*body)) {
            collider->setEnabled(Activate);
        }
        body->setKinematic(!Activate);
    }
}

// The state is not checked here; PlayerController::Fall calls this only in IsAnimated. The bodies
// are freed before they are pushed, since a kinematic body does not answer to forces, and the
// animator goes off so that it does not pose the bones against the physics.
void ActiveRD::RagdollIn(engine::Vec3 Direction, float Force) {
    Vector3Extentions::ChangeLayer(sceneObject().ref(), kRagdollLayer);
    ActivateRagdollParts(true);
    if (engine::AnimationController* animator = Data.m_Animator.tryGet()) {
        animator->setEnabled(false);
    } else {
        engine::logWarning("ActiveRD on \"{}\": no animation controller to switch off", name());
    }
    State = ActiveState::IsActivated;
    for (const RigidComponent& part : _rigidbodys) {
        engine::RigidBody* body = part.RigidBody.tryGet();
        if (body != nullptr && colliderOn(*body) != nullptr) {
            // Each body with a collider gets the same change, so the figure flies off as one:
            // direction (0, 0, 1) with force 25 adds (0, 0, 25) to each.
            body->addVelocityChange(Direction * Force);
        }
    }
}

// Does nothing unless the ragdoll is active, so PlayerController::ResetRagdoll may call it for a
// racer that never fell. As GetUp waits for onFrame, the position ResetRagdoll sets right after
// this call is already in place by then.
void ActiveRD::RagdollOut() {
    if (State == ActiveState::IsActivated) {
        State = ActiveState::WaitForStablePosition;
    }
}

void ActiveRD::onFrame() {
    if (State == ActiveState::WaitForStablePosition) {
        GetUp();
    }
}

// Runs on the first frame after RagdollOut, without testing whether the body has come to rest.
void ActiveRD::GetUp() {
    engine::Transform* hips = Data.HipsTransfrom.tryGet();
    if (hips == nullptr) {
        // Without hips there is nothing to stand up from: hand the skeleton back to the animation.
        engine::logError("ActiveRD on \"{}\": no hips bone to get up from", name());
    }
    Vector3Extentions::ChangeLayer(sceneObject().ref(), kAnimatedLayer);
    _ragdollingEndTime = static_cast<float>(engine().time().gameTime);
    State = ActiveState::BlendToAnimation;
    _storedHipsPositionPrivAnim = engine::Vec3::zero();
    _storedHipsPositionPrivBlend = engine::Vec3::zero();
    if (hips != nullptr) {
        // Kept in world space and taken before the root is shifted, so the blend starts where the
        // hips really lay.
        _storedHipsPosition = hips->position();
        engine::Vec3 shift = hips->position() - transform().position();
        // The sideways part of the shift leads to the hips, the vertical part to the floor below
        // them. With the root at (0, 0, 0), hips at (2, 0.3, 1) and a floor at 0.1, the shift is
        // (2, 0.1, 1).
        shift.y = GetDistanceToFloor(shift.y);
        MoveNodeWithoutChildren(shift);
    }
    // Must come before the animator is switched on, which may pose the bones anew. The Priv values
    // start equal to the pose, so a bone the animation leaves alone is not blended.
    for (const auto& part : _transforms) {
        if (const engine::Transform* bone = part->Transform.tryGet()) {
            part->StoredRotation = part->PrivRotation = bone->localRotation();
            part->StoredPosition = part->PrivPosition = bone->localPosition();
        }
    }
    if (engine::AnimationController* animator = Data.m_Animator.tryGet()) {
        animator->setEnabled(true);
        animator->rebind();
    }
    // Puts the root back at its parent's origin. What remains of the shift is the hips' new offset
    // from the root, which the loop above has stored.
    transform().setLocalPosition(engine::Vec3::zero());
    ActivateRagdollParts(false);
}

float ActiveRD::GetDistanceToFloor(float currentY) {
    const engine::Transform* hips = Data.HipsTransfrom.tryGet();
    if (hips == nullptr) {
        return currentY;
    }
    // The ragdoll's own colliders are still on at this point and lie below the hips too, hence the
    // filter in the loop.
    const std::vector<engine::RaycastHit> hits =
        engine::raycastAll(engine(), {.origin = hips->position(), .direction = engine::Vec3::down()});
    constexpr float kNoFloor = std::numeric_limits<float>::lowest();
    float highest = kNoFloor;
    for (const engine::RaycastHit& hit : hits) {
        const engine::Collider* collider = hit.collider.tryGet();
        if (collider != nullptr && !isSelfOrBelow(collider->sceneObject(), sceneObject())) {
            highest = std::max(highest, hit.point.y);
        }
    }
    // A height relative to the root, not a world height: hits at 0.1 and -3 with the root at 0.5
    // give 0.1 - 0.5 = -0.4. With no floor found the caller's value comes back unchanged.
    return highest != kNoFloor ? highest - transform().position().y : currentY;
}

// Moves the root while the hips, as its descendant, stay put in the world: they are first set back
// by the shift and then carried forward with the root. Only the hips are compensated.
void ActiveRD::MoveNodeWithoutChildren(engine::Vec3 shiftPos) {
    if (engine::Transform* hips = Data.HipsTransfrom.tryGet()) {
        hips->setPosition(hips->position() - shiftPos);
    }
    transform().setPosition(transform().position() + shiftPos);
}

void ActiveRD::onLateFrame() {
    if (State != ActiveState::BlendToAnimation) {
        return;
    }
    transform().setLocalPosition(engine::Vec3::zero());
    const float elapsed = static_cast<float>(engine().time().gameTime) - _ragdollingEndTime;
    // The clock adds up frame times and the get-up time is rounded to a float, so the frame at
    // 0.5 s may measure a hair less: it still ends the blend.
    const float t = elapsed >= RagdollToAnimationBlendTime - kTimeTolerance
                        ? 1.0f
                        : std::clamp(elapsed / RagdollToAnimationBlendTime, 0.0f, 1.0f);
    // The share of the fallen pose: 0.1 s into a 0.5 s blend, t is 0.2 and the weight 0.8.
    const float weight = 1 - t;

    if (engine::Transform* hips = Data.HipsTransfrom.tryGet()) {
        // A position other than the last blended one means the animation has written the hips
        // since, so it becomes the new target. Otherwise the old target stays, and the blend is
        // not fed its own result.
        if (!(_storedHipsPositionPrivBlend == hips->position())) {
            _storedHipsPositionPrivAnim = hips->position();
        }
        _storedHipsPositionPrivBlend =
            engine::Vec3::lerp(_storedHipsPositionPrivAnim, _storedHipsPosition, weight);
        hips->setPosition(_storedHipsPositionPrivBlend);
    }

    for (const auto& part : _transforms) {
        engine::Transform* bone = part->Transform.tryGet();
        if (bone == nullptr) {
            continue;
        }
        // The same test for each bone: an unchanged value is this method's own output from an
        // earlier frame, and blending it again would pull it back towards the fallen pose.
        if (!(part->PrivRotation == bone->localRotation())) {
            const engine::Quat rotation =
                engine::Quat::slerp(bone->localRotation(), part->StoredRotation, weight);
            part->PrivRotation = rotation;
            bone->setLocalRotation(rotation);
        }
        if (!(part->PrivPosition == bone->localPosition())) {
            const engine::Vec3 position =
                engine::Vec3::slerp(bone->localPosition(), part->StoredPosition, weight);
            part->PrivPosition = position;
            bone->setLocalPosition(position);
        }
    }

    // The exact comparison holds because t is set to 1.0f itself at the end. In that frame the
    // blends above have already yielded the pure animated pose.
    if (weight == 0) {
        State = ActiveState::IsAnimated;
    }
}

// Without a default case, compilers can warn when a new state is not named here; "?" is left for a
// value outside the enumeration.
const char* activeStateName(ActiveState state) {
    switch (state) {
    case ActiveState::BlendToAnimation:
        return "BlendToAnimation";
    case ActiveState::WaitForStablePosition:
        return "WaitForStablePosition";
    case ActiveState::IsActivated:
        return "IsActivated";
    case ActiveState::IsAnimated:
        return "IsAnimated";
    }
    return "?";
}
