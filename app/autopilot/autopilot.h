#pragma once
// The autopilot: plays the level scene through the UI, as a player at the keys would.
//
//   auto& pilot = engine.createObject("Autopilot").addComponent<modedash::Autopilot>();
//   pilot.mode = modedash::AutopilotMode::Right;   // Wrong, Idle
//   engine.keepAcrossLoads(pilot.sceneObject());    // it follows every restart
//
// Each late frame it looks at the level flow controller of the loaded scene:
// - before the race it presses the start control (the button bound to OnStart);
// - at a tutorial pause (game time stopped, a button suggested) it presses the suggested button,
//   in every mode;
// - while racing, when the player's runner is within `lookAhead` units of a section of the active
//   course (or inside it), Right presses the button of the section's mode until the runner is in
//   it, Wrong presses one offered button of another mode once per section (except where a
//   tutorial zone has just shown the section's mode), Idle presses nothing; Human plays as a
//   person who knows the rules but is not perfect (see human_reactions.h): it notices a section
//   `human.noticeSeconds` before its start at the runner's current speed, presses the section's
//   mode after a seeded reaction time, and on one section in `human.slipOneIn` first presses a
//   wrong offered mode and corrects it a little later;
// - once a computer runner is home (the race is lost) Wrong and Idle play on as Right does: a
//   runner in another mode stands at a wall's foot for ever, and the loss shows only when the
//   player's runner reaches the finish;
// - after a loss it waits `resultsWait` game seconds and presses the banner's retry control;
//   after a win it presses the results screen's continue button once that shows (both are the
//   shown button bound to Restart).
// Presses go through the event system (pressButton), so they take effect in the next frame and
// only when the button can be pressed. A control that is pressed and does nothing is pressed
// again after `repressInterval` seconds of real time.

#include "app/autopilot/human_reactions.h"
#include "app/autopilot/ui_press.h"
#include "content/course/section_spans.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/shared/modes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class GameHandler;
class PlayerController;
namespace engine {
class Button;
}

namespace modedash {

enum class AutopilotMode { Right, Wrong, Idle, Human };

const char* autopilotModeName(AutopilotMode mode);

class Autopilot : public engine::ComponentOf<Autopilot> {
  public:
    AutopilotMode mode = AutopilotMode::Right;
    float lookAhead = 4;          // units before a section's start at which its mode is chosen
    float resultsWait = 2;        // game seconds between the race's result and the restart
    float repressInterval = 0.5f; // real seconds before the same control is pressed again
    size_t keptPresses = 256;     // the most recent presses kept in presses(), across races
    std::uint32_t seed = 5489;    // Human: seeds its reactions (the engine's own default seed)
    HumanTiming human;            // Human: when it notices, reacts, slips and corrects

    enum class Control { Start, ModeButton, Suggested, Retry, Continue };
    struct Press {
        Control control = Control::Start;
        Mode mode = Mode::Normal; // the button's mode (mode buttons only)
        int section = -1;         // the section it was pressed for (mode buttons only)
        double gameTime = 0;
        PressRoute route = PressRoute::None;
    };
    // Its latest presses (at most keptPresses of them, so that a run of many races stays flat in
    // memory), oldest first.
    const std::vector<Press>& presses() const { return presses_; }

    // Human: the sections noticed in the current race, in order, with the reaction drawn for each.
    struct Notice {
        int section = -1;
        double gameTime = 0; // when the section was noticed
        HumanReaction reaction;
    };
    const std::vector<Notice>& notices() const { return notices_; }

    void onLateFrame() override;

  private:
    // One section of the active course, in world z along the track.
    struct Section {
        content::SectionSpan span;
        bool wrongPressed = false;
        // Human: what it does about this section once noticed.
        std::optional<size_t> notice; // index into notices_
        bool slipDone = false;        // the wrong press is made, or there was none to make
        double slipAt = -1;           // game time of the wrong press, -1 for none
    };

    void beginRace(GameHandler& handler);
    void collectSections();
    bool pressControl(Control control, engine::Button* button, Mode mode = Mode::Normal, int section = -1);
    void drive(GameHandler& handler);
    void driveHuman(const PlayerController& player);
    bool slip(Section& section, const PlayerController& player, const Notice& notice);
    void pressAtTutorial();
    void restart(GameHandler& handler, bool won);

    engine::Ref<GameHandler> handler_;
    std::vector<Section> sections_;
    bool sectionsCollected_ = false;
    double resultAt_ = -1; // game time at which the result was seen
    Control lastControl_ = Control::Start;
    double lastPressRealTime_ = -1e9;
    std::vector<Press> presses_;
    std::optional<HumanReactions> person_; // made from `seed` at the first noticed section
    std::vector<Notice> notices_;
};

} // namespace modedash
