// What only computer runners do. They read no course data: the section actions start their
// delayed mode change to the section's mode at every start volume (ChangePlayer), and a skate
// run schedules their one random mode change of the level (RandomBehaviourAI). Every delayed
// change runs to its end; several may be pending at once.

#include "engine/core/engine.h"
#include "game/racer/player_controller.h"

namespace {

constexpr int kChangeAfterMin = 2; // whole game seconds, drawn from {2, 3}
constexpr int kChangeAfterEnd = 4;

// A runner that has left the section before its change landed takes up the section's state
// again where it is.
constexpr float kLateCrawlEntrySpeed = 5;
constexpr float kLateCrawlSpeedAfter = 0.5f; // real seconds
constexpr float kLateCrawlSpeedLess = 5;     // below the Swimming record's speed
constexpr float kLateClimbLift = 12.5f;      // velocity change along world up
constexpr float kLateClimbHoldAfter = 0.5f;  // real seconds
constexpr float kLateSwimSpeed = 7.5f;

} // namespace

engine::Routine PlayerController::ChangePlayer(Mode SelectMode) {
    const int wait = engine().random().range(kChangeAfterMin, kChangeAfterEnd);
    co_await engine::gameSeconds(wait);
    // Refused (same mode, ragdoll in control, just recovered from a skate fall): not retried.
    SetPlayer(static_cast<int>(SelectMode));
    OnStartAI(SelectMode);
}

void PlayerController::OnStartAI(Mode SelectMode) {
    switch (SelectMode) {
    case Mode::Crawling:
        if (IsCrawling) {
            return;
        }
        IsCrawling = true;
        ForwardSpeed = kLateCrawlEntrySpeed;
        SetBool("IsCrawling", true);
        SetTrigger("StartCrawling");
        startRoutine(SetSpeed(TuningSpeed(Mode::Swimming) - kLateCrawlSpeedLess, kLateCrawlSpeedAfter));
        return;
    case Mode::WallClimbing:
        // A runner that has topped the wall meanwhile (ClimbClear: it arrived climbing, so its
        // change was refused as the same mode) has nothing left to climb: lifted with its
        // gravity off and held at speed 0 it would float away, so it runs on.
        if (IsClimbing || ClimbClear) {
            return;
        }
        IsClimbing = true;
        ForwardSpeed = 0;
        if (Rb) {
            Rb->addVelocityChange({0, kLateClimbLift, 0});
        }
        SetTrigger("IsClimbing");
        SetBool("StartClimbing", true);
        startRoutine(SetSpeed(0, kLateClimbHoldAfter));
        return;
    case Mode::Swimming:
        // Out of the water by now, on land: it takes up the swimming state at 7.5, but its
        // models are not told to swim, so the swimming model runs on the ground.
        if (IsSwimming) {
            return;
        }
        IsSwimming = true;
        ForwardSpeed = kLateSwimSpeed;
        return;
    default:
        return;
    }
}

void PlayerController::RandomBehaviourAI() {
    SetPlayer(engine().random().range(0, static_cast<int>(Animators.size())));
    DontFallAgain = true;
}
