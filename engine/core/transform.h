#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent, and
// the world values derived from them. Every scene object has exactly one.
//
// World values are cached: a change of local values or of the parent marks the transform and its
// subtree stale, and the next read recomputes them from the parent's cached values, so reading a
// chain of bones costs one multiply each.

#include "engine/core/math.h"
#include "engine/core/ref.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

class Engine;
class SceneObject;
class TransformWatcher;

class Transform {
  public:
    explicit Transform(SceneObject& owner);
    ~Transform(); // its watchers are left watching nothing
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return *object_; }
    const std::shared_ptr<LifeToken>& lifeToken() const;

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vec3 position);
    // By reference: a rotation passed by value arrives in two halves that the normalisation
    // has to put back together through memory, which stalls the load.
    void setLocalRotation(const Quat& rotation);
    void setLocalScale(Vec3 scale);
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    // The product of the scales up the hierarchy (exact for unrotated or uniformly scaled parents).
    Vec3 lossyScale() const;
    void setPosition(Vec3 position);
    void setRotation(Quat rotation);
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    void setPositionAndRotation(Vec3 position, Quat rotation);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    void setForward(Vec3 direction) { setRotation(Quat::lookRotation(direction, Vec3::up())); }

    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());
    void lookAt(const Transform& target, Vec3 worldUp = Vec3::up()) { lookAt(target.position(), worldUp); }
    void translate(Vec3 offset) { setPosition(position() + offset); }         // in world space
    void translateLocal(Vec3 offset) { setPosition(transformPoint(offset)); } // along the own axes
    void rotate(Vec3 eulerDegrees) { setLocalRotation(localRotation_ * Quat::euler(eulerDegrees)); }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

    Transform* parent() const;
    // Re-parents; keepWorld keeps the world placement, otherwise the local values are kept.
    void setParent(Transform* parent, bool keepWorld = true);
    int childCount() const;
    Transform& child(int index) const;            // throws std::out_of_range
    Transform* find(std::string_view name) const; // direct child by name, or a path "a/b"
    int siblingIndex() const;

    // Grows by one with every change of this transform's own local values. Setting a value the
    // transform already holds (bit for bit) is no change: it neither counts nor marks anything.
    unsigned long long version() const { return version_; }
    // Changes whenever the world placement may have changed since it was last read: a change of
    // this transform's local values, of an ancestor's, or of its parent. No two transforms ever
    // share a value within a thread. Reading it brings the cached world values up to date.
    std::uint64_t worldStamp() const {
        refreshWorld();
        return worldStamp_;
    }
    // The newest world stamp of any transform of this thread: unchanged means that no transform
    // read since then has changed.
    static std::uint64_t latestWorldStamp();

  private:
    friend class Engine;
    friend class SceneObject;
    friend class TransformWatcher;

    // Marks this transform and its subtree stale, telling the watchers of each transform that
    // turns stale. A stale transform's descendants are all stale, so the walk stops at one that
    // is stale already.
    void markDirty();
    void refreshWorld() const;

    SceneObject* object_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    unsigned long long version_ = 0;

    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
    mutable Vec3 worldScale_ = Vec3::one();
    mutable bool worldDirty_ = true;
    // Renewed each time the transform turns stale. A read refreshes it, so a change after a read
    // always finds it fresh and renews the stamp.
    std::uint64_t worldStamp_;
    TransformWatcher* watchers_ = nullptr; // a list through TransformWatcher::next_
};

} // namespace engine
