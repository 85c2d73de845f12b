/*
 * Builds the level scene in an engine and lets tests play and inspect it. The constructor resets
 * the prefs and installs the event recorder before it registers and loads the scene, so both are
 * in place when the game's components start. Input goes through the scene's own event system, and
 * what the game reports comes back from the recorder. Components are searched for again at each
 * call, so the accessors also work after a restart has replaced the scene.
 */
#include "tests/content/scene/scene_fixture.h"

#include "engine/anim/animation_controller.h"
#include "engine/services/platform_services.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"

#include <stdexcept>
#include <variant>

std::string testAssets() {
    return MODEDASH_TEST_ASSETS;
}

LevelScene::LevelScene(std::optional<int> fixedLevel, std::string assets) {
    // The prefs belong to no engine and outlast a fixture, so they are reset before the scene can
    // read what an earlier test stored.
    engine::setPrefs(nullptr);
    auto recording = std::make_unique<RecordingAppEvents>();
    // The plain pointer is taken before the move empties the unique_ptr. The platform services own
    // the recorder from then on.
    recorder = recording.get();
    engine.system<engine::PlatformServices>().setAppEvents(std::move(recording));
    registered =
        content::registerLevelScene(engine, {.assetsFolder = std::move(assets), .fixedLevel = fixedLevel});
    if (registered) {
        engine.loadScene(content::kLevelSceneIndex);
    }
}

void LevelScene::press(const std::string& key) {
    engine::EventSystem* events = engine::EventSystem::current(engine);
    if (events == nullptr) {
        throw std::runtime_error("the scene has no event system");
    }
    // Both halves of the press come before the one frame, whose updates then act on it.
    events->keyDown(key);
    events->keyUp(key);
    engine.frame(kFrame);
}

GameHandler& LevelScene::handler() const {
    GameHandler* found = engine.first<GameHandler>();
    if (found == nullptr) {
        throw std::runtime_error("no GameHandler");
    }
    return *found;
}

LevelHandler& LevelScene::panel() const {
    LevelHandler* found = engine.first<LevelHandler>();
    if (found == nullptr) {
        throw std::runtime_error("no LevelHandler");
    }
    return *found;
}

PlayerController& LevelScene::player() const {
    for (PlayerController* racer : racers()) {
        if (racer->PlayerType == SelectPlayer::Player) {
            return *racer;
        }
    }
    throw std::runtime_error("no player's runner");
}

std::vector<PlayerController*> LevelScene::racers() const {
    return engine.each<PlayerController>().toVector();
}

std::vector<int> LevelScene::shownButtons() const {
    std::vector<int> shown;
    const auto& buttons = panel().HandleButton;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] && buttons[i]->sceneObject().activeSelf()) {
            shown.push_back(static_cast<int>(i) + 1);
        }
    }
    return shown;
}

std::string LevelScene::keyOf(Mode mode) const {
    // The button for mode n is at index n - 1. For a mode of value 0 the subtraction wraps around
    // and at() throws.
    const engine::Button* button = panel().HandleButton.at(static_cast<size_t>(mode) - 1).tryGet();
    engine::SceneObject* cap = button != nullptr ? button->sceneObject().findChild("KeyCap") : nullptr;
    engine::SceneObject* key = cap != nullptr ? cap->findChild("Key") : nullptr;
    const engine::Label* label = key != nullptr ? key->getComponent<engine::Label>() : nullptr;
    return label != nullptr ? label->text() : std::string();
}

int LevelScene::suggestedMode() const {
    const auto& buttons = panel().HandleButton;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const auto* controller =
            buttons[i] ? buttons[i]->getComponent<engine::AnimationController>() : nullptr;
        if (controller != nullptr && controller->getBool("IsSuggested")) {
            return static_cast<int>(i) + 1;
        }
    }
    // Zero means that no button is suggested; otherwise the first suggested one wins.
    return 0;
}

std::vector<std::pair<std::string, int>> LevelScene::events() const {
    std::vector<std::pair<std::string, int>> result;
    for (const auto& sent : recorder->sent) {
        // Stays -1 when the event has no level or one that is not an int, as for game_started.
        int level = -1;
        if (auto it = sent.parameters.find("level"); it != sent.parameters.end()) {
            if (const int* value = std::get_if<int>(&it->second)) {
                level = *value;
            }
        }
        result.emplace_back(sent.name, level);
    }
    return result;
}
