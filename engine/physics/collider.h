#pragma once
// A collider: a box, sphere or capsule on a scene object. It belongs to the rigid body on its
// own object or nearest ancestor; without one it is static.
//
//   auto& volume = gate.addComponent<engine::Collider>(engine::ColliderSettings{
//       .shape = engine::ColliderShape::Box, .size = {4, 3, 1}, .isTrigger = true});
//
// Sizes are in the object's local units and follow its scale. The collider takes its object's
// layer. A trigger collider touches nothing; it reports the colliders that overlap it through
// onTriggerEnter / onTriggerStay / onTriggerExit to the enabled components of both objects (when
// at least one of the two belongs to a body): enter at the step the overlap begins, stay at every
// later step, exit at the step it ends. Disabling the component or hiding its object takes it
// out of the world: its pairs get their exits at the next step, or at once when it is destroyed
// (the other side still gets the exit while the collider can be named).

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/world_link.h"

namespace engine {

class RigidBody;

enum class ColliderShape { Box, Sphere, Capsule };

struct ColliderSettings {
    ColliderShape shape = ColliderShape::Box;
    Vec3 center{};            // in the object's local space
    Vec3 size = Vec3::one();  // box: edge lengths
    float radius = 0.5f;      // sphere and capsule
    float height = 2.0f;      // capsule: end to end along `direction`, caps included
    Axis direction = Axis::Y; // capsule
    bool isTrigger = false;
};

class Collider : public ComponentOf<Collider> {
  public:
    Collider() = default;
    explicit Collider(const ColliderSettings& settings);
    Collider(const Collider& other) = default;
    ~Collider() override;

    const ColliderSettings& settings() const { return settings_; }
    void setSettings(const ColliderSettings& settings);
    bool isTrigger() const { return settings_.isTrigger; }
    void setTrigger(bool trigger);

    // The body this collider moves with, or nullptr for a static collider.
    RigidBody* attachedRigidBody() const;
    bool inWorld() const { return link_.get() != nullptr; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class physics_detail::WorldImpl;

    void settingsChanged(); // a setting the world must apply at its next sync

    ColliderSettings settings_;
    unsigned settingsVersion_ = 0;
    physics_detail::WorldLink<physics_detail::ColliderEntry> link_;
};

} // namespace engine
