/*
 * Builds a whole level in code and gives tests access to its parts. The constructor sets up the
 * preference store and the recording event service and registers build() as scene 0, so loading
 * the scene runs build() with the setup given to the constructor. build() creates the camera
 * first, because each runner looks it up for the shake, and keeps button, level and model lists in
 * mode or level order, because the accessors and the game code index them. The accessors search
 * again on every call instead of keeping pointers, so they follow the scene that is currently
 * loaded.
 */
#include "tests/game/level/race_scene.h"

#include "engine/anim/controller_data.h"
#include "engine/audio/audio_clip.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/services/camera_shake.h"
#include "engine/services/platform_services.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/analytics/event_analytics.h"
#include "game/audio/audio_manager.h"
#include "game/level/finish_line.h"
#include "game/rig/propertise.h"

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// A controller that declares the given parameters and idles in one empty state.
std::shared_ptr<const engine::ControllerData> controllerWith(std::vector<std::string> bools,
                                                             std::vector<std::string> floats = {},
                                                             std::vector<std::string> triggers = {}) {
    auto data = std::make_shared<engine::ControllerData>();
    data->source = "test";
    for (auto& name : bools) {
        // The vectors are taken by value and walked by non-const reference so that the names can
        // be moved out of them.
        data->parameters.push_back({std::move(name), engine::AnimationParameterType::Bool, 0});
    }
    for (auto& name : floats) {
        data->parameters.push_back({std::move(name), engine::AnimationParameterType::Float, 0});
    }
    for (auto& name : triggers) {
        data->parameters.push_back({std::move(name), engine::AnimationParameterType::Trigger, 0});
    }
    engine::AnimationClip idle;
    idle.name = "Idle";
    idle.loop = true;
    data->clips.push_back(idle);
    engine::AnimationState state;
    state.name = "Idle";
    state.motions.push_back({0, 0});
    data->states.push_back(state);
    // Runs last, once parameters, clip and state are all in place; afterwards the data is handed
    // out as const and shared.
    engine::finishControllerData(*data);
    return data;
}

std::shared_ptr<const engine::AudioClip> clip(const std::string& name) {
    // A thousand zero samples give the clip a length, so it can be observed as playing while
    // staying silent.
    return engine::AudioClip::create(name, std::vector<float>(1000, 0.0f), 1000, 1);
}

} // namespace

RaceScene::RaceScene(RaceSetup setup, bool load) : setup_(std::move(setup)) {
    // This is done here and not in build(), so that what the game or a test stores survives a
    // reload of the scene.
    engine::setPrefs(nullptr); // a fresh, empty store for every scene
    auto recording = std::make_unique<testsupport::RecordingAppEvents>(
        testsupport::RecordingAppEvents::Completion::AlreadyInitialised);
    // The plain pointer is taken before ownership moves to the platform services below. It stays
    // valid only as long as they keep this object.
    events = recording.get();
    engine.system<engine::PlatformServices>().setAppEvents(std::move(recording));
    // The callback captures this, so the RaceScene must stay at the same address for as long as
    // its engine can load the scene.
    engine.registerScene(0, "Level", [this](engine::Engine& e) { build(e); });
    // The parameter hides the method of the same name, hence this-> in the call. Passing false
    // lets a test fill the store before calling load() itself.
    if (load) {
        this->load();
    }
}

void RaceScene::run(float seconds) {
    // Rounds to the nearest frame, since a float quotient slightly under a whole number would lose
    // a frame if it were cut off. 0.1 s gives 6 frames, and less than half a frame gives none.
    const int count = static_cast<int>(std::lround(seconds / kFrame));
    engine.runFrames(count, kFrame);
}

