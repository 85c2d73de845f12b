#include "game/level/finish_arrivals.h"

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "game/racer/player_controller.h"

#include <algorithm>

FinishArrivals::FinishArrivals(engine::Engine& engine) : engine_(engine) {
    // Made before this system, so its step (and the trigger calls) runs before ours.
    engine_.system<engine::PhysicsWorld>();
}

void FinishArrivals::queue(PlayerController& racer, float moment) {
    const bool known = std::any_of(queue_.begin(), queue_.end(),
                                   [&](const Arrival& arrival) { return arrival.racer.tryGet() == &racer; });
    if (!known) {
        queue_.push_back({engine::Ref<PlayerController>(&racer), std::clamp(moment, 0.0f, 1.0f)});
    }
}

void FinishArrivals::settle() {
    if (queue_.empty()) {
        return;
    }
    // Taken out first: a racer's OnComplete may lead to another arrival.
    std::vector<Arrival> arrivals = std::move(queue_);
    queue_.clear();
    std::stable_sort(arrivals.begin(), arrivals.end(),
                     [](const Arrival& a, const Arrival& b) { return a.moment < b.moment; });
    // A dead heat goes to the player's runner: racers that run alike drift apart by fractions of
    // a millimetre in the physics, and nobody should lose by a difference no one can see.
    const float deadHeat = kDeadHeatSeconds / std::max(engine_.time().fixedStep, 1e-6f);
    const auto player = std::find_if(arrivals.begin(), arrivals.end(), [](const Arrival& arrival) {
        const PlayerController* racer = arrival.racer.tryGet();
        return racer != nullptr && racer->PlayerType == SelectPlayer::Player;
    });
    if (player != arrivals.end() && player->moment - arrivals.front().moment <= deadHeat) {
        std::rotate(arrivals.begin(), player, player + 1);
    }
    for (const Arrival& arrival : arrivals) {
        if (PlayerController* racer = arrival.racer.tryGet()) {
            racer->OnComplete();
        }
    }
}

std::optional<engine::Vec3> FinishArrivals::previousPosition(const PlayerController& racer) const {
    for (const Seen& seen : positions_) {
        if (seen.racer.tryGet() == &racer) {
            return seen.position;
        }
    }
    return std::nullopt;
}

void FinishArrivals::onPhysicsStep(float /*fixedStep*/) {
    settle();
    positions_.clear();
    for (PlayerController* racer : engine_.each<PlayerController>()) {
        positions_.push_back({engine::Ref<PlayerController>(racer), racer->transform().position()});
    }
}

void FinishArrivals::onSceneUnloading() {
    queue_.clear();
    positions_.clear();
}
