/*
 * Polls the level flow and the player's runner each frame and moves the clock through two one-way
 * flags, started and then stopped.
 */
#include "content/scene/race_clock.h"

#include "engine/ui/label.h"

namespace content {

void RaceClock::onFrame() {
    ORLAMO::Timer* clock = Clock.tryGet();
    const GameHandler* flow = Flow.tryGet();
    if (clock == nullptr || flow == nullptr) {
        return;
    }
    if (!started_ && flow->StartGame) {
        started_ = true;
        if (engine::Image* backing = Backing.tryGet()) {
            backing->setEnabled(true);
        }
        if (auto* label = clock->getComponent<engine::Label>()) {
            label->setEnabled(true);
        }
        clock->ResumeTimer();
    }
    const PlayerController* player = Player.tryGet();
    // Needs started_, so a finish cannot pause a clock that was not resumed here.
    if (started_ && !stopped_ && player != nullptr && player->IsLevelCompleted) {
        stopped_ = true;
        clock->PauseTimer();
    }
}

} // namespace content
