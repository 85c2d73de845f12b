#include "app/program.h"

#include "app/autopilot/autopilot.h"
#include "app/autopilot/race_reporter.h"
#include "app/autopilot/race_trace.h"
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
#include "engine/services/desktop_app_events.h"
#include "engine/services/platform_services.h"
#include "engine/store/cache_folder.h"
#include "engine/store/file_store.h"
#include "engine/store/folder_lock.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"
#include "utilities/coin_manager.h"

#include <atomic>
#include <filesystem>
#include <memory>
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

// Installs the store of the data folder (empty when none is known).
void installStore(const std::filesystem::path& folder) {
    if (folder.empty()) {
        engine::logWarning("No data folder is known (no --data-dir, XDG_DATA_HOME or HOME); progress is kept "
                           "in memory only");
        engine::setPrefs(nullptr);
        return;
    }
    engine::setPrefs(engine::openKeyValueStore(folder));
}

// Two copies on one data folder would overwrite each other's progress: the folder is locked for
// the run. A lock that cannot be taken for another reason (a folder that cannot be written)
// leaves the run to the store, which then says why it keeps progress in memory.
engine::FolderLock lockDataFolder(const std::filesystem::path& folder) {
    if (folder.empty()) {
        return {};
    }
    engine::FolderLock lock = engine::FolderLock::acquire(folder, "modedash.lock");
    if (lock.state() == engine::FolderLock::State::Failed) {
        engine::logWarning(
            "Cannot lock the data folder \"{}\" ({}); another copy of the game could use it at "
            "the same time",
            folder.string(), lock.reason());
    }
    return lock;
}

AutopilotMode pilotMode(Autoplay autoplay) {
    switch (autoplay) {
    case Autoplay::Wrong:
        return AutopilotMode::Wrong;
    case Autoplay::Idle:
        return AutopilotMode::Idle;
    case Autoplay::Human:
        return AutopilotMode::Human;
    default:
        return AutopilotMode::Right;
    }
}

struct StartFailure {
    std::string message;
    int exitCode = 1;
};

