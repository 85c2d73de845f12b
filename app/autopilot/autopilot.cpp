#include "app/autopilot/autopilot.h"

#include "app/autopilot/race_result.h"
#include "app/autopilot/ui_press.h"
#include "content/course/section_spans.h"
#include "engine/anim/animation_controller.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "game/level/game_handler.h"
#include "game/level/level_handler.h"
#include "game/racer/player_controller.h"

#include <algorithm>
#include <cstddef>

namespace modedash {

const char* autopilotModeName(AutopilotMode mode) {
    switch (mode) {
    case AutopilotMode::Right:
        return "right";
    case AutopilotMode::Wrong:
        return "wrong";
    case AutopilotMode::Idle:
        return "idle";
    case AutopilotMode::Human:
        return "human";
    }
    return "right";
}

namespace {

engine::Button* modeButton(Mode mode) {
    LevelHandler* panel = LevelHandler::Instance();
    const int index = static_cast<int>(mode) - 1;
    if (panel == nullptr || index < 0 || index >= static_cast<int>(panel->HandleButton.size())) {
        return nullptr;
    }
    return panel->HandleButton[static_cast<size_t>(index)].tryGet();
}

bool shown(const engine::Button* button) {
    return button != nullptr && button->isActiveAndEnabled();
}

} // namespace

void Autopilot::onLateFrame() {
    GameHandler* handler = GameHandler::Instance();
    if (handler == nullptr) {
        return;
    }
    if (handler_.tryGet() != handler) {
        beginRace(*handler);
    }
    if (!sectionsCollected_) {
        collectSections();
    }

    const RaceResult result = raceResult(*handler);
    if (result != RaceResult::None) {
        const double now = engine().time().gameTime;
        if (resultAt_ < 0) {
            resultAt_ = now;
        }
        if (now - resultAt_ >= resultsWait - 1e-9) {
            restart(*handler, result == RaceResult::Won);
        }
        return;
    }
    if (engine().time().timeScale <= 0) {
        pressAtTutorial();
        return;
    }
    if (!handler->StartGame) {
        pressControl(Control::Start, findBoundButton(engine(), *handler, "OnStart"));
        return;
    }
    drive(*handler);
}

void Autopilot::beginRace(GameHandler& handler) {
    handler_ = engine::Ref<GameHandler>(&handler);
    sections_.clear();
    notices_.clear();
    sectionsCollected_ = false;
    resultAt_ = -1;
    lastPressRealTime_ = -1e9;
}

// The sections of the active course. Only the active course's volumes are found, so this waits
// until the level has chosen its course.
void Autopilot::collectSections() {
    sectionsCollected_ = true;
    for (const content::SectionSpan& span : content::activeSectionSpans(engine())) {
        Section section;
        section.span = span;
        sections_.push_back(section);
    }
}

bool Autopilot::pressControl(Control control, engine::Button* button, Mode buttonMode, int section) {
    if (button == nullptr) {
        return false;
    }
    const double now = engine().time().realTime;
    if (control == lastControl_ && now - lastPressRealTime_ < repressInterval) {
        return false;
    }
    const PressRoute route = pressButton(engine(), *button);
    if (route == PressRoute::None) {
        return false;
    }
    lastControl_ = control;
    lastPressRealTime_ = now;
    if (keptPresses == 0) {
        return true;
    }
    if (presses_.size() >= keptPresses) {
        presses_.erase(presses_.begin(), presses_.end() - static_cast<std::ptrdiff_t>(keptPresses - 1));
    }
    presses_.push_back({control, buttonMode, section, engine().time().gameTime, route});
    return true;
}

// After a loss the banner's retry control, after a win the results screen's continue button as
// soon as it shows: both go on through Restart. Until one is on screen there is nothing to press.
void Autopilot::restart(GameHandler& handler, bool won) {
    pressControl(won ? Control::Continue : Control::Retry, findBoundButton(engine(), handler, "Restart"));
}

void Autopilot::pressAtTutorial() {
    LevelHandler* panel = LevelHandler::Instance();
    if (panel == nullptr) {
        return;
    }
    for (size_t i = 0; i < panel->HandleButton.size(); ++i) {
        engine::Button* button = panel->HandleButton[i].tryGet();
        const auto* controller =
            button != nullptr ? button->getComponent<engine::AnimationController>() : nullptr;
        if (controller != nullptr && controller->getBool("IsSuggested")) {
            pressControl(Control::Suggested, button, static_cast<Mode>(i + 1));
            return;
        }
    }
}

void Autopilot::drive(GameHandler& handler) {
    const PlayerController* player = playerRunner(handler);
    if (player == nullptr || player->IsLevelCompleted) {
        return;
    }
    if (mode == AutopilotMode::Human) {
        driveHuman(*player);
        return;
    }
    const float z = player->transform().position().z;
    auto ahead = std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) {
        return z >= s.span.startZ - lookAhead && z <= s.span.endZ;
    });
    if (ahead == sections_.end()) {
        return;
    }
    const Mode right = content::modeFor(ahead->span.kind);
    // Once a computer runner is home the race is lost; from then on every autopilot plays right,
    // because a runner held at a wall's foot would otherwise never reach the finish, where the
    // loss shows.
    if (mode == AutopilotMode::Right || handler.GameOver) {
        if (player->CurrentMode != right) {
            pressControl(Control::ModeButton, modeButton(right), right, ahead->span.index);
        }
        return;
    }
    // A section that a tutorial zone introduces is played as the tutorial showed it.
    if (mode == AutopilotMode::Idle || ahead->span.tutored || ahead->wrongPressed) {
        return;
    }
    // Wrong: the first offered button that is neither the section's mode nor the current one.
    for (int m = 1; m <= 5; ++m) {
        const Mode candidate = static_cast<Mode>(m);
        engine::Button* button = modeButton(candidate);
        if (candidate == right || candidate == player->CurrentMode || !shown(button)) {
            continue;
        }
        if (pressControl(Control::ModeButton, button, candidate, ahead->span.index)) {
            ahead->wrongPressed = true;
        }
        return;
    }
    ahead->wrongPressed = true; // the level offers no wrong mode here
}