engine::SceneObject& RaceScene::racer(engine::Engine& e, const std::string& name, SelectPlayer type, int id,
                                      float z) {
    // Built on the first call and shared by all models of all runners and scenes. It is const, so
    // what differs between models has to live in their own AnimationController.
    static const auto modelData = controllerWith(
        {"IsSketing", "IsDancing", "IsCrying", "IsOnStair", "IsSwimming", "IsNotSwimming", "StartClimbing",
         "IsCrawling", "Mirror"},
        {"IsRunning", "IsCanSwim"},
        {"StartSkating", "StopSkating", "StartSwimming", "IsClimbing", "StartCrawling", "StartHurdle"});
    engine::SceneObject& object = e.createObject(name);
    // Runners stand two units apart by id: the player with id 0 at x = 0, "AI 0" with id 1 at x =
    // 2. With a capsule radius of 0.4 they start without touching.
    object.transform().setPosition({2.0f * static_cast<float>(id), 0, z});
    auto& tuning = object.addComponent<Propertise>();
    // The position in the table is the mode number, so the third speed, 28 by default, belongs to
    // mode 2.
    for (size_t m = 0; m < setup_.speeds.size(); ++m) {
        tuning.ClassValues.push_back({"mode " + std::to_string(m), setup_.speeds[m], {}, {}, {}});
    }
    // The scene has no ground, so gravity would make the runners fall. Locking rotation about X
    // and Z keeps the capsule from tipping over, while it can still turn about Y.
    object.addComponent<engine::RigidBody>(engine::RigidBodySettings{
        .mass = 70, .useGravity = false, .lockRotationX = true, .lockRotationZ = true, .canSleep = false});
    // A centre at 0.9 with a height of 1.8 puts the bottom of the capsule at the object's origin,
    // which is where the feet belong.
    object.addComponent<engine::Collider>(engine::ColliderSettings{
        .shape = engine::ColliderShape::Capsule, .center = {0, 0.9f, 0}, .radius = 0.4f, .height = 1.8f});
    auto& racer = object.addComponent<PlayerController>();
    racer.PlayerType = type;
    racer.ID = id;
    racer.Values = tuning;
    // Characters and Animators are filled in step, so one mode number finds both the model and its
    // controller.
    for (int m = 0; m < 6; ++m) {
        engine::SceneObject& model = e.createObject("Model " + std::to_string(m), &object);
        auto& controller = model.addComponent<engine::AnimationController>();
        controller.setController(modelData);
        racer.Characters.emplace_back(model);
        racer.Animators.emplace_back(controller);
    }
    engine::SceneObject& overhead = e.createObject("Overhead", &object);
    overhead.transform().setLocalPosition({0, 3, 0});
    racer.m_Canvas = overhead.addComponent<engine::Canvas>();
    engine::SceneObject& burst = e.createObject("Burst", &object);
    auto& particle = burst.addComponent<engine::ParticleSystem>();
    // Without this the burst could start by itself, and a test could not tell it from one the game
    // asked for.
    particle.main.playOnAwake = false;
    racer.CharacterParticle = particle;
    // Works because build() creates the camera before any runner; with no camera the shake
    // reference is simply left unset.
    if (engine::SceneObject* camera = e.findObject("Main Camera")) {
        racer._ViewShaker = camera->getComponent<engine::CameraShake>();
    }
    return object;
}

