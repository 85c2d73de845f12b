/*
 * The base class runs the search and leaves three choices to its subclasses: which racer it sees
 * for, whether it looks in this frame, and which targets it admits. Candidates from a sphere query
 * pass the cone test, then the line-of-sight ray, then the checks on the target itself, and the
 * survivors are sorted by their distance from the viewer.
 */
#include "game/obstacles/vision_cones.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/shared/vector3_extentions.h"

#include <algorithm>
#include <cmath>

engine::Vec3 VisionCone::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
    if (!angleIsGlobal) {
        angleInDegrees += transform().eulerAngles().y;
    }
    // The factor is pi / 180. A yaw of 0 gives (0, 0, 1) and one of 90 about (1, 0, 0), so angles
    // grow from z towards x.
    const float radians = angleInDegrees * 0.017453292f;
    return {std::sin(radians), 0, std::cos(radians)};
}

void VisionCone::onFirstFrame() {
    Player = findPlayer();
    if (!Player) {
        engine::logError("{} on \"{}\": no racer to see for", typeName(), sceneObject().name());
    }
}

void VisionCone::onFrame() {
    // Returning before the search leaves visibleTargets uncleared, which is how the last list
    // survives.
    if (!looks()) {
        return;
    }
    FindVisibleTargets();
    Vector3Extentions::SortList(visibleTargets, transform().position());
}

void VisionCone::FindVisibleTargets() {
    visibleTargets.clear();
    const engine::Vec3 eye = transform().position();
    const engine::Vec3 forward = transform().forward();
    engine::overlapSphere(engine(), {.center = eye, .radius = viewRadius, .layers = targetMask}, inRange_);
    for (engine::Collider* collider : inRange_) {
        engine::Transform& target = collider->transform();
        const engine::Vec3 offset = target.position() - eye;
        const float distance = offset.length();
        if (distance <= 0) {
            continue; // at the eye itself: no direction to look in (the viewer's own collider)
        }
        const engine::Vec3 direction = offset / distance;
        // The half angle is measured from the axis: a viewAngle of 90 lets through directions less
        // than 45 degrees off forward, up and down as well as sideways.
        if (!opening_.contains(forward, direction, viewAngle / 2)) {
            continue;
        }
        // The ray ends at the target's position, so an obstacle behind the target does not hide
        // it.
        Hit = engine::raycast(
            engine(),
            {.origin = eye, .direction = direction, .maxDistance = distance, .layers = obstacleMask});
        if (Hit) {
            continue;
        }
        if (&target == &transform()) {
            continue;
        }
        // An object with several colliders can turn up more than once in the query.
        const bool listed =
            std::any_of(visibleTargets.begin(), visibleTargets.end(),
                        [&](const engine::Ref<engine::Transform>& seen) { return seen == &target; });
        if (listed || !admits(target)) {
            continue;
        }
        visibleTargets.emplace_back(&target);
    }
    inRange_.clear(); // no collider is kept past the frame
}

PlayerController* FieldOfView::findPlayer() const {
    return sceneObject().getComponentInParent<PlayerController>();
}

bool FieldOfView::looks() const {
    // A viewer whose racer has gone also keeps its last list.
    const PlayerController* player = Player.tryGet();
    return player != nullptr && !player->IsDeath;
}

PlayerController* AttackOfView::findPlayer() const {
    return getComponent<PlayerController>();
}

bool AttackOfView::admits(const engine::Transform& target) const {
    // A collider on a child object without a racer of its own is turned away.
    const PlayerController* racer = target.sceneObject().getComponent<PlayerController>();
    return racer != nullptr && !racer->IsDeath;
}
