#pragma once
// The playable level scene: every level's course (only the current one shown), the five racers,
// the chase camera with its shake, the sun, the whole HUD, the sound desk and the analytics,
// with every reference between the game's components set.
//
//   auto registered = content::registerLevelScene(engine, {.assetsFolder = content::assetsDirectory()});
//   if (!registered) { std::cerr << registered.error << '\n'; return 1; }
//   engine.loadScene(content::kLevelSceneIndex);
//
// The data files (levels.json, tuning.json and the controller files of animation/) are read
// once, here, and the program's sound bank is taken (its clips are synthesized, or read from the
// cache folder, when first sounded); a missing or bad data file registers nothing and gives an
// error naming the file and the field. The courses are laid out then too. Each load of the
// scene (also a Restart) then builds every object and component anew from that data and the
// key-value store, with new materials; the meshes and textures that never change are shared.
//
// Racers ride the skateboard ramps, wade down into the water basins and climb the walls; the
// barbed wire hangs above a crawler's back and is not solid. Hurdles are on a layer the racers'
// bodies do not touch, as they clear them by animation.

#include "content/level/level_data.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace content {

inline constexpr int kLevelSceneIndex = 0;
inline constexpr const char* kLevelSceneName = "Level";

// Physics layers of the level scene.
inline constexpr int kRacerLayer = 8; // the racers' bodies, and their models' bones while animated

// Names of the objects the level scene adds.
namespace scene_names {
inline constexpr const char* kCourses = "Courses";
inline constexpr const char* kCamera = "Main Camera";
inline constexpr const char* kSun = "Sun";
inline constexpr const char* kGame = "GameHandler";
inline constexpr const char* kLevelPanel = "LevelHandler";
inline constexpr const char* kAudio = "AudioManager";
inline constexpr const char* kAnalytics = "EventAnalytics";
inline constexpr const char* kAttribution = "AttributionAnalytics";
inline constexpr const char* kGarbage = "GarbageCollector";
inline constexpr const char* kCameraAim = "Camera Aim"; // child of the player's runner
inline constexpr const char* kRaceClock = "RaceClock";
inline constexpr const char* kDeveloperOverlay = "DeveloperOverlay";
} // namespace scene_names

// The chase camera's settings in the level scene. It looks at a point `aimHeight` above the
// player's runner's feet from `distance` behind it and `height` above that point (less the half
// unit the camera sinks at its standing speed): the runner, about a fifth of the picture tall,
// stands in the lower third, and the camera sits higher than a wall the runner has just climbed,
// so it sees over the wall rather than coming in on the runner. `pivotHeight` lifts the line the
// camera keeps clear of geometry to the wall's top.
struct ChaseCameraSettings {
    float aimHeight = 2.4f;
    float distance = 9;
    float height = 2.9f;
    float heightDamping = 6;
    float rotationDamping = 3;
    float pivotHeight = 2.0f;
    float fieldOfView = 50;
};
inline constexpr ChaseCameraSettings kChaseCamera;

// The next load of the level scene plays this 0-based level (once), whatever the store or the
// command line says: the developer overlay's level buttons. An index outside the table is ignored.
void requestLevelJump(int level);

struct SceneOptions {
    std::string assetsFolder;           // holds levels.json, tuning.json and animation/
    std::optional<int> fixedLevel;      // play this 0-based level (useSavedPrefs off); else the stored one
    std::uint32_t soundSeed = 20261222; // the synthesized sounds
};

struct RegisteredScene {
    int buildIndex = kLevelSceneIndex;
    int levelCount = 0; // levels in the table
};

struct SceneRegistration {
    std::optional<RegisteredScene> value;
    std::string error;
    // The error is that the fixed level is not in the table: a wrong request, not a bad file.
    bool noSuchLevel = false;
    explicit operator bool() const { return value.has_value(); }
};

// Registers the level scene under build index 0, name "Level". A data file that cannot be read,
// or a fixed level outside the table, gives the error and registers nothing.
SceneRegistration registerLevelScene(engine::Engine& engine, const SceneOptions& options);

} // namespace content
