#pragma once
// Vision cones: each frame a viewer lists the objects it can see, nearest first: those with a
// collider on `targetMask` within `viewRadius`, strictly inside a circular cone of `viewAngle`
// degrees around its forward axis, with nothing on `obstacleMask` in the line of sight.
//
//   auto& cone = runner.addComponent<FieldOfView>();       // on a racer or below one
//   cone.viewRadius = 30;  cone.viewAngle = 90;
//   cone.targetMask = engine::layerBit(kRacerLayer);  cone.obstacleMask = engine::layerBit(0);
//   for (const auto& seen : cone.visibleTargets) { ... }
//
// FieldOfView lists any object on its target layers and stops looking (keeping its last list)
// while its racer is dead. AttackOfView, which must sit on a racer itself, always looks and
// lists only living racers. Nothing in the game reads the lists; they are sensors a scene can
// attach (the developer overlay draws them).

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "game/obstacles/cone_opening.h"
#include "game/racer/player_controller.h"

#include <optional>
#include <vector>

class VisionCone : public engine::ComponentOf<VisionCone> {
  public:
    float viewRadius = 0;
    float viewAngle = 0; // the cone's full opening, degrees
    engine::LayerMask targetMask = 0;
    engine::LayerMask obstacleMask = 0;
    std::vector<engine::Ref<engine::Transform>> visibleTargets;
    engine::Ref<PlayerController> Player;

    // The horizontal unit direction of a yaw; with angleIsGlobal false, the viewer's own yaw is
    // added first.
    engine::Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;

    void onFirstFrame() override;
    void onFrame() override;

  protected:
    VisionCone() = default;
    VisionCone(const VisionCone&) = default;

    virtual PlayerController* findPlayer() const = 0;
    virtual bool looks() const = 0;
    virtual bool admits(const engine::Transform& target) const = 0;

  private:
    void FindVisibleTargets();

    std::optional<engine::RaycastHit> Hit; // the last line-of-sight ray's result
    ConeOpening opening_;
    std::vector<engine::Collider*> inRange_; // room for each search's colliders; empty between them
};

class FieldOfView : public engine::ComponentOf<FieldOfView, VisionCone> {
  protected:
    PlayerController* findPlayer() const override;
    bool looks() const override;
    bool admits(const engine::Transform&) const override { return true; }
};

class AttackOfView : public engine::ComponentOf<AttackOfView, VisionCone> {
  protected:
    PlayerController* findPlayer() const override;
    bool looks() const override { return true; }
    bool admits(const engine::Transform& target) const override;
};
