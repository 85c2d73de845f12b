/*
 * Plays the level scene frame by frame under an autopilot and notes what happens in each race. The
 * constructor loads the scene, then adds one object that outlives scene reloads, so the autopilot
 * and reporter carry on from race to race. Each call to frame advances the engine and then probes
 * the current handler, so the notes describe the state after that frame's update.
 */
#include "tests/app/autopilot/level_scene_run.h"

#include "app/autopilot/race_result.h"
#include "content/course/course_parts.h"
#include "content/scene/level_scene.h"
#include "engine/services/platform_services.h"
#include "engine/store/key_value_store.h"
#include "game/level/game_handler.h"
#include "game/racer/player_controller.h"

#include <algorithm>
#include <stdexcept>

LevelSceneRun::LevelSceneRun(modedash::AutopilotMode mode, float lookAhead, std::optional<int> level) {
    engine::setPrefs(nullptr);
    auto recorded = std::make_unique<testsupport::RecordingAppEvents>(
        testsupport::RecordingAppEvents::Completion::NextUpdate);
    // Taken before the move below, which gives up ownership and leaves recorded null.
    events = recorded.get();
    engine.system<engine::PlatformServices>().setAppEvents(std::move(recorded));
    content::SceneOptions options;
    options.assetsFolder = content::assetsDirectory();
    options.fixedLevel = level;
    auto registered = content::registerLevelScene(engine, options);
    if (!registered) {
        throw std::runtime_error(registered.error);
    }
    engine.loadScene(registered.value->buildIndex);

    engine::SceneObject& object = engine.createObject("Autopilot");
    pilot = &object.addComponent<modedash::Autopilot>();
    pilot->mode = mode;
    pilot->lookAhead = lookAhead;
    reporter = &object.addComponent<modedash::RaceReporter>();
    reporter->setOutput(out);
    engine.keepAcrossLoads(object);
}

void LevelSceneRun::frame() {
    engine.frame(kFrame);
    probe();
}

// The count is the reporter's running total, not the races since this call: asking for 2 after an
// earlier 1 waits for one more.
bool LevelSceneRun::untilReported(int races, double maxGameSeconds) {
    while (reporter->reportedRaces() < races && engine.time().gameTime < maxGameSeconds) {
        frame();
    }
    return reporter->reportedRaces() >= races;
}

std::vector<std::string> LevelSceneRun::lines() const {
    std::vector<std::string> found;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        found.push_back(line);
    }
    return found;
}

void LevelSceneRun::probe() {
    GameHandler* handler = GameHandler::Instance();
    if (handler == nullptr || handler->Player.tryGet() == nullptr) {
        return;
    }
    // A different handler means the scene was loaded anew, so a new race begins; race_ starts at
    // -1, which makes the first race 0.
    if (handler != probedHandler_) {
        probedHandler_ = handler;
        ++race_;
        entered_.clear();
    }
    // The size equals race_ only until this race's time is stored: in race 0 it goes from 0 to 1,
    // so later frames add nothing.
    if (modedash::raceResult(*handler) != modedash::RaceResult::None &&
        static_cast<int>(resultTimes_.size()) == race_) {
        resultTimes_.push_back(engine.time().gameTime);
    }
    const PlayerController& player = *handler->Player.tryGet();
    const float z = player.transform().position().z;
    for (const content::VolumeSlot* slot : engine.each<content::VolumeSlot>()) {
        if (slot->role != content::VolumeRole::Starting || slot->section < 0 ||
            std::find(entered_.begin(), entered_.end(), slot->section) != entered_.end()) {
            continue;
        }
        // The volume's edge on the low z side: a world centre at 20 with a size of 10 gives 15.
        const float startZ = slot->transform().transformPoint(slot->center).z - slot->size.z * 0.5f;
        if (z >= startZ) {
            entered_.push_back(slot->section);
            entries_.push_back({race_, slot->section, slot->kind, player.CurrentMode});
        }
    }
}