// Human: the section ahead is noticed once the runner is `noticeSeconds` from its start at the
// speed it moves now (or is inside it already); the reaction drawn for it then decides when the
// right button is pressed, and whether a wrong one is pressed first. From its press on, the right
// button is pressed again until the runner is in the section's mode (a press during a fall does
// nothing), until the runner leaves the section.
void Autopilot::driveHuman(const PlayerController& player) {
    const float z = player.transform().position().z;
    auto next =
        std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) { return z <= s.span.endZ; });
    if (next == sections_.end()) {
        return;
    }
    const double now = engine().time().gameTime;
    if (!next->notice) {
        const float speed = player.ForwardSpeed * player.VerticleInput;
        if (z < next->span.startZ - speed * human.noticeSeconds) {
            return;
        }
        if (!person_) {
            person_.emplace(seed, human);
        }
        next->notice = notices_.size();
        notices_.push_back({next->span.index, now, person_->next()});
    }
    const Notice& notice = notices_[*next->notice];
    if (now < notice.gameTime + notice.reaction.reaction) {
        return;
    }
    const Mode right = content::modeFor(next->span.kind);
    if (notice.reaction.slip && !next->slipDone) {
        if (slip(*next, player, notice)) {
            return;
        }
    }
    if (next->slipAt >= 0 && now < next->slipAt + notice.reaction.correction) {
        return;
    }
    if (player.CurrentMode != right) {
        pressControl(Control::ModeButton, modeButton(right), right, next->span.index);
    }
}

// The wrong press of a slip: one of the offered modes other than the section's, picked by the
// reaction. When that is the runner's current mode the press changes nothing, and the right
// press still comes only after the correction time. A runner already in the right mode has
// nothing to get wrong, nor has a level that offers no other mode. True while the press is
// still to be made.
bool Autopilot::slip(Section& section, const PlayerController& player, const Notice& notice) {
    const Mode right = content::modeFor(section.span.kind);
    std::vector<Mode> wrong;
    for (int m = 1; m <= 5; ++m) {
        const auto candidate = static_cast<Mode>(m);
        if (candidate != right && shown(modeButton(candidate))) {
            wrong.push_back(candidate);
        }
    }
    if (player.CurrentMode == right || wrong.empty()) {
        section.slipDone = true;
        return false;
    }
    const Mode pick = wrong[static_cast<size_t>(notice.reaction.wrongPick) % wrong.size()];
    if (!pressControl(Control::ModeButton, modeButton(pick), pick, section.span.index)) {
        return true;
    }
    section.slipDone = true;
    section.slipAt = engine().time().gameTime;
    return true;
}

} // namespace modedash
