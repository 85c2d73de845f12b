#include "game/obstacles/hurdles.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "game/racer/player_controller.h"

namespace {

// The push of a toppling piece: a whole number drawn from [10, 20).
constexpr int kPushMin = 10;
constexpr int kPushEnd = 20;

} // namespace

void Hurdles::SetTrigger(engine::Collider& other) {
    if (SetProcess != Process::Starting) {
        route(ObstacleKind::Hurdles, other);
        return;
    }
    // The entrance hands the racer this hurdle, which its hurdle fall topples.
    if (PlayerController* racer = racerOn(other)) {
        racer->StartHurdle(engine::Ref<Hurdles>(this));
    }
}

void Hurdles::Fall() {
    for (const auto& part : HurdlePart) {
        engine::RigidBody* body = part.tryGet();
        if (body == nullptr) {
            continue;
        }
        body->setKinematic(false);
        const int push = engine().random().range(kPushMin, kPushEnd);
        body->addVelocityChange({0, 0, static_cast<float>(push)});
    }
}

void Hurdles::onTriggerEnter(engine::Collider& other) {
    SetTrigger(other);
}

engine::MethodTable Hurdles::makeMethodTable() {
    return engine::MethodTable().add("Fall", &Hurdles::Fall);
}
