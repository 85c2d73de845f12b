#pragma once
// The level scene's results screen: the controller (LevelComplete) wired to the HUD's results
// panel, with the three rewards' models and their view presets, and the coin animator that flies
// a win's coins from the panel to its coin counter.
//
//   LevelComplete& results = content::buildResultsScreenController(engine, hud);
//
// The reward models are templates of the folder "Rewards" (a skateboard, a stretch of barbed
// wire, a hurdle), made once per engine and shown only through the model views.

#include "content/hud/hud_layout.h"
#include "game/results/model_view_preset.h"

#include <vector>

class LevelComplete;
namespace engine {
class Engine;
}

namespace content {

inline constexpr const char* kRewardFolder = "Rewards";
inline constexpr int kResultsCoinAddPerStar = 10; // a three-star win brings 60 coins

// One preset per reward, in unlock order; makes the models on first use.
std::vector<ModelViewPreset> rewardPresets(engine::Engine& engine);

LevelComplete& buildResultsScreenController(engine::Engine& engine, const HudParts& hud);

} // namespace content
