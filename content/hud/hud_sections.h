#pragma once
// The HUD's screens, each built under the canvas by its own function (see hud_layout.h).

#include "content/hud/hud_layout.h"

#include <string>

namespace content::hud {

void buildStartScreen(engine::SceneObject& canvas, HudParts& parts);
void buildRacePanel(engine::SceneObject& canvas, HudParts& parts, const std::string& modeButtonController);
void buildOutcome(engine::SceneObject& canvas, HudParts& parts);
void buildRaceClock(engine::SceneObject& canvas, HudParts& parts);
// The hidden control goes under the other controls; the panels over all but the results screen.
void buildDeveloperControl(engine::SceneObject& canvas, HudParts& parts);
void buildDeveloperPanels(engine::SceneObject& canvas, HudParts& parts);

} // namespace content::hud
