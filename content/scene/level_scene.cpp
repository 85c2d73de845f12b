/*
 * Builds the playable level in two stages. Registration reads and checks the data once, lays out
 * the courses and gives the engine a builder that holds the result in a shared block. Each load of
 * the scene runs that builder, which only reads the block. It picks the level before it makes the
 * racers, because their start line, their tuning and the level flow depend on it, and it links the
 * HUD to the finished parts at the end. The one value passed from outside to a later load is the
 * requested jump, which the load that reads it also clears.
 */
#include "content/scene/level_scene.h"

#include "content/characters/runner_model.h"
#include "content/course/course_builder.h"
#include "content/course/course_layout.h"
#include "content/hud/hud_layout.h"
#include "content/hud/mode_buttons.h"
#include "content/scene/confetti_templates.h"
#include "content/scene/developer_overlay.h"
#include "content/scene/race_clock.h"
#include "content/scene/scene_racers.h"
#include "content/scene/scene_results.h"
#include "content/scene/scene_volumes.h"
#include "content/sounds/sound_bank.h"
#include "engine/anim/animation_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/services/camera_shake.h"
#include "engine/store/key_value_store.h"
#include "game/analytics/attribution_analytics.h"
#include "game/analytics/event_analytics.h"
#include "game/audio/audio_manager.h"
#include "game/camera/camera_follow.h"
#include "game/level/game_handler.h"
#include "game/level/level_handler.h"
#include "game/level/stored_progress.h"
#include "game/obstacles/vision_cones.h"
#include "game/racer/player_controller.h"
#include "game/results/level_complete.h"
#include "game/rig/active_rd.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace content {
namespace {

// Everything read or made once at registration and shared by every load of the scene.
struct SceneData {
    // Runs parallel to layouts: layouts[i] is laid out from levels[i], and one level number
    // indexes both without a bounds check, so the two must keep the same length and order.
    std::vector<LevelData> levels;
    std::vector<CourseLayout> layouts;
    Tuning tuning;
    std::shared_ptr<const SoundBank> sounds; // the program's bank: made once, its clips on first use
    // A fixedLevel in here has passed the range check at registration, so levelToPlay returns it
    // as it is.
    SceneOptions options;
};

std::string animationFolder(const std::string& assetsFolder) {
    return (std::filesystem::path(assetsFolder) / "animation").string();
}

// The check at registration and the HUD of each load both take the path from here, so the file
// that was checked is the one the buttons use.
std::string modeButtonControllerPath(const std::string& assetsFolder) {
    return (std::filesystem::path(animationFolder(assetsFolder)) / "mode_button.json").string();
}

std::string inFolder(const std::string& folder, const char* file) {
    return (std::filesystem::path(folder) / file).string();
}

// A function-local static, so a request outlives the scene that made it. It is returned by
// reference because requestLevelJump writes the slot and levelToPlay empties it.
std::optional<int>& pendingJump() {
    static std::optional<int> level;
    return level;
}

// The level this load plays: a requested jump, else the fixed one of the command line, else the
// stored one. It is chosen here only; the racers start on its line and the level flow
// controller is told it.
int levelToPlay(const SceneData& data) {
    // The exchange empties the slot before the range test, so a request counts for one load even
    // when it is refused. With 10 levels, a jump to 9 plays the last one, while a jump to 10 or -1
    // is dropped and the choice falls to the fixed or the stored level. A reload after a jump also
    // goes back to those.
    if (std::optional<int> jump = std::exchange(pendingJump(), std::nullopt);
        jump && *jump >= 0 && *jump < static_cast<int>(data.levels.size())) {
        return *jump;
    }
    if (data.options.fixedLevel) {
        return *data.options.fixedLevel;
    }
    // The caller indexes the level table with this result directly, so it has to lie from 0 to one
    // below the count passed here.
    return readStoredProgress(engine::prefs(), static_cast<int>(data.levels.size())).LevelCount;
}

engine::SceneObject& buildCamera(engine::Engine& engine) {
    engine::SceneObject& object = engine.createObject(scene_names::kCamera);
    object.transform().setPosition({0, 6, -22});
    object.transform().setEulerAngles({12, 0, 0});
    auto& camera = object.addComponent<engine::Camera>();
    camera.fieldOfView = kChaseCamera.fieldOfView;
    camera.farPlane = 1500;
    return object;
}

// The chase camera looks at a point above the runner's head rather than at its feet, so the
// runner stands in the lower third of the picture, with the course ahead filling the rest. The
// aim is a child of the runner: it climbs, swims and falls with it.
engine::SceneObject& buildCameraAim(engine::Engine& engine, PlayerController& player) {
    engine::SceneObject& aim = engine.createObject(scene_names::kCameraAim, &player.sceneObject());
    // A local offset from the parent: with an upright, unscaled runner whose feet are at height 3,
    // the aim is at 5.4.
    aim.transform().setLocalPosition({0, kChaseCamera.aimHeight, 0});
    return aim;
}

void applyChaseCameraSettings(CameraFollow& follow) {
    follow.distance = kChaseCamera.distance;
    follow.height = kChaseCamera.height;
    follow.heightDamping = kChaseCamera.heightDamping;
    follow.rotationDamping = kChaseCamera.rotationDamping;
    follow.pivotHeight = kChaseCamera.pivotHeight;
}

void buildSun(engine::Engine& engine) {
    engine::SceneObject& object = engine.createObject(scene_names::kSun);
    object.transform().setEulerAngles({50, -30, 0});
    auto& sun = object.addComponent<engine::Light>();
    sun.color = engine::Color::hex(0xFFF4E0);
    sun.intensity = 1.1f;
    // Ambient light belongs to the engine's render settings, not to the sun's object, so each load
    // writes it again.
    auto& render = engine.system<engine::RenderSettings>();
    render.ambientColor = engine::Color::hex(0x9DB4D8);
    render.ambientIntensity = 0.9f;
}

AudioManager& buildAudio(engine::Engine& engine, const SoundBank& bank, const HudParts& hud) {
    auto& audio = engine.createObject(scene_names::kAudio).addComponent<AudioManager>();
    for (const SoundEntry& entry : bank.sounds) {
        // Sound is filled by position, so a change in the order of its fields must be made here
        // too.
        audio.sounds.push_back(Sound{entry.name, entry.clip, entry.volume, 1, entry.loop, {}});
    }
    audio.themes.assign(bank.themes.begin(), bank.themes.end());
    audio.soundButtons = hud.soundButtons;
    audio.vibrationButtons = hud.vibrationButtons;
    return audio;
}

LevelHandler& buildLevelPanel(engine::Engine& engine, const SceneData& data, const HudParts& hud,
                              engine::Camera& camera) {
    auto& panel = engine.createObject(scene_names::kLevelPanel).addComponent<LevelHandler>();
    // Tables go in by level order, so an index into panel.Level means the same level as an index
    // into the courses.
    for (const LevelData& level : data.levels) {
        panel.Level.push_back(level.table);
    }
    panel.HandleButton.assign(hud.HandleButton.begin(), hud.HandleButton.end());
    panel.TutorialText = hud.TutorialText;
    panel.MainCamera = camera;
    panel.FogImages = hud.FogImages;
    return panel;
}

GameHandler& buildLevelFlow(engine::Engine& engine, int level, const HudParts& hud,
                            std::vector<engine::Ref<engine::SceneObject>> courses) {
    engine::SceneObject& object = engine.createObject(scene_names::kGame);
    auto& handler = object.addComponent<GameHandler>();
    handler.useSavedPrefs = false; // the scene has chosen the level from the store already
    // Here LevelCount is the 0-based index of the level to play, not a number of levels; the
    // developer overlay's field of the same name is the size of the table.
    handler.LevelCount = level;
    handler.Levels = std::move(courses);
    handler.MainPanel = hud.MainPanel;
    handler.ControlPanel = hud.ControlPanel;
    handler.StatePanel = hud.StatePanel;
    handler.StateText = hud.StateText;
    handler.OverlayColor = hud.OverlayColor;
    handler.WinColor = engine::Color::hex(0x22C55E, 0.35f);
    handler.LoseColor = engine::Color::hex(0xFF3B3B, 0.45f);
    handler.ConfettiFire = hud.ConfettiFire;
    handler.LevelSlider = hud.LevelSlider;
    handler.LevelCountText = hud.LevelCountText;
    handler.NextLevelCountText = hud.NextLevelCountText;
    handler.goldText = hud.goldText;
    handler.GarbageCollector = engine.createObject(scene_names::kGarbage).transform();
    return handler;
}

void buildLevelScene(engine::Engine& engine, const SceneData& data) {
    // These settings act on the engine as a whole, so they are made on each load before the first
    // body exists.
    setSceneLayerCollisions(engine);
    engine.setNormalFixedStep(data.tuning.physics.fixedStep);
    engine.system<engine::PhysicsWorld>().setSolverIterations(data.tuning.physics.solverIterations);

    // The analytics first: a copy in a reloaded scene removes itself before anything reports.
    engine.createObject(scene_names::kAnalytics).addComponent<EventAnalytics>();
    engine.createObject(scene_names::kAttribution).addComponent<AttributionAnalytics>();

    engine::SceneObject& coursesRoot = engine.createObject(scene_names::kCourses);
    const std::vector<engine::Ref<engine::SceneObject>> courses =
        buildCourses(engine, data.levels, data.layouts, &coursesRoot);
    for (const engine::Ref<engine::SceneObject>& course : courses) {
        // Volumes are fitted on each level's course, not just on the one about to be played.
        fitCourseVolumes(*course);
    }

    engine::SceneObject& cameraObject = buildCamera(engine);
    buildSun(engine);

    // Called once per load, since the call uses up a pending jump and a second one could answer
    // with a different level. The start line, the racers' tuning and the level flow all take this
    // one value.
    const int level = levelToPlay(data);
    const CourseLayout& played = data.layouts[static_cast<size_t>(level)];
    const std::string animation = animationFolder(data.options.assetsFolder);
    std::vector<PlayerController*> racers;
    racers.reserve(kRacerCount);
    for (int id = 0; id < kRacerCount; ++id) {
        // The id picks the start position, the tuning and the look, so a layout needs at least
        // kRacerCount start positions. Start positions are read without a bounds check.
        racers.push_back(&buildRacer(
            engine, id, played.startPositions[static_cast<size_t>(id)],
            racerTuning(data.tuning.modes, data.levels[static_cast<size_t>(level)], id), animation));
    }
    // The first racer has ID 0, the one buildRacer marks as the player; the others are computer
    // runners.
    PlayerController& player = *racers.front();
    // The computer runners look ahead for the other runners; the course's geometry blocks the
    // view. Nothing in the race reads what they see: the developer overlay draws it.
    for (size_t i = 1; i < racers.size(); ++i) {
        auto& cone = racers[i]->sceneObject().addComponent<FieldOfView>();
        cone.viewRadius = 30;
        cone.viewAngle = 150;
        cone.targetMask = engine::layerBit(kRacerLayer);
        // Racers are the targets, so their layer is kept out of what blocks the view, as are
        // ragdoll limbs. Hurdles stay in this mask, unlike in the camera's mask below.
        cone.obstacleMask =
            engine::kAllLayers & ~(engine::layerBit(kRacerLayer) | engine::layerBit(ActiveRD::kRagdollLayer));
    }

    // The shake comes after the follow so that it shakes the placement the follow made.
    auto& follow = cameraObject.addComponent<CameraFollow>();
    follow.Target = buildCameraAim(engine, player).transform();
    applyChaseCameraSettings(follow);
    follow.Player = player;
    // The camera keeps out of the course's geometry, but not out of the runners, their thrown
    // limbs or the hurdles.
    follow.obstacleLayers =
        engine::kAllLayers & ~(engine::layerBit(kRacerLayer) | engine::layerBit(ActiveRD::kRagdollLayer) |
                               engine::layerBit(kHurdleLayer));
    auto& shake = cameraObject.addComponent<engine::CameraShake>();
    player._ViewShaker = shake;
    // Each racer gets the follow, but the shake goes to the player's runner alone.
    for (PlayerController* racer : racers) {
        racer->CameraHandle = follow;
    }

    HudSettings hudSettings;
    hudSettings.modeButtonController = modeButtonControllerPath(data.options.assetsFolder);
    // The HUD has to exist before the audio, the level panel, the level flow and the results,
    // which take references to its parts.
    HudParts hud = buildHud(engine, hudSettings);

    AudioManager& audio = buildAudio(engine, *data.sounds, hud);
    // The dereference relies on buildCamera having added the Camera component.
    buildLevelPanel(engine, data, hud, *cameraObject.getComponent<engine::Camera>());
    GameHandler& handler = buildLevelFlow(engine, level, hud, courses);
    handler.Player = player;
    LevelComplete& results = buildResultsScreenController(engine, hud);
    auto& clock = engine.createObject(scene_names::kRaceClock).addComponent<RaceClock>();
    clock.Flow = handler;
    clock.Player = player;
    clock.Backing = hud.raceClockBacking;
    clock.Clock = hud.raceClock;
    auto& overlay = engine.createObject(scene_names::kDeveloperOverlay).addComponent<DeveloperOverlay>();
    overlay.Panel = hud.developerOverlay;
    overlay.Flow = handler;
    // Keeps the order of the racers, because the overlay expects the player's runner first.
    overlay.Racers.assign(racers.begin(), racers.end());
    overlay.LevelCount = static_cast<int>(data.levels.size());
    ensureConfettiTemplates(engine);

    // A missing HUD part is logged and the load goes on, whereas a bad data file already stops at
    // registration.
    for (const std::string& missing : hud.missingParts()) {
        engine::logError("Level scene: the HUD has no {}", missing);
    }
    // Comes after the four components it points to have been made.
    bindHud(hud, {.levelFlow = &handler, .player = &player, .audio = &audio, .results = &results});
    if (RacePlace* place = hud.place.tryGet()) {
        place->Player = player;
        // The list includes the player's runner as well as its rivals.
        for (PlayerController* racer : racers) {
            place->Racers.emplace_back(racer);
        }
    }
}

// Reads every controller file the scene plays, so that a missing or damaged one stops the start
// with its error rather than leaving models still or buttons that a tutorial can never release.
// The scene's loads then take them from the engine's cache.
std::optional<std::string> readControllers(engine::Engine& engine, const std::string& assetsFolder) {
    // The index is cast straight to Mode, so the runner models must follow the order of that enum
    // from 0.
    for (int m = 0; m < kRunnerModelCount; ++m) {
        const auto loaded = loadRunnerController(engine, static_cast<Mode>(m), animationFolder(assetsFolder));
        if (!loaded) {
            return loaded.error;
        }
    }
    const auto buttons =
        engine.system<engine::AnimationSystem>().load(modeButtonControllerPath(assetsFolder));
    if (!buttons) {
        return buttons.error;
    }
    // A controller that loads can still be unfit for the buttons. This second test reads the
    // loaded data, so it must stay behind the load check.
    if (std::string problem = modeButtonControllerProblem(*buttons.data); !problem.empty()) {
        return problem;
    }
    return std::nullopt;
}

} // namespace

