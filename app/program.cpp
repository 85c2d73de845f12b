#include "app/program.h"

#include "app/test_scene.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/gl/frame_pacer.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/screenshot.h"
#include "engine/render/gl/window.h"
#include "engine/store/file_store.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"

#include <atomic>
#include <ostream>
#include <string>

namespace modedash {

namespace {

std::atomic<bool> stopRequested{false};

constexpr float kFixedStep = 1.0f / 60.0f;
constexpr int kTestSceneIndex = 0;

// The limits that end a run, checked after every frame.
struct RunLimits {
    const Options& options;
    long long frames = 0;

    bool reached(const engine::Engine& engine) const {
        if (stopRequested.load() || engine.quitting()) {
            return true;
        }
        if (options.frames && frames >= *options.frames) {
            return true;
        }
        return options.seconds && engine.time().gameTime >= *options.seconds - 1e-9;
    }
};

void installStore(const Options& options) {
    const std::filesystem::path folder = engine::resolveDataFolder("modedash", options.dataDir);
    if (folder.empty()) {
        engine::logWarning("No data folder is known (no --data-dir, XDG_DATA_HOME or HOME); progress is kept "
                           "in memory only");
        engine::setPrefs(nullptr);
        return;
    }
    engine::setPrefs(engine::openKeyValueStore(folder));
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

int runHeadless(engine::Engine& engine, const Options& options) {
    RunLimits limits{options};
    while (!limits.reached(engine)) {
        engine.frame(kFixedStep);
        ++limits.frames;
    }
    return 0;
}

int runWindowed(engine::Engine& engine, const Options& options, std::ostream& err) {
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
    RunLimits limits{options};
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
    installStore(options);

    engine::Engine engine;
    if (options.seed) {
        engine.random().seed(*options.seed);
    }
    engine.registerScene(kTestSceneIndex, std::string(kTestSceneName),
                         scene ? scene : SceneBuilder([](engine::Engine& e) { buildTestScene(e); }));
    engine.loadScene(kTestSceneIndex);
    if (options.races || options.level || options.autoplay != Autoplay::Off) {
        out << "modedash: the test scene has no races; --races, --level and --autoplay apply to the game "
               "scene\n";
    }

    const int exitCode = options.headless ? runHeadless(engine, options) : runWindowed(engine, options, err);
    finish(engine);
    return exitCode;
}

} // namespace modedash
