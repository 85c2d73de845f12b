/*
 * Plays a list of recorded presses back through the on-screen buttons, strictly in list order.
 * Each late frame makes the presses that are due in the coming frame, since a press made now takes
 * effect only then. The control is looked up at the moment of the press, so the list can run on
 * across restarts.
 */
#include "app/autopilot/press_replay.h"

#include "app/autopilot/ui_press.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/level/game_handler.h"
#include "game/level/level_handler.h"

namespace modedash {

namespace {

// A recorded time has three decimals.
constexpr double kTimeTolerance = 0.0005;

engine::Button* controlOf(engine::Engine& engine, const RecordedPress& press) {
    GameHandler* handler = GameHandler::Instance();
    if (handler == nullptr) {
        return nullptr;
    }
    switch (press.kind) {
    case PressKind::Start:
        return findBoundButton(engine, *handler, "OnStart");
    case PressKind::Continue:
    // A recorded continue or retry presses whichever shown button is bound to Restart, without
    // checking how the race ended.
    case PressKind::Retry:
        return findBoundButton(engine, *handler, "Restart");
    case PressKind::ModeButton: {
        LevelHandler* panel = LevelHandler::Instance();
        const int index = static_cast<int>(press.mode) - 1;
        if (panel == nullptr || index < 0 || index >= static_cast<int>(panel->HandleButton.size())) {
            return nullptr;
        }
        return panel->HandleButton[static_cast<size_t>(index)].tryGet();
    }
    }
    return nullptr;
}

} // namespace

void PressReplay::setPresses(std::vector<RecordedPress> presses) {
    presses_ = std::move(presses);
    next_ = 0;
}

// An empty remainder is not enough: the last press must also have reached the frame it takes
// effect in.
bool PressReplay::playedOut() const {
    return next_ >= presses_.size() && engine().time().frameCount >= lastFrame_;
}

bool PressReplay::dueNextFrame(const RecordedPress& press) const {
    const engine::Time& time = engine().time();
    if (press.frame) {
        // A press recorded for frame 592 is made during frame 591. A frame already past counts as
        // due too, so a late press is still made.
        return static_cast<unsigned long long>(*press.frame) <= time.frameCount + 1;
    }
    // Estimates the next frame's game time from the current frame's length. At 9.833 with a step
    // of 0.0167 and time scale 1 it gives 9.8497, which reaches a recorded 9.85 less the
    // tolerance, 9.8495.
    const double nextGameTime = time.gameTime + static_cast<double>(time.realDeltaTime) * time.timeScale;
    return nextGameTime >= press.t - kTimeTolerance;
}

void PressReplay::onLateFrame() {
    // Several presses can go out in one frame, while one that is not yet due holds back those
    // behind it.
    while (next_ < presses_.size() && dueNextFrame(presses_[next_])) {
        press(presses_[next_]);
        // Moves on even when the press was skipped, so a missing control is not tried again and
        // cannot stall the replay.
        ++next_;
        lastFrame_ = engine().time().frameCount + 1;
    }
}

void PressReplay::press(const RecordedPress& recorded) {
    engine::Button* button = controlOf(engine(), recorded);
    if (button == nullptr || !button->isActiveAndEnabled() ||
        pressButton(engine(), *button) == PressRoute::None) {
        ++skipped_;
        engine::logWarning("Replay: no {} control on screen at game time {:.3f}; the press is skipped",
                           pressName(recorded), engine().time().gameTime);
    }
}

} // namespace modedash