// Only stores the number; the range test waits until levelToPlay runs. A second request before the
// next load replaces the first.
void requestLevelJump(int level) {
    pendingJump() = level;
}

// All checks come before registerScene, so each error return leaves the engine without this scene.
// The parsed values are moved out only after their own result has been tested.
SceneRegistration registerLevelScene(engine::Engine& engine, const SceneOptions& options) {
    auto levels = loadLevels(inFolder(options.assetsFolder, "levels.json"));
    if (!levels) {
        return {std::nullopt, levels.error};
    }
    auto tuning = loadTuning(inFolder(options.assetsFolder, "tuning.json"));
    if (!tuning) {
        return {std::nullopt, tuning.error};
    }
    auto data = std::make_shared<SceneData>();
    data->levels = std::move(*levels.value);
    data->tuning = std::move(*tuning.value);
    data->options = options;
    // An empty table has no index that levelToPlay could return, so it is refused before any level
    // number is looked at.
    if (data->levels.empty()) {
        return {std::nullopt, inFolder(options.assetsFolder, "levels.json") + ": levels: no level"};
    }
    const int count = static_cast<int>(data->levels.size());
    // The option counts from 0 and the message from 1: with 10 levels, a fixedLevel of 10 reports
    // that there is no level 11 and that the table has 10 levels, 1 to 10. The closing true sets
    // noSuchLevel, which tells a wrong request from a bad file.
    if (options.fixedLevel && (*options.fixedLevel < 0 || *options.fixedLevel >= count)) {
        return {std::nullopt,
                "there is no level " + std::to_string(*options.fixedLevel + 1) + ": the level table has " +
                    std::to_string(count) +
                    (count == 1 ? " level" : " levels, 1 to " + std::to_string(count)),
                true};
    }
    // Pushing in table order keeps layouts in step with levels. The error names the entry by its
    // 0-based place in the file, unlike the message above.
    for (size_t i = 0; i < data->levels.size(); ++i) {
        auto layout = layoutCourse(data->levels[i]);
        if (!layout) {
            return {std::nullopt, inFolder(options.assetsFolder, "levels.json") + ": levels[" +
                                      std::to_string(i) + "].course: " + layout.error};
        }
        data->layouts.push_back(std::move(*layout.value));
    }
    if (auto error = readControllers(engine, options.assetsFolder)) {
        return {std::nullopt, *error};
    }
    data->sounds = soundBank(options.soundSeed);

    // The lambda holds its own share of the data, which therefore outlives this function for as
    // long as the engine keeps the builder.
    engine.registerScene(kLevelSceneIndex, kLevelSceneName,
                         [data](engine::Engine& e) { buildLevelScene(e, *data); });
    return {RegisteredScene{kLevelSceneIndex, count}, {}};
}

} // namespace content
