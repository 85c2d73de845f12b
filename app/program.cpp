#include "app/program.h"

#include "app/autopilot/autopilot.h"
#include "app/autopilot/race_reporter.h"
#include "app/build_settings_file.h"
#include "app/test_scene.h"
#include "content/level/level_data.h"
#include "content/scene/level_scene.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/gl/frame_pacer.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/screenshot.h"
#include "engine/render/gl/window.h"
#include "engine/services/platform_services.h"
#include "engine/store/file_store.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"
#include "utilities/coin_manager.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace modedash {

namespace {

std::atomic<bool> stopRequested{false};

constexpr float kFixedStep = 1.0f / 60.0f;
constexpr int kTestSceneIndex = 0;

// The limits that end a run, checked after every frame. A race counts once its summary line is
// out, that is once its screen has been left, so the last race's results sequence still plays.
struct RunLimits {
    const Options& options;
    engine::Ref<RaceReporter> reporter; // empty when the scene has no races
    long long frames = 0;

    bool reached(const engine::Engine& engine) const {
        if (stopRequested.load() || engine.quitting()) {
            return true;
        }
        if (options.frames && frames >= *options.frames) {
            return true;
        }
        if (const RaceReporter* races = reporter.tryGet();
            races && options.races && races->reportedRaces() >= *options.races) {
            return true;
        }
        return options.seconds && engine.time().gameTime >= *options.seconds - 1e-9;
    }
};

// The data folder of this run, empty when none is known.
std::filesystem::path installStore(const Options& options) {
    const std::filesystem::path folder = engine::resolveDataFolder("modedash", options.dataDir);
    if (folder.empty()) {
        engine::logWarning("No data folder is known (no --data-dir, XDG_DATA_HOME or HOME); progress is kept "
                           "in memory only");
        engine::setPrefs(nullptr);
        return folder;
    }
    engine::setPrefs(engine::openKeyValueStore(folder));
    return folder;
}

AutopilotMode pilotMode(Autoplay autoplay) {
    switch (autoplay) {
    case Autoplay::Wrong:
        return AutopilotMode::Wrong;
    case Autoplay::Idle:
        return AutopilotMode::Idle;
    default:
        return AutopilotMode::Right;
    }
}

// Registers and loads the level scene, with the race reporter (and the autopilot when asked)
// on one object that every restart keeps. Bad data files give their error and load nothing.
std::optional<std::string> startGame(engine::Engine& engine, const Options& options, std::ostream& out,
                                     engine::Ref<RaceReporter>& reporter) {
    content::SceneOptions scene;
    scene.assetsFolder = content::assetsDirectory();
    if (options.level) {
        scene.fixedLevel = *options.level - 1;
    }
    const auto registered = content::registerLevelScene(engine, scene);
    if (!registered) {
        return registered.error;
    }
    engine.loadScene(registered.value->buildIndex);

    engine::SceneObject& player = engine.createObject("Program Player");
    RaceReporter& races = player.addComponent<RaceReporter>();
    races.setOutput(out);
    reporter = engine::Ref<RaceReporter>(&races);
    if (options.autoplay != Autoplay::Off) {
        player.addComponent<Autopilot>().mode = pilotMode(options.autoplay);
        engine::logInfo("Autopilot on: {}", autopilotModeName(pilotMode(options.autoplay)));
    }
    engine.keepAcrossLoads(player);
    return std::nullopt;
}

void finish(engine::Engine& engine) {
    engine.quit();
    if (!engine::prefs().flush()) {
        engine::logError("The saved progress could not be flushed");
    }
}

} // namespace

void deliverInput(engine::Engine& engine, const engine::gl::InputEvent& event, engine::gl::PixelSize window) {
    engine::EventSystem* events = engine::EventSystem::current(engine);
    if (events == nullptr) {
        return;
    }
    const engine::Vec2 size{static_cast<float>(window.width), static_cast<float>(window.height)};
    using engine::gl::InputKind;
    switch (event.kind) {
    case InputKind::PointerDown:
        events->pointerDown(event.position, size, event.pointer);
        break;
    case InputKind::PointerMove:
        events->pointerMove(event.position, size, event.pointer);
        break;
    case InputKind::PointerUp:
        events->pointerUp(event.position, size, event.pointer);
        break;
    case InputKind::KeyDown:
        events->keyDown(event.key);
        break;
    case InputKind::KeyUp:
        events->keyUp(event.key);
        break;
    case InputKind::Text:
        events->textInput(event.key);
        break;
    default:
        break;
    }
}

