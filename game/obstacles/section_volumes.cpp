/*
 * The trigger callbacks pass a collider to the volume's SetTrigger, which has the racer's
 * operation chosen by the volume's role. Two kinds add to that: the skateboard's entrance looks up
 * a target to hand over, and the wall volumes keep a waiting list, passedBy_, filled on entering,
 * used up while a racer stays and pruned when it leaves.
 */
#include "game/obstacles/section_volumes.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/racer/player_controller.h"

#include <algorithm>

void SkateBoard::SetTrigger(engine::Collider& other) {
    if (SetProcess != Process::Starting) {
        route(ObstacleKind::SkateBoard, other);
        return;
    }
    PlayerController* racer = racerOn(other);
    if (racer == nullptr) {
        return;
    }
    // With three Targets, IDs 0 to 2 read an entry, while -1 and 3 give null without touching the
    // vector.
    const int id = racer->ID;
    engine::Transform* target = id >= 0 && id < static_cast<int>(Targets.size())
                                    ? Targets[static_cast<size_t>(id)].tryGet()
                                    : nullptr;
    if (target == nullptr) {
        engine::logError(
            "SkateBoard on \"{}\": Targets has no entry for racer ID {}; the skate start of \"{}\" "
            "is skipped",
            name(), id, racer->name());
        return;
    }
    racer->StartSkating(*target);
}

void SkateBoard::onTriggerEnter(engine::Collider& other) {
    SetTrigger(other);
}

void SkateBoard::onTriggerStay(engine::Collider& other) {
    // Entering has already routed this collider once; the role test keeps an entrance or exit from
    // repeating its operation at every step.
    if (SetProcess == Process::Middle) {
        SetTrigger(other);
    }
}

void Swimming::SetTrigger(engine::Collider& other) {
    route(ObstacleKind::Swimming, other);
}

void Swimming::onTriggerEnter(engine::Collider& other) {
    SetTrigger(other);
}

void Swimming::onTriggerStay(engine::Collider& other) {
    if (SetProcess == Process::Middle) {
        SetTrigger(other);
    }
}

void climbing::SetTrigger(engine::Collider& other) {
    route(ObstacleKind::Climbing, other);
}

void climbing::onTriggerEnter(engine::Collider& other) {
    PlayerController* racer = racerOn(other);
    if (racer == nullptr) {
        return;
    }
    // This comes before the waiting-list test, so a racer arriving with another wall's flag is not
    // listed and reaches StartClimbing with the flag down.
    if (SetProcess == Process::Starting && racer->ClimbClear && racer->ClimbClearWall.tryGet() != wall()) {
        racer->ClimbClear = false; // set by the top of another wall
    }
    if (SetProcess == Process::Starting && racer->PlayerType == SelectPlayer::Player && racer->ClimbClear) {
        passedBy_.emplace_back(racer);
    }
    SetTrigger(other);
    // Read after SetTrigger, so the flag is judged as StopClimbing left it.
    if (SetProcess == Process::Ending && racer->ClimbClear) {
        racer->ClimbClearWall = engine::Ref<engine::SceneObject>(wall());
    }
}

void climbing::onTriggerStay(engine::Collider& other) {
    PlayerController* racer = racerOn(other);
    if (racer == nullptr || racer->ClimbClear) {
        return;
    }
    const auto waiting = std::find(passedBy_.begin(), passedBy_.end(), racer);
    if (waiting != passedBy_.end()) {
        // Erased before the call, so the climb is started once and not again at each later step.
        passedBy_.erase(waiting);
        SetTrigger(other);
    }
}

void climbing::onTriggerExit(engine::Collider& other) {
    if (PlayerController* racer = racerOn(other)) {
        // Entries whose racer is gone are dropped along with this one.
        std::erase_if(passedBy_, [&](const engine::Ref<PlayerController>& r) { return r == racer || !r; });
    }
}

void Crawling::SetTrigger(engine::Collider& other) {
    route(ObstacleKind::Crawling, other);
}

void Crawling::onTriggerEnter(engine::Collider& other) {
    SetTrigger(other);
}

void Crawling::onTriggerStay(engine::Collider& other) {
    if (SetProcess == Process::Middle) {
        SetTrigger(other);
    }
}