// Registers and loads the level scene, with the race reporter (and the autopilot when asked)
// on one object that every restart keeps. Bad data files give their error and load nothing
// (exit code 1); a --level beyond the table is a bad value like any other (exit code 2).
std::optional<StartFailure> startGame(engine::Engine& engine, const Options& options, std::ostream& out,
                                      engine::Ref<RaceReporter>& reporter) {
    // The trace file first, so that a path that cannot be written stops the start at once.
    std::shared_ptr<std::ostream> trace;
    if (!options.trace.empty()) {
        std::string error;
        trace = RaceTrace::openFile(options.trace, error);
        if (!trace) {
            return StartFailure{error};
        }
    }
    content::SceneOptions scene;
    scene.assetsFolder = content::assetsDirectory();
    if (options.level) {
        scene.fixedLevel = *options.level - 1;
    }
    const auto registered = content::registerLevelScene(engine, scene);
    if (!registered) {
        if (registered.noSuchLevel) {
            return StartFailure{"--level: " + registered.error, 2};
        }
        return StartFailure{registered.error, 1};
    }
    engine.loadScene(registered.value->buildIndex);

    engine::SceneObject& player = engine.createObject("Program Player");
    RaceReporter& races = player.addComponent<RaceReporter>();
    races.setOutput(out);
    reporter = engine::Ref<RaceReporter>(&races);
    if (trace) {
        player.addComponent<RaceTrace>().setOutput(std::move(trace));
        engine::logInfo("Race trace to {}", options.trace);
    }
    if (options.autoplay != Autoplay::Off) {
        Autopilot& pilot = player.addComponent<Autopilot>();
        pilot.mode = pilotMode(options.autoplay);
        if (options.seed) {
            pilot.seed = *options.seed;
        }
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

void deliverInput(engine::Engine& engine, const engine::gl::InputEvent& event,
                  const engine::gl::DrawArea& area) {
    if (event.kind == engine::gl::InputKind::Hidden || event.kind == engine::gl::InputKind::Shown) {
        auto& services = engine.system<engine::PlatformServices>();
        if (auto* events = services.appEventsAs<engine::DesktopAppEvents>()) {
            events->setGameShown(event.kind == engine::gl::InputKind::Shown);
        }
        return;
    }
    engine::EventSystem* events = engine::EventSystem::current(engine);
    if (events == nullptr) {
        return;
    }
    // The UI is laid out for the drawn area: pointers go in as positions within it.
    const engine::Vec2 size{static_cast<float>(area.size.width), static_cast<float>(area.size.height)};
    const engine::Vec2 position = area.toLocal(event.position);
    using engine::gl::InputKind;
    switch (event.kind) {
    case InputKind::PointerDown:
        if (area.contains(event.position)) { // a press on a bar beside the picture presses nothing
            events->pointerDown(position, size, event.pointer);
        }
        break;
    case InputKind::PointerMove:
        events->pointerMove(position, size, event.pointer);
        break;
    case InputKind::PointerUp:
        events->pointerUp(position, size, event.pointer);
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
    // Full screen keeps the shape asked for (portrait by default) with bars beside it; a window
    // is drawn whole, whatever shape the player drags it to.
    const auto areaOf = [&](engine::gl::PixelSize size) {
        return options.fullscreen ? engine::gl::fitShape(size, {options.width, options.height})
                                  : engine::gl::DrawArea::whole(size);
    };
    while (!limits.reached(engine)) {
        engine::gl::PixelSize windowSize = window->windowSize();
        engine::gl::DrawArea area = areaOf(windowSize);
        for (const engine::gl::InputEvent& event : window->pollEvents()) {
            if (event.kind == engine::gl::InputKind::Quit ||
                (event.kind == engine::gl::InputKind::KeyDown && event.key == "Escape")) {
                stopRequested = true;
            } else if (event.kind == engine::gl::InputKind::Resized) {
                windowSize = window->windowSize();
                area = areaOf(windowSize);
            } else {
                deliverInput(engine, event, area);
            }
        }
        if (stopRequested.load()) {
            break;
        }
        ui.setScreenSize({static_cast<float>(area.size.width), static_cast<float>(area.size.height)});

        const double now = window->seconds();
        const float delta = screenshot ? kFixedStep : pacer.next(now - last);
        last = now;
        engine.frame(delta);
        ++limits.frames;
        if (window->hidden() && !screenshot) {
            // Nothing to draw while minimised: wait for the window's news, a tenth of a second at most.
            window->waitForEvents(100);
            continue;
        }

        const engine::gl::PixelSize drawable = window->drawableSize();
        renderer.renderInto(engine, drawable, engine::gl::framebufferRect(area, windowSize, drawable),
                            area.size);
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
    const std::filesystem::path folder = engine::resolveDataFolder("modedash", options.dataDir);
    // Held until the run has flushed its store.
    const engine::FolderLock lock = lockDataFolder(folder);
    if (lock.state() == engine::FolderLock::State::InUse) {
        err << "modedash: the data folder \"" << folder.string()
            << "\" is in use by another copy of modedash; close that one, or choose another folder with "
               "--data-dir\n";
        return 1;
    }
    installStore(folder);
    // Sounds and pictures made at a start are kept for the next one.
    engine::setCacheFolder(folder.empty() ? nullptr
                                          : std::make_shared<engine::CacheFolder>(folder / "cache"));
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
        if (options.races || options.level || options.autoplay != Autoplay::Off || !options.trace.empty()) {
            out << "modedash: the test scene has no races; --races, --level, --autoplay and --trace apply to "
                   "the game scene\n";
        }
    } else if (const auto failure = startGame(engine, options, out, reporter)) {
        err << "modedash: " << failure->message << "\n";
        return failure->exitCode;
    }

    // The coin bank loads once per launch, after the first scene is built.
    ORLAMO::CoinManager::OnFirstSceneLoaded();

    const int exitCode = options.headless ? runHeadless(engine, options, reporter)
                                          : runWindowed(engine, options, err, reporter);
    finish(engine);
    return exitCode;
}

} // namespace modedash