void RaceScene::build(engine::Engine& e) {
    static const auto buttonData = controllerWith({"IsSelected", "IsSuggested"});

    engine::SceneObject& camera = e.createObject("Main Camera");
    camera.transform().setPosition({0, 5, -10});
    camera.addComponent<engine::Camera>();
    camera.addComponent<engine::CameraShake>();

    engine::SceneObject& audioObject = e.createObject("Audio");
    auto& audio = audioObject.addComponent<AudioManager>();
    // Every name in levelSounds() gets a record, which also lets playingSounds() cover the full
    // set.
    for (const std::string& name : levelSounds()) {
        audio.sounds.push_back(Sound{name, clip(name), 1, 1, false, {}});
    }
    audio.themes = {clip("Theme A"), clip("Theme B"), clip("Theme C")};
    for (int i = 0; i < 2; ++i) {
        audio.soundButtons[static_cast<size_t>(i)] = e.createObject("Sound button", &audioObject);
        audio.vibrationButtons[static_cast<size_t>(i)] = e.createObject("Vibration button", &audioObject);
    }

    e.createObject("Analytics").addComponent<EventAnalytics>();

    engine::SceneObject& panelObject = e.createObject("Panel");
    auto& panel = panelObject.addComponent<LevelHandler>();
    // The level number goes into a different channel of each colour, so the first ten levels
    // differ from one another and render and fog colours can be told apart.
    for (int level = 0; level < setup_.courses; ++level) {
        panel.Level.push_back(Levels{"Level " + std::to_string(level + 1), setup_.offered, setup_.defaultMode,
                                     engine::Color{0.1f * static_cast<float>(level), 0.5f, 0.5f, 1},
                                     engine::Color{0.5f, 0.1f * static_cast<float>(level), 0.5f, 1}});
    }
    // Counting starts at 1 because mode 0 has no button. Button m lands at index m - 1 of
    // HandleButton, and button() relies on that.
    for (int m = 1; m <= 5; ++m) {
        engine::SceneObject& buttonObject = e.createObject("Button " + std::to_string(m), &panelObject);
        auto& button = buttonObject.addComponent<engine::Button>();
        buttonObject.addComponent<engine::AnimationController>().setController(buttonData);
        // Must stay the first child of the button, since pointer() fetches it by index 0.
        e.createObject("Pointer", &buttonObject).setActive(false);
        buttonObject.setActive(false); // ActiveButton only shows
        panel.HandleButton.emplace_back(button);
    }
    engine::SceneObject& caption = e.createObject("TutorialText", &panelObject);
    caption.setActive(false);
    panel.TutorialText = caption;
    panel.MainCamera = camera.getComponent<engine::Camera>();
    panel.FogImages = e.createObject("Fog", &panelObject).addComponent<engine::Image>();

    engine::SceneObject& handlerObject = e.createObject("Handler");
    auto& handler = handlerObject.addComponent<GameHandler>();
    handler.useSavedPrefs = setup_.useSavedPrefs;
    handler.LevelCount = setup_.sceneLevelCount;
    // As many courses are made as the panel has levels, so one level index is valid in both lists.
    for (int level = 0; level < setup_.courses; ++level) {
        handler.Levels.emplace_back(e.createObject("Course " + std::to_string(level)));
    }
    // The return type is spelled out because a deduced one would drop the reference and ask for a
    // copy of the object.
    const auto panelNamed = [&](const char* name, bool shown) -> engine::SceneObject& {
        engine::SceneObject& object = e.createObject(name, &handlerObject);
        object.setActive(shown);
        return object;
    };
    handler.MainPanel = panelNamed("MainPanel", true);
    handler.ControlPanel = panelNamed("ControlPanel", false);
    // Kept in a local variable because the state text and the overlay are created below as its
    // children.
    engine::SceneObject& statePanel = panelNamed("StatePanel", false);
    handler.StatePanel = statePanel;
    handler.ConfettiFire = panelNamed("ConfettiFire", false);
    handler.StateText = e.createObject("StateText", &statePanel).addComponent<engine::Label>();
    handler.OverlayColor = e.createObject("Overlay", &statePanel).addComponent<engine::Image>();
    handler.WinColor = engine::Color{0, 1, 0, 0.5f};
    handler.LoseColor = engine::Color{1, 0, 0, 0.5f};
    handler.LevelSlider = e.createObject("LevelSlider", &handlerObject).addComponent<engine::Slider>();
    handler.LevelCountText = e.createObject("LevelCountText", &handlerObject).addComponent<engine::Label>();
    handler.NextLevelCountText =
        e.createObject("NextLevelCountText", &handlerObject).addComponent<engine::Label>();
    handler.goldText = e.createObject("GoldText", &handlerObject).addComponent<engine::Label>();

    engine::SceneObject& playerObject = racer(e, "Player", SelectPlayer::Player, 0, 0);
    handler.Player = playerObject.getComponent<PlayerController>();
    for (int i = 0; i < setup_.computerRunners; ++i) {
        // Ids start at 1 because 0 is the player's, so ai(0) returns the runner whose ID is 1.
        racer(e, "AI " + std::to_string(i), SelectPlayer::AI, i + 1, 0);
    }

    engine::SceneObject& finish = e.createObject("Finish");
    finish.transform().setPosition({0, 0, setup_.finishZ});
    // Being a trigger, the volume reports runners without blocking them.
    finish.addComponent<engine::Collider>(
        engine::ColliderSettings{.shape = engine::ColliderShape::Box, .size = {20, 4, 1}, .isTrigger = true});
    finish.addComponent<FinishLine>();
}

