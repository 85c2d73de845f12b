/*
 * Builds a results screen in code and lets tests drive it frame by frame. The constructor seeds
 * the stored progress and puts in the recording audio output before it registers the scene,
 * because loading runs build() and a first frame that already use both. open() starts a fresh
 * recording, runUntil() advances game time, and stepTime() and starts() then read what the
 * controller logged and which sounds began. The recordings cover the time since the latest open(),
 * so a second opening is measured on its own.
 */
#include "tests/game/results/results_scene.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_view.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "game/audio/audio_manager.h"
#include "game/level/level_handler.h"

#include <regex>

namespace {

// The samples are all zero because tests look at starts, not at sound. The name matters:
// StartRecorder stores the clip's name, and starts() compares against it.
std::shared_ptr<const engine::AudioClip> clip(const std::string& name) {
    return engine::AudioClip::create(name, std::vector<float>(100, 0.0f), 1000, 1);
}

// Gives each panel part a UiRect, so a caller can add an Image, Label or Button straight to the
// result. Parts that leave out size and position are 100 by 100 at the origin.
engine::SceneObject& ui(engine::Engine& e, const std::string& name, engine::SceneObject& parent,
                        engine::Vec2 size = {100, 100}, engine::Vec2 at = {0, 0}) {
    engine::SceneObject& object = e.createObject(name, &parent);
    auto& rect = object.addComponent<engine::UiRect>();
    rect.setSize(size);
    rect.setAnchoredPosition(at);
    return object;
}

engine::Label& label(engine::Engine& e, const std::string& name, engine::SceneObject& parent) {
    return ui(e, name, parent).addComponent<engine::Label>();
}

// Returns the object it was given, so a creation call can be wrapped in place and the part begins
// inactive. Tests can then tell that the controller switched it on.
engine::SceneObject& hidden(engine::SceneObject& object) {
    object.setActive(false);
    return object;
}

} // namespace

ResultsScene::ResultsScene(ResultsSetup setup) : setup_(setup) {
    if (setup_.seedStore) {
        // Dropping the current store first keeps values from an earlier test out of this one. With
        // seedStore false the existing store stays, including what a previous scene saved.
        engine::setPrefs(nullptr);
        engine::KeyValueStore& store = engine::prefs();
        store.setInt("LevelCount", setup_.levelCount);
        store.setInt("ReplayCount", setup_.replayCount);
        store.setInt("Gold", setup_.storedGold);
    }
    auto recorder = std::make_unique<StartRecorder>(engine);
    // The plain pointer has to be taken before the move, which empties the unique_ptr. The audio
    // system owns the recorder from then on, so audio is valid only while that output stays
    // installed.
    audio = recorder.get();
    engine.system<engine::AudioSystem>().setOutput(std::move(recorder));
    engine.random().seed(7);
    // The callback captures this, so the ResultsScene must stay at its address for as long as the
    // engine may load scene 0.
    engine.registerScene(0, "Results", [this](engine::Engine& e) { build(e); });
    // With load false nothing is built yet. The caller must run load() before using handler(),
    // results() or the panel references.
    if (setup_.load) {
        load();
    }
}

void ResultsScene::load() {
    engine.loadScene(0);
    engine.frame(kFrame); // the first frame prepares the unlock display
}

void ResultsScene::open() {
    // The time is taken and both recordings are emptied before Active(), since steps and sounds
    // produced inside that call belong to the new opening. Clearing afterwards would lose them.
    openedAt = engine.time().gameTime;
    log.clear();
    audio->starts.clear();
    results().Active();
}

// Advances in whole frames, so it can end up to one frame past the target, and does nothing if the
// time has already been reached. The 1e-9 margin keeps a rounding error in the summed frame times
// from adding a frame.
void ResultsScene::runUntil(double gameTime) {
    while (engine.time().gameTime < gameTime - 1e-9) {
        engine.frame(kFrame);
    }
}

std::optional<double> ResultsScene::stepTime(const std::string& step) const {
    // The pattern must match the whole line, and the time needs digits on both sides of the point.
    // From "Results screen: star 1 at game time 0.10" it takes "star 1" and 0.10. Being static, it
    // is compiled once.
    static const std::regex line(R"(Results screen: (.*) at game time (\d+\.\d+))");
    for (const engine::LogLine& entry : log.lines()) {
        std::smatch match;
        // The step text is compared in full, so a step logged with a value, such as "coins
        // credited, gold 100", has to be asked for with that value. The first match wins if a step
        // repeats.
        if (std::regex_match(entry.text, match, line) && match[1] == step) {
            return std::stod(match[2]);
        }
    }
    return std::nullopt;
}

std::vector<double> ResultsScene::starts(const std::string& sound) const {
    std::vector<double> times;
    for (const StartRecorder::Start& start : audio->starts) {
        if (start.sound == sound) {
            times.push_back(start.gameTime);
        }
    }
    return times;
}

