/*
 * Each physics step gathers the enabled racers whose position is below LowestY, then moves them
 * one by one onto the course and stops their fall. The list of racers lives for that one step, so
 * nothing carries over to the next.
 */
#include "game/obstacles/fall_catcher.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/racer/player_controller.h"

#include <vector>

void FallCatcher::onPhysicsStep() {
    // Collected first: putting a racer back moves it, and the registry is not walked meanwhile.
    std::vector<PlayerController*> fallen;
    for (PlayerController* racer : engine().each<PlayerController>()) {
        if (racer->isActiveAndEnabled() && racer->transform().position().y < LowestY) {
            fallen.push_back(racer);
        }
    }
    for (PlayerController* racer : fallen) {
        putBack(*racer);
    }
}

void FallCatcher::putBack(PlayerController& racer) {
    const engine::Vec3 at = racer.transform().position();
    engine::Vec3 surface{at.x, 0, at.z};
    // The first acceptable hit wins, so this counts on the hits coming in order from the top down.
    for (const engine::RaycastHit& hit : engine::raycastAll(
             engine(), {.origin = {at.x, SearchFrom, at.z}, .direction = engine::Vec3::down()})) {
        const engine::Collider* collider = hit.collider.tryGet();
        // The search through the parents also rules out colliders on a racer's child objects,
        // which carry no racer themselves.
        if (collider != nullptr &&
            collider->sceneObject().getComponentInParent<PlayerController>() == nullptr) {
            surface = hit.point;
            break;
        }
    }
    engine::logWarning("{} dropped through the course at z {:.1f} (y {:.1f}); put back on it", racer.name(),
                       at.z, at.y);
    racer.transform().setPosition(surface);
    // Otherwise the speed gained in the fall would carry over to the new spot.
    if (racer.Rb) {
        racer.Rb->setVelocity(engine::Vec3::zero());
    }
}
