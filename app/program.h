#pragma once
// The program's run: the data folder (store, build settings, app events and attribution), the
// audio output, the level scene with its race reporter (and the autopilot when asked), and its
// frames, either headless (fixed 1/60 s frames, no display, GL or audio device) or on the
// platform's display (GL renderer, input to the UI event system, frame pacing). Every race's
// summary line goes to `out`. Quitting, however it comes, runs the engine's quit notification
// (which writes the line of a race that has its result) and flushes the store.
//
// The frame is one step function, so that a loop of the program's own (the desktop) and one
// that the platform owns (the browser's animation frames) drive the same run:
//
//   int exitCode = 0;
//   auto run = ProgramRun::start(options, std::cout, std::cerr, exitCode);
//   if (!run) { return exitCode; }
//   while (run->step()) {}
//   return run->finish();

#include "app/autopilot/press_record.h"
#include "app/autopilot/press_replay.h"
#include "app/autopilot/race_reporter.h"
#include "app/options.h"
#include "engine/core/ref.h"
#include "engine/platform/display.h"
#include "engine/platform/draw_area.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/input_event.h"
#include "engine/store/folder_lock.h"

#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>

namespace engine {
class Engine;
namespace gl {
class GlRenderer;
}
} // namespace engine

namespace modedash {

using SceneBuilder = std::function<void(engine::Engine&)>;

class ProgramRun {
  public:
    // Sets the run up: data folder, store, scene and, unless headless, the display and the
    // renderer. Returns null, with the process exit code in `exitCode`, when it cannot start
    // (the reasons of runProgram's exit code 1 and 2); `err` says why.
    static std::unique_ptr<ProgramRun> start(const Options& options, std::ostream& out, std::ostream& err,
                                             int& exitCode, const SceneBuilder& scene = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // One frame: the display's input, the engine's frame, the drawing. False once the run has
    // reached one of its limits or was asked to stop; then call finish().
    bool step();
    // Quits the engine and flushes the store; returns the process exit code.
    int finish();

  private:
    ProgramRun(Options options, std::ostream& out, std::ostream& err);
    int setUp(const SceneBuilder& scene);
    int openDisplay();
    bool limitsReached() const;
    bool replayerPlays() const; // a replay has presses left
    engine::platform::DrawArea drawArea(engine::platform::PixelSize windowSize) const;
    void takeScreenshot(engine::platform::PixelSize drawable);

    const Options options_;
    std::ostream& out_;
    std::ostream& err_;
    // Held until the run has flushed its store, so declared before everything that uses it.
    engine::FolderLock lock_;
    std::unique_ptr<engine::Engine> engine_;
    engine::Ref<RaceReporter> reporter_; // empty when the scene has no races
    std::optional<PressRecord> replay_;  // the record a --replay run plays
    engine::Ref<PressReplay> replayer_;
    std::unique_ptr<engine::platform::Display> display_;
    std::unique_ptr<engine::gl::GlRenderer> renderer_;
    engine::platform::FramePacer pacer_;
    double lastSeconds_ = 0;
    double fixedOwed_ = 0; // real seconds not yet stepped by an autopilot run's fixed frames
    long long frames_ = 0;
    bool shot_ = false;
    std::chrono::steady_clock::time_point started_; // when start() was called
    bool firstFrameShown_ = false;
    int exitCode_ = 0;
};

// Starts a run and steps it to its end. Returns the process exit code: 0 after a normal end, 1 when a data
// file is bad (the message names the file and the field), when another copy uses the data folder, when there
// is no display (or no GL) for a windowed run, or when the screenshot cannot be written. `scene` builds the
// scene to play instead of the level scene (tests); options.testScene plays the program's test scene.
int runProgram(const Options& options, std::ostream& out, std::ostream& err, const SceneBuilder& scene = {});

// Hands one window input to the game: pointers and keys to the scene's UI event system, the
// window being hidden or shown again to the app-events service (whose hide/show callback stops
// and restarts game time). Quit and resize are the loop's own business.
// Pointer positions are window units; `area` is the part of the window the picture is drawn in
// (the UI's screen), and a press outside it presses nothing.
void deliverInput(engine::Engine& engine, const engine::platform::InputEvent& event,
                  const engine::platform::DrawArea& area);

// Asks a running program to stop at the end of its frame (signal handlers call this).
void requestStop();

} // namespace modedash
