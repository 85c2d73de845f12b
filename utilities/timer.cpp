#include "utilities/timer.h"

#include "engine/core/engine.h"

#include <fmt/format.h>

#include <cmath>

namespace ORLAMO {

Timer::Clock Timer::ClockOf(float seconds) {
    return {static_cast<int>(seconds / 60) % 60, static_cast<int>(std::fmod(seconds, 60.0f))};
}

std::string Timer::Format(float seconds) {
    const Clock clock = ClockOf(seconds);
    return fmt::format("{:02} : {:02}", clock.minutes, clock.seconds);
}

void Timer::onCreate() {
    timerText = getComponent<engine::Label>();
    // Instance() finds only enabled components, so a paused timer would never be found and a
    // second one would be made. Become the instance while still enabled.
    if (isActiveAndEnabled() && !Singleton<>::Quitting) {
        Instance();
    }
    setEnabled(false);
}

void Timer::PauseTimer() {
    setEnabled(false);
}

void Timer::ResumeTimer() {
    setEnabled(true);
}

void Timer::onFrame() {
    gameTimer += engine().time().deltaTime;
    if (engine::Label* label = timerText.tryGet()) {
        if (const Clock clock = ClockOf(gameTimer); !shownKnown_ || !(clock == shownClock_)) {
            shown_ = Format(gameTimer);
            shownClock_ = clock;
            shownKnown_ = true;
        }
        if (label->text() != shown_) {
            label->setText(shown_);
        }
    }
}

engine::MethodTable Timer::makeMethodTable() {
    return engine::MethodTable()
        .add("PauseTimer", &Timer::PauseTimer)
        .add("ResumeTimer", &Timer::ResumeTimer);
}

} // namespace ORLAMO
