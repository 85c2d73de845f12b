/*
 * Times each racer's arrival within a physics step and keeps the progress bar current.
 * onTriggerEnter gets the racer's earlier position from FinishArrivals, passes it with the present
 * one to crossingMoment, and queues the result there. The bar runs apart from this: onFirstFrame
 * picks the racer and sets the maximum, which onFrame then counts down from.
 */
#include "game/level/finish_line.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/slider.h"
#include "game/level/finish_arrivals.h"
#include "game/level/game_handler.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Absolute values keep a radius positive under a mirrored (negative) scale.
float largest(engine::Vec3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// How far a collider reaches from its centre along a unit world direction.
float reachAlong(const engine::Collider& collider, engine::Vec3 direction) {
    const engine::ColliderSettings& shape = collider.settings();
    const engine::Transform& placement = collider.transform();
    const engine::Vec3 scale = placement.lossyScale();
    const engine::Vec3 local = placement.inverseTransformDirection(direction);
    switch (shape.shape) {
    case engine::ColliderShape::Box:
        // Half extents weighted by the direction in the box's own axes: size (2, 1, 4) at scale 1
        // along (0.6, 0, 0.8) gives 0.5 * (1.2 + 0 + 3.2) = 2.2.
        return 0.5f *
               (std::fabs(local.x * shape.size.x * scale.x) + std::fabs(local.y * shape.size.y * scale.y) +
                std::fabs(local.z * shape.size.z * scale.z));
    case engine::ColliderShape::Sphere:
        return shape.radius * largest(scale);
    case engine::ColliderShape::Capsule: {
        const auto axis = static_cast<int>(shape.direction);
        const float along = axis == 0 ? local.x * scale.x : axis == 1 ? local.y * scale.y : local.z * scale.z;
        // The height includes both round ends: height 2 and radius 0.5 leave a half segment of
        // 0.5. A capsule no taller than its diameter counts as a sphere.
        const float halfSegment = std::max(0.0f, shape.height * 0.5f - shape.radius);
        return shape.radius * largest(scale) + halfSegment * std::fabs(along);
    }
    }
    return 0;
}

engine::Slider* progressBar() {
    GameHandler* handler = GameHandler::Instance();
    return handler != nullptr ? handler->LevelSlider.tryGet() : nullptr;
}

} // namespace

float FinishLine::crossingMoment(const engine::Collider& racer, engine::Vec3 before,
                                 engine::Vec3 after) const {
    const engine::Vec3 down = transform().forward().normalized();
    const engine::Collider* volume = getComponent<engine::Collider>();
    const engine::Vec3 centre =
        volume != nullptr ? transform().transformPoint(volume->settings().center) : transform().position();
    // The near face lies before the centre: a centre at 100 with a reach of 2 puts the line at 98.
    // Without a collider the object's own position is the line.
    const float line =
        engine::Vec3::dot(centre, down) - (volume != nullptr ? reachAlong(*volume, down) : 0.0f);
    // The racer's collider sits at a fixed offset from its object, which is what moved.
    const engine::Vec3 offset =
        racer.transform().transformPoint(racer.settings().center) - racer.transform().position();
    const float reach = reachAlong(racer, down);
    // Signed distance of the racer's front past the line, negative before it. Offset and reach
    // come from the present pose for both positions, so turning during the step is not counted.
    const auto past = [&](engine::Vec3 position) {
        return engine::Vec3::dot(position + offset, down) + reach - line;
    };
    const float from = past(before);
    const float to = past(after);
    if (from >= 0) {
        return 0;
    }
    // Also keeps the division below from a zero or negative divisor.
    if (to <= from) {
        return 1;
    }
    // From -0.3 to 0.1 gives 0.3 / 0.4 = 0.75. A front still short of the line gives more than 1
    // and is clamped.
    return std::clamp(-from / (to - from), 0.0f, 1.0f);
}

void FinishLine::onCreate() {
    // The arrivals system steps after the physics world; making it now puts it there.
    engine().system<FinishArrivals>();
}

void FinishLine::onFirstFrame() {
    Player = engine::Ref<PlayerController>(engine().first<PlayerController>());
    PlayerController* racer = Player.tryGet();
    engine::Slider* bar = progressBar();
    if (racer == nullptr || bar == nullptr) {
        engine::logError("FinishLine: no racer or no level progress bar in the scene");
        return;
    }
    bar->setMaxValue(engine::Vec3::distance(racer->transform().position(), transform().position()));
}

void FinishLine::onFrame() {
    GameHandler* handler = GameHandler::Instance();
    if (handler == nullptr || !handler->StartGame) {
        return;
    }
    PlayerController* racer = Player.tryGet();
    engine::Slider* bar = handler->LevelSlider.tryGet();
    // Silent, because an error logged here would repeat every frame.
    if (racer == nullptr || bar == nullptr) {
        return;
    }
    // The bar's own range clamps the value.
    bar->setValue(bar->maxValue() -
                  engine::Vec3::distance(racer->transform().position(), transform().position()));
}

void FinishLine::onTriggerEnter(engine::Collider& other) {
    PlayerController* racer = other.sceneObject().getComponent<PlayerController>();
    if (racer == nullptr) {
        return;
    }
    // The trigger call comes before FinishArrivals records this step's positions, so it still
    // holds those of the previous step.
    auto& arrivals = engine().system<FinishArrivals>();
    // A racer with no position from the step before (made since) counts as crossing at the
    // step's end: nothing shows that it was ahead of anyone.
    const std::optional<engine::Vec3> before = arrivals.previousPosition(*racer);
    arrivals.queue(*racer, before ? crossingMoment(other, *before, racer->transform().position()) : 1.0f);
}
