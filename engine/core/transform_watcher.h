#pragma once
// A change notice on one transform: told each time the transform's world placement turns stale,
// so that a system keeping its own copy of placements (the physics world) can visit only what
// moved instead of reading every transform it keeps.
//
// The notice comes once per change after a read of the world values: a transform that changes
// again before anyone reads it is stale already and says nothing more. A watcher that wants every
// later change therefore reads the world values (position, rotation or worldStamp) when it takes
// the notice into account. A change of an ancestor, or a new parent, counts as a change.
//
// Warning: worldTurnedStale runs in the middle of a change of the scene's placement. It must not
// change any transform or the scene; it notes the change for later.

namespace engine {

class Transform;

class TransformWatcher {
  public:
    TransformWatcher() = default;
    TransformWatcher(const TransformWatcher&) = delete;
    TransformWatcher& operator=(const TransformWatcher&) = delete;
    // Stops watching.
    virtual ~TransformWatcher();

    // Watches this transform from now on, and no other. A transform may have many watchers.
    void watch(Transform& transform);
    void stopWatching();
    // nullptr when watching nothing, also after the watched transform has gone.
    Transform* watched() const { return transform_; }

  protected:
    virtual void worldTurnedStale() = 0;

  private:
    friend class Transform;

    Transform* transform_ = nullptr;
    TransformWatcher* next_ = nullptr; // the next watcher of the same transform
};

} // namespace engine
