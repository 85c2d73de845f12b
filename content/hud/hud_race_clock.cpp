// The race clock: minutes and seconds since the start tap, under the level progress. It is a
// layer of its own rather than part of the in-race panel, so it stays on screen after the finish
// and shows the time the race took. Its backing and label are switched off until the race starts.

#include "content/hud/hud_elements.h"
#include "content/hud/hud_pictures.h"
#include "content/hud/hud_sections.h"
#include "engine/core/engine.h"
#include "utilities/timer.h"

namespace content::hud {

void buildRaceClock(engine::SceneObject& canvas, HudParts& parts) {
    engine::SceneObject& clock = element(canvas, "RaceClock", {{0.5f, 1}, {0.5f, 1}, {0, -190}, {300, 84}});
    engine::Image& backing = addImage(clock, hudPictures().counterBar, palette::kShade);
    engine::Label& time =
        addText(clock, "Time", ORLAMO::Timer::Format(0), 56, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 2}, {280, 72}});
    time.setAlignment(engine::Label::HorizontalAlignment::Center, engine::Label::VerticalAlignment::Middle);
    parts.raceClock = time.sceneObject().addComponent<ORLAMO::Timer>();
    // Hidden by its graphics, not by its object: the timer must stay active to be found.
    backing.setEnabled(false);
    time.setEnabled(false);
    parts.raceClockBacking = backing;
}

} // namespace content::hud
