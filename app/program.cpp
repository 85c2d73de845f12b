#include "app/program.h"

#include "app/autopilot/autopilot.h"
#include "app/autopilot/press_record.h"
#include "app/autopilot/press_recorder.h"
#include "app/autopilot/press_replay.h"
#include "app/autopilot/race_reporter.h"
#include "app/autopilot/race_trace.h"
#include "app/build_settings_file.h"
#include "app/test_scene.h"
#include "content/level/level_data.h"
#include "content/scene/level_scene.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/display.h"
#include "engine/platform/frame_pacer.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/screenshot.h"
#include "engine/services/desktop_app_events.h"
#include "engine/services/platform_services.h"
#include "engine/store/cache_folder.h"
#include "engine/store/file_store.h"
#include "engine/store/folder_lock.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"
#include "utilities/coin_manager.h"
#include "utilities/developer_options.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace modedash {

namespace {

std::atomic<bool> stopRequested{false};

constexpr float kFixedStep = 1.0f / 60.0f;
constexpr int kTestSceneIndex = 0;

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
// the run (the start is refused when it is in use or its lock file cannot carry the lock).
// A folder that cannot be made leaves the run to the store, which then says why it keeps
// progress in memory.
engine::FolderLock lockDataFolder(const std::filesystem::path& folder) {
    if (folder.empty()) {
        return {};
    }
    engine::FolderLock lock = engine::FolderLock::acquire(folder, "modedash.lock");
    if (lock.state() == engine::FolderLock::State::Failed) {
        engine::logWarning("Cannot lock the data folder \"{}\" ({}); nothing will be kept in it this run",
                           folder.string(), lock.reason());
    } else if (lock.state() == engine::FolderLock::State::Held && !lock.note().empty()) {
        engine::logWarning("The data folder \"{}\": {}", folder.string(), lock.note());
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

// The seed the engine's random source starts from when the program is given none.
constexpr std::uint32_t kUnseededRandom = 5489;

struct StartFailure {
    std::string message;
    int exitCode = 1;
};

// Registers and loads the level scene, with the race reporter (and the autopilot when asked)
// on one object that every restart keeps. Bad data files give their error and load nothing
// (exit code 1); a --level beyond the table is a bad value like any other (exit code 2).
std::optional<StartFailure> startGame(engine::Engine& engine, const Options& options, std::ostream& out,
                                      const PressRecord* replay, engine::Ref<RaceReporter>& reporter,
                                      engine::Ref<PressReplay>& replayer) {
    // The trace and record files first, so that a path that cannot be written stops the start at once.
    std::shared_ptr<std::ostream> trace;
    if (!options.trace.empty()) {
        std::string error;
        trace = RaceTrace::openFile(options.trace, error);
        if (!trace) {
            return StartFailure{error};
        }
    }
    std::shared_ptr<std::ostream> record;
    if (!options.record.empty()) {
        std::string error;
        record = PressRecorder::openFile(options.record, error);
        if (!record) {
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
    if (replay != nullptr) {
        PressReplay& presses = player.addComponent<PressReplay>();
        presses.setPresses(replay->presses);
        replayer = engine::Ref<PressReplay>(&presses);
        engine::logInfo("Replay of {}: {} presses on level {}, seed {}", options.replay,
                        replay->presses.size(), replay->level, replay->seed);
    }
    if (record) {
        PressRecorder& recorder = player.addComponent<PressRecorder>();
        recorder.seed = options.seed.value_or(kUnseededRandom);
        recorder.setOutput(std::move(record));
        engine::logInfo("Presses recorded to {}", options.record);
    }
    engine.keepAcrossLoads(player);
    return std::nullopt;
}

} // namespace

void deliverInput(engine::Engine& engine, const engine::platform::InputEvent& event,
                  const engine::platform::DrawArea& area) {
    if (event.kind == engine::platform::InputKind::Hidden ||
        event.kind == engine::platform::InputKind::Shown) {
        auto& services = engine.system<engine::PlatformServices>();
        if (auto* events = services.appEventsAs<engine::DesktopAppEvents>()) {
            events->setGameShown(event.kind == engine::platform::InputKind::Shown);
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
    using engine::platform::InputKind;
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

void requestStop() {
    stopRequested = true;
}

namespace {

bool isPlayersPress(engine::platform::InputKind kind) {
    using engine::platform::InputKind;
    return kind == InputKind::PointerDown || kind == InputKind::PointerUp || kind == InputKind::KeyDown ||
           kind == InputKind::KeyUp;
}

} // namespace

bool ProgramRun::replayerPlays() const {
    const PressReplay* replay = replayer_.tryGet();
    return replay != nullptr && !replay->playedOut();
}

ProgramRun::ProgramRun(Options options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {}

ProgramRun::~ProgramRun() = default;

std::unique_ptr<ProgramRun> ProgramRun::start(const Options& options, std::ostream& out, std::ostream& err,
                                              int& exitCode, const SceneBuilder& scene) {
    stopRequested = false;
    // A replay plays the level and seed of its record.
    Options played = options;
    std::optional<PressRecord> replay;
    if (!options.replay.empty()) {
        LoadedPressRecord loaded = readPressRecord(options.replay);
        if (!loaded.record) {
            err << "modedash: --replay: " << loaded.error << "\n";
            exitCode = 2;
            return nullptr;
        }
        replay = std::move(loaded.record);
        played.level = replay->level;
        played.seed = replay->seed;
    }
    std::unique_ptr<ProgramRun> run(new ProgramRun(played, out, err));
    run->started_ = std::chrono::steady_clock::now();
    run->replay_ = std::move(replay);
    exitCode = run->setUp(scene);
    if (exitCode != 0) {
        return nullptr;
    }
    return run;
}

int ProgramRun::setUp(const SceneBuilder& scene) {
    const std::filesystem::path folder = engine::resolveDataFolder("modedash", options_.dataDir);
    // Before anything is opened for writing: a trace over the store would destroy it.
    if (!options_.trace.empty() && !folder.empty() && engine::isInsideFolder(options_.trace, folder)) {
        err_ << "modedash: cannot write the trace to " << options_.trace
             << ": it is a file of the data folder \"" << folder.string() << "\"; choose another path\n";
        return 1;
    }
    lock_ = lockDataFolder(folder);
    if (lock_.state() == engine::FolderLock::State::InUse) {
        err_ << "modedash: the data folder \"" << folder.string()
             << "\" is in use by another copy of modedash; close that one, or choose another folder with "
                "--data-dir\n";
        return 1;
    }
    if (lock_.state() == engine::FolderLock::State::Blocked) {
        err_ << "modedash: cannot lock the data folder \"" << folder.string() << "\": \""
             << lock_.file().string() << "\": " << lock_.reason()
             << "; remove that file, or choose another folder with --data-dir\n";
        return 1;
    }
    installStore(folder);
    // Sounds and pictures made at a start are kept for the next one.
    engine::setCacheFolder(folder.empty() ? nullptr
                                          : std::make_shared<engine::CacheFolder>(folder / "cache"));
    BuildSettings settings = folder.empty() ? BuildSettings{} : loadBuildSettings(folder);
    // The developer password has one home, the developer options, which never give it back.
    ORLAMO::DeveloperOptions::SetPassword(settings.developerPassword.value_or(""));
    settings.developerPassword.reset();
    setBuildSettings(std::move(settings));

    engine_ = std::make_unique<engine::Engine>();
    engine::Engine& engine = *engine_;
    if (options_.seed) {
        engine.random().seed(*options_.seed);
    }
    // App events and attribution record into the data folder; without one they keep nothing.
    engine.system<engine::PlatformServices>().useDesktopServices(folder);
    engine.system<engine::AudioSystem>().setOutput(engine::openAudioOutput(options_.headless));

    if (scene || options_.testScene) {
        engine.registerScene(kTestSceneIndex, std::string(kTestSceneName),
                             scene ? scene : SceneBuilder([](engine::Engine& e) { buildTestScene(e); }));
        engine.loadScene(kTestSceneIndex);
        if (options_.races || options_.level || options_.autoplay != Autoplay::Off ||
            !options_.trace.empty()) {
            out_
                << "modedash: the test scene has no races; --races, --level, --autoplay and --trace apply to "
                   "the game scene\n";
        }
    } else if (const auto failure =
                   startGame(engine, options_, out_, replay_ ? &*replay_ : nullptr, reporter_, replayer_)) {
        err_ << "modedash: " << failure->message << "\n";
        return failure->exitCode;
    }

    // The coin bank loads once per launch, after the first scene is built.
    ORLAMO::CoinManager::OnFirstSceneLoaded();
    if (options_.headless) {
        return 0;
    }
    const int displayFailure = openDisplay();
    if (displayFailure != 0) {
        finish(); // the engine has started: it quits and the store flushes as after any run
    }
    return displayFailure;
}

int ProgramRun::openDisplay() {
    engine::platform::DisplaySettings settings;
    settings.width = options_.width;
    settings.height = options_.height;
    settings.fullscreen = options_.fullscreen;
    std::string error;
    display_ = engine::platform::openDisplay(settings, error);
    if (!display_) {
        err_ << "modedash: " << error << "; run with --headless, or start it on a display\n";
        return 1;
    }
    renderer_ = std::make_unique<engine::gl::GlRenderer>();
    if (!renderer_->ready()) {
        err_ << "modedash: the renderer cannot start: " << renderer_->error() << "\n";
        return 1;
    }
    engine::logInfo("Window open, {}{}", display_->glVersion(), display_->vsyncOn() ? ", vsync on" : "");
    lastSeconds_ = display_->seconds();
    return 0;
}

engine::platform::DrawArea ProgramRun::drawArea(engine::platform::PixelSize windowSize) const {
    // Full screen keeps the shape asked for (portrait by default) with bars beside it; a window
    // is drawn whole, whatever shape the player drags it to.
    return options_.fullscreen ? engine::platform::fitShape(windowSize, {options_.width, options_.height})
                               : engine::platform::DrawArea::whole(windowSize);
}

bool ProgramRun::limitsReached() const {
    const engine::Engine& engine = *engine_;
    if (stopRequested.load() || engine.quitting()) {
        return true;
    }
    if (options_.frames && frames_ >= *options_.frames) {
        return true;
    }
    // A race counts once its summary line is out, that is once its screen has been left, so the
    // last race's results sequence still plays.
    if (const RaceReporter* races = reporter_.tryGet();
        races && options_.races && races->reportedRaces() >= *options_.races) {
        return true;
    }
    if (options_.seconds && engine.time().gameTime >= *options_.seconds - 1e-9) {
        return true;
    }
    // Without limits of its own, a headless replay ends once its record is played.
    const PressReplay* replay = replayer_.tryGet();
    return replay != nullptr && !display_ && !options_.frames && !options_.races && !options_.seconds &&
           replay->playedOut();
}

bool ProgramRun::step() {
    if (limitsReached()) {
        return false;
    }
    engine::Engine& engine = *engine_;
    if (!display_) {
        engine.frame(kFixedStep);
        ++frames_;
        return true;
    }

    engine::platform::PixelSize windowSize = display_->windowSize();
    engine::platform::DrawArea area = drawArea(windowSize);
    for (const engine::platform::InputEvent& event : display_->pollEvents()) {
        if (event.kind == engine::platform::InputKind::Quit ||
            (event.kind == engine::platform::InputKind::KeyDown && event.key == "Escape")) {
            stopRequested = true;
        } else if (event.kind == engine::platform::InputKind::Resized) {
            windowSize = display_->windowSize();
            area = drawArea(windowSize);
        } else if (replayerPlays() && isPlayersPress(event.kind)) {
            continue; // the replay presses instead of the person until it is played out
        } else {
            deliverInput(engine, event, area);
        }
    }
    if (stopRequested.load()) {
        return false;
    }
    engine.system<engine::UiSystem>().setScreenSize(
        {static_cast<float>(area.size.width), static_cast<float>(area.size.height)});

    // A screenshot run steps fixed frames so the picture at a given game time is repeatable, as
    // fast as the simulation goes: it draws no frame before the one it writes. An autopilot run
    // steps fixed frames too, so its races are the headless run's whatever the display's frame
    // rate, as many as keep it up with the clock (a slow display draws fewer of them).
    const bool screenshot = !options_.screenshot.empty();
    const double now = display_->seconds();
    const double elapsed = now - lastSeconds_;
    lastSeconds_ = now;
    if (screenshot) {
        engine.frame(kFixedStep);
        ++frames_;
        if (engine.time().gameTime < options_.screenshotAt - 1e-9) {
            // Only the pictured frame is drawn; the renderer still follows the frames before it.
            renderer_->watch(engine);
            return true;
        }
    } else if (options_.autoplay != Autoplay::Off) {
        constexpr double kLongestCatchUp = 0.25; // seconds; a longer stall is not made up
        constexpr int kMostFramesPerPicture = 15;
        fixedOwed_ += std::clamp(elapsed, 0.0, kLongestCatchUp);
        for (int i = 0; i < kMostFramesPerPicture && fixedOwed_ >= kFixedStep && !limitsReached(); ++i) {
            if (i > 0) {
                renderer_->watch(engine); // the frame before is not drawn
            }
            engine.frame(kFixedStep);
            ++frames_;
            fixedOwed_ -= kFixedStep;
        }
        fixedOwed_ = std::min(fixedOwed_, static_cast<double>(kFixedStep));
    } else {
        engine.frame(pacer_.next(elapsed));
        ++frames_;
    }
    if (display_->hidden() && !screenshot) {
        // Nothing to draw while minimised: wait for the display's news, a tenth of a second at most.
        display_->waitForEvents(100);
        return true;
    }

    const engine::platform::PixelSize drawable = display_->drawableSize();
    renderer_->renderInto(engine, drawable, engine::platform::framebufferRect(area, windowSize, drawable),
                          area.size);
    if (screenshot && engine.time().gameTime >= options_.screenshotAt - 1e-9) {
        takeScreenshot(drawable);
        return false;
    }
    display_->present();
    if (!firstFrameShown_) {
        firstFrameShown_ = true;
        engine::logInfo(
            "First frame shown {:.0f} ms after the start",
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count());
    }
    return true;
}

void ProgramRun::takeScreenshot(engine::platform::PixelSize drawable) {
    const engine::gl::RgbaImage image = engine::gl::readFramebuffer(drawable.width, drawable.height);
    std::string error;
    if (!engine::gl::writePng(options_.screenshot, image, error)) {
        err_ << "modedash: " << error << "\n";
        exitCode_ = 1;
    } else {
        engine::logInfo("Screenshot written to {}", options_.screenshot);
    }
    shot_ = true;
}

int ProgramRun::finish() {
    if (display_ && !options_.screenshot.empty() && !shot_) {
        err_ << "modedash: the run ended before game time " << options_.screenshotAt
             << "; no screenshot written\n";
        exitCode_ = 1;
    }
    // The GL objects go with their context, before the quit notification as ever.
    renderer_.reset();
    display_.reset();
    engine_->quit();
    if (!engine::prefs().flush()) {
        engine::logError("The saved progress could not be flushed");
    }
    return exitCode_;
}

int runProgram(const Options& options, std::ostream& out, std::ostream& err, const SceneBuilder& scene) {
    int exitCode = 0;
    const std::unique_ptr<ProgramRun> run = ProgramRun::start(options, out, err, exitCode, scene);
    if (!run) {
        return exitCode;
    }
    while (run->step()) {
    }
    return run->finish();
}

} // namespace modedash
