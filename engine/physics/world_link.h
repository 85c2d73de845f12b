#pragma once
// The link from a physics component to its entry in the physics world.
//
// Warning: a copy starts empty. A cloned component must join the world on its own; sharing the
// original's entry would let two components own one library object.

namespace engine::physics_detail {

template <typename Entry> class WorldLink {
  public:
    WorldLink() = default;
    WorldLink(const WorldLink&) {}
    WorldLink& operator=(const WorldLink&) { return *this; }

    Entry* get() const { return entry_; }
    void set(Entry* entry) { entry_ = entry; }

  private:
    Entry* entry_ = nullptr;
};

struct BodyEntry;
struct ColliderEntry;
struct JointEntry;
class WorldImpl;

} // namespace engine::physics_detail
