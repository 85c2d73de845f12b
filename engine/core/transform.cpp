/*
 * Keeps local values as the source of truth and derives world values from them on demand. A local
 * setter stores its value, counts the change and marks the subtree stale; a world read climbs to
 * the nearest fresh ancestor and recomputes on the way back down. World setters convert their
 * input through the parent and end in the local setters, so every change takes the same path.
 * Parent and child links live in the scene object, which answers the hierarchy questions.
 */
#include "engine/core/transform.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform_watcher.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// A zero scale has no inverse: 0 comes back instead of infinity or NaN, so a point mapped into a
// flattened parent gets 0 on that axis. Only an exact zero is caught.
float safeDivide(float value, float by) {
    return by == 0.0f ? 0.0f : value / by;
}

Vec3 divide(Vec3 value, Vec3 by) {
    return {safeDivide(value.x, by.x), safeDivide(value.y, by.y), safeDivide(value.z, by.z)};
}

// One counter per thread: a scene and its transforms live on one thread, and a locked add on a
// shared counter would cost more than the rest of marking a transform stale.
thread_local std::uint64_t lastWorldStamp = 0;

std::uint64_t nextWorldStamp() {
    return ++lastWorldStamp;
}

} // namespace

Transform::Transform(SceneObject& owner) : object_(&owner), worldStamp_(nextWorldStamp()) {}

Transform::~Transform() {
    // stopWatching unlinks the watcher from the head of the list, which moves watchers_ on to the
    // next one and ends the loop.
    while (watchers_ != nullptr) {
        watchers_->stopWatching();
    }
}

const std::shared_ptr<LifeToken>& Transform::lifeToken() const {
    return object_->lifeToken();
}

void Transform::setLocalPosition(Vec3 position) {
    if (sameBits(position, localPosition_)) {
        return;
    }
    localPosition_ = position;
    ++version_;
    markDirty();
}

void Transform::setLocalRotation(const Quat& rotation) {
    // The stored value is the normalized one, so the comparison needs it too: raw input of another
    // length would count as a change on every call.
    const Quat normalized = rotation.normalized();
    if (sameBits(normalized, localRotation_)) {
        return;
    }
    localRotation_ = normalized;
    ++version_;
    markDirty();
}

void Transform::setLocalScale(Vec3 scale) {
    if (sameBits(scale, localScale_)) {
        return;
    }
    localScale_ = scale;
    ++version_;
    markDirty();
}

void Transform::markDirty() {
    if (worldDirty_) {
        return;
    }
    worldDirty_ = true;
    worldStamp_ = nextWorldStamp();
    for (TransformWatcher* watcher = watchers_; watcher != nullptr; watcher = watcher->next_) {
        watcher->worldTurnedStale();
    }
    for (SceneObject* child : object_->children()) {
        child->transform().markDirty();
    }
}

void Transform::refreshWorld() const {
    if (!worldDirty_) {
        return;
    }
    // The same arithmetic as composing the parent's world values on every read.
    if (const Transform* up = parent()) {
        // Parent first, since its cached fields are read directly below. This also keeps every
        // ancestor of a fresh transform fresh, which markDirty relies on when it stops at a stale
        // one.
        up->refreshWorld();
        // With an unrotated parent at (10, 0, 0) and scale 2, local (1, 0, 0) lands at (12, 0, 0).
        worldPosition_ =
            up->worldPosition_ + up->worldRotation_ * Vec3::scale(up->worldScale_, localPosition_);
        worldRotation_ = up->worldRotation_ * localRotation_;
        worldScale_ = Vec3::scale(up->worldScale_, localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
}

Transform* Transform::parent() const {
    SceneObject* parentObject = object_->parent();
    return parentObject != nullptr ? &parentObject->transform() : nullptr;
}

Vec3 Transform::position() const {
    refreshWorld();
    return worldPosition_;
}

Quat Transform::rotation() const {
    refreshWorld();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    refreshWorld();
    return worldScale_;
}

void Transform::setPosition(Vec3 position) {
    const Transform* up = parent();
    // Undoes the composition in refreshWorld: under a parent at x = 10 with scale 2, world x = 12
    // is stored as (12 - 10) / 2 = 1.
    setLocalPosition(up != nullptr ? up->inverseTransformPoint(position) : position);
}

void Transform::setRotation(Quat rotation) {
    const Transform* up = parent();
    setLocalRotation(up != nullptr ? up->rotation().inverse() * rotation : rotation);
}

void Transform::setPositionAndRotation(Vec3 position, Quat rotation) {
    // Both conversions depend on the parent alone, so the order of the two calls does not affect
    // the result.
    setPosition(position);
    setRotation(rotation);
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 direction = target - position();
    // Squared length: a target closer than 1e-6 units gives no usable direction, and the rotation
    // stays as it is.
    if (direction.sqrLength() < 1e-12f) {
        return;
    }
    setRotation(Quat::lookRotation(direction, worldUp));
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return position() + rotation() * Vec3::scale(lossyScale(), local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    return divide(rotation().inverse() * (world - position()), lossyScale());
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    object_->setParent(parent != nullptr ? &parent->sceneObject() : nullptr, keepWorld);
}

int Transform::childCount() const {
    return object_->childCount();
}

Transform& Transform::child(int index) const {
    return object_->child(index).transform();
}

Transform* Transform::find(std::string_view name) const {
    SceneObject* found = object_->findChild(name);
    return found != nullptr ? &found->transform() : nullptr;
}

int Transform::siblingIndex() const {
    const SceneObject* parentObject = object_->parent();
    if (parentObject == nullptr) {
        // A root answers 0 just like a first child; check parent() to tell them apart.
        return 0;
    }
    const auto& siblings = parentObject->children();
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i] == object_) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

} // namespace engine