namespace {

int runHeadless(engine::Engine& engine, const Options& options, const engine::Ref<RaceReporter>& reporter) {
    RunLimits limits{options, reporter};
    while (!limits.reached(engine)) {
        engine.frame(kFixedStep);
        ++limits.frames;
    }
    return 0;
}

int runWindowed(engine::Engine& engine, const Options& options, std::ostream& err,
                const engine::Ref<RaceReporter>& reporter) {
    engine::gl::WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = options.fullscreen;
    std::string error;
    auto window = engine::gl::Window::open(settings, error);
    if (!window) {
        err << "modedash: " << error << "; run with --headless, or start it on a display\n";
        return 1;
    }
    engine::gl::GlRenderer renderer;
    if (!renderer.ready()) {
        err << "modedash: the renderer cannot start: " << renderer.error() << "\n";
        return 1;
    }
    engine::logInfo("Window open, {}{}", window->glVersion(), window->vsyncOn() ? ", vsync on" : "");

    auto& ui = engine.system<engine::UiSystem>();
    const bool screenshot = !options.screenshot.empty();
    // A screenshot run steps fixed frames so the picture at a given game time is repeatable.
    engine::gl::FramePacer pacer;
    RunLimits limits{options, reporter};
    double last = window->seconds();
    int exitCode = 0;
    bool shot = false;
    while (!limits.reached(engine)) {
        engine::gl::PixelSize windowSize = window->windowSize();
        for (const engine::gl::InputEvent& event : window->pollEvents()) {
            if (event.kind == engine::gl::InputKind::Quit ||
                (event.kind == engine::gl::InputKind::KeyDown && event.key == "Escape")) {
                stopRequested = true;
            } else if (event.kind == engine::gl::InputKind::Resized) {
                windowSize = window->windowSize();
            } else {
                deliverInput(engine, event, windowSize);
            }
        }
        if (stopRequested.load()) {
            break;
        }
        ui.setScreenSize({static_cast<float>(windowSize.width), static_cast<float>(windowSize.height)});

        const double now = window->seconds();
        const float delta = screenshot ? kFixedStep : pacer.next(now - last);
        last = now;
        engine.frame(delta);
        ++limits.frames;

        const engine::gl::PixelSize drawable = window->drawableSize();
        renderer.render(engine, drawable, windowSize);
        if (screenshot && engine.time().gameTime >= options.screenshotAt - 1e-9) {
            const engine::gl::RgbaImage image = engine::gl::readFramebuffer(drawable.width, drawable.height);
            if (!engine::gl::writePng(options.screenshot, image, error)) {
                err << "modedash: " << error << "\n";
                exitCode = 1;
            } else {
                engine::logInfo("Screenshot written to {}", options.screenshot);
            }
            shot = true;
            break;
        }
        window->swap();
    }
    if (screenshot && !shot) {
        err << "modedash: the run ended before game time " << options.screenshotAt
            << "; no screenshot written\n";
        exitCode = 1;
    }
    return exitCode;
}

} // namespace

void requestStop() {
    stopRequested = true;
}

int runProgram(const Options& options, std::ostream& out, std::ostream& err, const SceneBuilder& scene) {
    stopRequested = false;
    const std::filesystem::path folder = installStore(options);
    setBuildSettings(folder.empty() ? BuildSettings{} : loadBuildSettings(folder));

    engine::Engine engine;
    if (options.seed) {
        engine.random().seed(*options.seed);
    }
    // App events and attribution record into the data folder; without one they keep nothing.
    engine.system<engine::PlatformServices>().useDesktopServices(folder);
    engine.system<engine::AudioSystem>().setOutput(engine::openAudioOutput(options.headless));

    engine::Ref<RaceReporter> reporter;
    if (scene || options.testScene) {
        engine.registerScene(kTestSceneIndex, std::string(kTestSceneName),
                             scene ? scene : SceneBuilder([](engine::Engine& e) { buildTestScene(e); }));
        engine.loadScene(kTestSceneIndex);
        if (options.races || options.level || options.autoplay != Autoplay::Off) {
            out << "modedash: the test scene has no races; --races, --level and --autoplay apply to the game "
                   "scene\n";
        }
    } else if (const auto error = startGame(engine, options, out, reporter)) {
        err << "modedash: " << *error << "\n";
        return 1;
    }

    // The coin bank loads once per launch, after the first scene is built.
    ORLAMO::CoinManager::OnFirstSceneLoaded();

    const int exitCode = options.headless ? runHeadless(engine, options, reporter)
                                          : runWindowed(engine, options, err, reporter);
    finish(engine);
    return exitCode;
}

} // namespace modedash
