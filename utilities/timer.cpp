#include "utilities/timer.h"

#include "engine/core/engine.h"

#include <fmt/format.h>

#include <cmath>

namespace ORLAMO {

std::string Timer::Format(float seconds) {
    const int wholeSeconds = static_cast<int>(std::fmod(seconds, 60.0f));
    const int minutes = static_cast<int>(seconds / 60) % 60;
    return fmt::format("{:02} : {:02}", minutes, wholeSeconds);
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
        label->setText(Format(gameTimer));
    }
}

engine::MethodTable Timer::makeMethodTable() {
    return engine::MethodTable()
        .add("PauseTimer", &Timer::PauseTimer)
        .add("ResumeTimer", &Timer::ResumeTimer);
}

} // namespace ORLAMO