GameHandler& RaceScene::handler() {
    // Like the other lookups, this needs a loaded scene: after construction with load set to
    // false, call load() first.
    return *engine.first<GameHandler>();
}
LevelHandler& RaceScene::panel() {
    return *engine.first<LevelHandler>();
}
PlayerController& RaceScene::player() {
    return *object("Player").getComponent<PlayerController>();
}
PlayerController& RaceScene::ai(int index) {
    return *object("AI " + std::to_string(index)).getComponent<PlayerController>();
}

engine::SceneObject& RaceScene::object(const std::string& name) {
    engine::SceneObject* found = engine.findObject(name);
    if (found == nullptr) {
        // Inactive objects are not found by name; look below the known roots.
        for (engine::SceneObject* root : engine.roots()) {
            // The root is compared first because findChild is only asked for objects beneath it.
            if (root->name() == name) {
                return *root;
            }
            // The first match wins. Names such as "Pointer" or "Burst" occur once per button or
            // runner, so they have to be reached through their owner instead.
            if (engine::SceneObject* child = root->findChild(name)) {
                return *child;
            }
        }
        // Throwing with the name makes a mistyped name fail clearly, where a null result would
        // have to be checked by every caller.
        throw std::runtime_error("no object named " + name);
    }
    return *found;
}

engine::Button& RaceScene::button(Mode mode) {
    // Skateboard, mode 1, gives index 0. Mode 0 would wrap to a huge unsigned index, which at()
    // rejects with an exception.
    return *panel().HandleButton.at(static_cast<size_t>(static_cast<int>(mode) - 1)).tryGet();
}
engine::AnimationController& RaceScene::buttonController(Mode mode) {
    return *button(mode).getComponent<engine::AnimationController>();
}
engine::SceneObject& RaceScene::pointer(Mode mode) {
    return button(mode).sceneObject().child(0);
}
engine::SceneObject& RaceScene::course(int index) {
    return object("Course " + std::to_string(index));
}
engine::CameraShake& RaceScene::shake() {
    return *object("Main Camera").getComponent<engine::CameraShake>();
}

bool RaceScene::playing(const std::string& sound) {
    for (const Sound& record : AudioManager::Instance()->sounds) {
        if (record.name == sound) {
            // A record that has no source yet counts as not playing. The first record with the
            // name decides, and the search ends there.
            return record.source && record.source->isPlaying();
        }
    }
    return false;
}

bool RaceScene::paused(const std::string& sound) {
    for (const Sound& record : AudioManager::Instance()->sounds) {
        if (record.name == sound) {
            return record.source && record.source->isPaused();
        }
    }
    // A name that is not in the manager gives false, the same answer as for a sound that is not
    // paused.
    return false;
}

std::vector<std::string> RaceScene::playingSounds() {
    std::vector<std::string> names;
    // The result follows the order of levelSounds(), not the order in which sounds began, so a
    // test can compare it with a fixed list.
    for (const std::string& name : levelSounds()) {
        if (playing(name)) {
            names.push_back(name);
        }
    }
    return names;
}

std::vector<std::pair<std::string, int>> RaceScene::levelEvents() const {
    return events->levelEvents();
}

const std::vector<engine::HapticKind>& RaceScene::haptics() {
    // Asks for the desktop implementation, which keeps a record of what was played; the result is
    // a reference to that record and not a copy.
    return engine.system<engine::PlatformServices>().hapticsAs<engine::DesktopHaptics>()->played();
}
