#pragma once
// A character joint: holds the body on its object to a connected body (or to the world) at an
// anchor, with a twist range about `axis` and swing ranges about `swingAxis` and the axis
// normal to both. A joint with both swing limits 0 turns only about `axis` (knees, elbows).
//
//   auto& knee = shin.addComponent<engine::CharacterJoint>(engine::CharacterJointSettings{
//       .connectedBody = thighBody, .anchor = {0, 0.25f, 0}, .axis = {1, 0, 0},
//       .lowTwistLimit = -90, .highTwistLimit = 0, .swing1Limit = 0, .swing2Limit = 0});
//
// The relative placement of the two bodies when the joint is enabled (or given new settings) is
// its rest pose, kept from then on. The joint is made at the first step (or query) at which both
// bodies take part in the steps (see RigidBody::isSimulated): joints between animated bones cost
// nothing until the bones are thrown. Linked bodies do not collide with each other.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/world_link.h"

#include <optional>

namespace engine {

class RigidBody;

struct CharacterJointSettings {
    Ref<RigidBody> connectedBody{}; // empty: held to the world
    Vec3 anchor{};                  // in this body's local space
    Vec3 axis{1, 0, 0};             // twist axis, local
    Vec3 swingAxis{0, 1, 0};        // local
    float lowTwistLimit = -20;      // degrees about `axis`
    float highTwistLimit = 70;
    float swing1Limit = 40; // degrees about `swingAxis`
    float swing2Limit = 40; // degrees about axis x swingAxis
};

class CharacterJoint : public ComponentOf<CharacterJoint> {
  public:
    CharacterJoint() = default;
    explicit CharacterJoint(const CharacterJointSettings& settings);
    CharacterJoint(const CharacterJoint& other) = default;
    ~CharacterJoint() override;

    const CharacterJointSettings& settings() const { return settings_; }
    // Takes effect when the joint is next made (after a body leaves and rejoins the world).
    void setSettings(const CharacterJointSettings& settings);

    // The anchor in the connected body's local space (world space without a connected body):
    // fixed with the rest pose, computed from the current placement before that.
    Vec3 connectedAnchor() const;
    // True while the joint holds its bodies in the world.
    bool isJoined() const;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class physics_detail::WorldImpl;

    // This body's placement in the connected body's frame (in the world without one).
    struct RestPlacement {
        Vec3 position;
        Quat rotation;
        bool toBody = false; // relative to a connected body
    };

    CharacterJointSettings settings_;
    std::optional<Vec3> fixedConnectedAnchor_;
    std::optional<RestPlacement> rest_;
    physics_detail::WorldLink<physics_detail::JointEntry> link_;
};

} // namespace engine