void ResultsScene::build(engine::Engine& e) {
    auto& desk = e.createObject("Audio").addComponent<AudioManager>();
    for (const std::string& name : resultsSounds()) {
        desk.sounds.push_back(Sound{name, clip(name), 1, 1, false, {}});
    }

    auto& levels = e.createObject("Levels").addComponent<LevelHandler>();
    for (int level = 0; level < 10; ++level) {
        levels.Level.push_back(Levels{"Level " + std::to_string(level + 1), {}, Mode::Normal, {}, {}});
    }

    engine::SceneObject& canvasObject = e.createObject("Canvas");
    canvasObject.addComponent<engine::UiRect>();
    canvasObject.addComponent<engine::Canvas>();
    auto& scaler = canvasObject.addComponent<engine::CanvasScaler>();
    scaler.setScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);

    auto& handler = e.createObject("GameHandler").addComponent<GameHandler>();
    handler.useSavedPrefs = true;
    for (int level = 0; level < 10; ++level) {
        handler.Levels.emplace_back(e.createObject("Course " + std::to_string(level)));
    }
    handler.goldText = label(e, "goldText", canvasObject);

    // The panel: [0] background, [1] content with [0] stars, [1] progress box, [2] showcase.
    engine::SceneObject& panelObject = hidden(ui(e, "Panel", canvasObject, {1080, 1920}));
    // The references kept in the scene let tests inspect parts that the controller reaches by
    // child index or through its own fields.
    panel = panelObject;
    auto& results = e.createObject("LevelComplete").addComponent<LevelComplete>();
    results._Transform = panelObject;
    results.bg = ui(e, "Background", panelObject).addComponent<engine::Image>();
    // Background is created before Content, and Stars, ProgressBox and Showcase in that order,
    // which gives the child positions listed above. A new sibling placed between them would shift
    // the later ones.
    engine::SceneObject& content = ui(e, "Content", panelObject);
    engine::SceneObject& stars = ui(e, "Stars", content);
    for (int i = 0; i < 5; ++i) {
        // Unearned stars start dark grey, so a test can recognise an earned one by its turn to
        // white. There are five, the largest star count the tests use.
        ui(e, "Star", stars).addComponent<engine::Image>().setColor({0.2f, 0.2f, 0.2f, 1});
    }
    results.stars = stars;
    // The height of 860 differs from the 700 expected when no unlock is displayed, so a test can
    // see the box shrink. Likewise the showcase starts at y -100 and is expected at 0 after a
    // reveal.
    engine::SceneObject& box = ui(e, "ProgressBox", content, {880, 860});
    progressBox = box;
    engine::SceneObject& shown = ui(e, "Showcase", content, {300, 300}, {0, -100});
    showcase = shown;
    engine::SceneObject& behind = hidden(ui(e, "ModelViewBG", shown));
    behind.addComponent<engine::Image>();
    results._ModelViewBG = behind.addComponent<engine::ModelView>();
    engine::SceneObject& fill = hidden(ui(e, "ModelViewFill", shown));
    results._ModelViewImageFill = fill.addComponent<engine::Image>();
    results._ModelViewImageFill->setType(engine::Image::Type::Filled);
    results._ModelViewImageFill->setFillMethod(engine::Image::FillMethod::Vertical);
    results._ModelViewFill = fill.addComponent<engine::ModelView>();

    results.earnCoins = hidden(ui(e, "EarnCoins", box));
    results.coinText = label(e, "coinText", *results.earnCoins);
    results.progressText = label(e, "progressText", box);
    results.progressText->sceneObject().setActive(false);
    results.resultText = label(e, "resultText", panelObject);
    results.resultText->sceneObject().setActive(false);
    results.unlockText = hidden(ui(e, "unlockText", panelObject));
    // Starts at a fifth of full size, so that reaching scale one shows the reveal's growth has
    // finished.
    results.unlockText->transform().setLocalScale({0.2f, 0.2f, 1});
    results.animalUnlockText = label(e, "animalUnlockText", panelObject);
    results.doubleCoinButton = hidden(ui(e, "DoubleCoinButton", panelObject));
    results.doublecoinText = label(e, "doublecoinText", *results.doubleCoinButton);
    results.claimButton = hidden(ui(e, "ClaimButton", panelObject));
    results.claimButton->transform().setLocalScale(engine::Vec3::zero());
    results.loseText = hidden(ui(e, "loseText", panelObject));
    engine::SceneObject& next = hidden(ui(e, "ContinueButton", panelObject));
    continueButton = next.addComponent<engine::Button>();
    results.continueButton = next;
    results.ps = hidden(ui(e, "Sparkles", panelObject));
    engine::SceneObject& effects = hidden(ui(e, "StarSparkles", panelObject));
    for (int i = 0; i < 5; ++i) {
        hidden(ui(e, "StarSparkle", effects));
    }
    results.starPs = effects;
    results.totalAnimateStars = setup_.stars;
    results.coinAddPerStar = setup_.coinAddPerStar;
    const auto material = engine::Material::make("Lit");
    // The order is the preset index: stored level counts 0 and 1 use the first reward, 2 and 3 the
    // second, 4 and 5 the third. The names are what the reveal is expected to print.
    for (const char* reward : {"Skate Board", "Barbed Wire Crawl", "HURDLE JUMP"}) {
        engine::SceneObject& model = e.createTemplate("Rewards", reward);
        model.addComponent<engine::MeshRenderer>(engine::Mesh::box(), material);
        ModelViewPreset preset;
        preset.name = reward;
        preset.ObjectPrefab = model.transform();
        preset.TargetRotation = {0, 30, 0};
        preset.CameraFOV = 30;
        preset.CameraDistance = 2;
        results._ModelViewPreset.push_back(preset);
    }

    engine::SceneObject& counter = ui(e, "Counter", panelObject, {120, 120}, {400, 860});
    counterIcon = counter;
    // The burst's coins become children of this area and tests count them there, so nothing else
    // should be placed in it.
    engine::SceneObject& area = ui(e, "CoinArea", panelObject, {800, 500});
    coinArea = area;
    auto& coins = e.createObject("CoinAnimator").addComponent<ORLAMO::CoinAnimator>();
    coins._canvas = canvasObject.transform();
    // The coins' target is the counter, which lies outside the area they start in.
    coins._destination = counter.transform();
    coins._customArea = area.getComponent<engine::UiRect>();
    coins._useCustomArea = true;
    coins._size = {100, 100};
    coins._coinSprite = engine::Picture::circle(32, engine::Color::yellow());
}
