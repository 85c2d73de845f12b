#pragma once
// The program's run: the data folder (store, build settings, app events and attribution), the
// audio output, the level scene with its race reporter (and the autopilot when asked), and either
// the headless loop (fixed 1/60 s frames, no window, GL or audio device) or the window loop (SDL2
// window, GL renderer, input to the UI event system, frame pacing). Every race's summary line goes
// to `out`. Quitting, however it comes, runs the engine's quit notification (which writes the
// line of a race that has its result) and flushes the store.

#include "app/options.h"
#include "engine/render/gl/draw_area.h"
#include "engine/render/gl/input_event.h"
#include "engine/render/gl/window.h"

#include <functional>
#include <iosfwd>

namespace engine {
class Engine;
}

namespace modedash {

using SceneBuilder = std::function<void(engine::Engine&)>;

// Returns the process exit code: 0 after a normal end, 1 when a data file is bad (the message
// names the file and the field), when another copy uses the data folder, when there is no
// display (or no GL) for a windowed run, or when the screenshot cannot be written. `scene`
// builds the scene to play instead of the level scene (tests); options.testScene plays the
// program's test scene.
int runProgram(const Options& options, std::ostream& out, std::ostream& err, const SceneBuilder& scene = {});

// Hands one window input to the game: pointers and keys to the scene's UI event system, the
// window being hidden or shown again to the app-events service (whose hide/show callback stops
// and restarts game time). Quit and resize are the loop's own business.
// Pointer positions are window units; `area` is the part of the window the picture is drawn in
// (the UI's screen), and a press outside it presses nothing.
void deliverInput(engine::Engine& engine, const engine::gl::InputEvent& event,
                  const engine::gl::DrawArea& area);

// Asks a running program to stop at the end of its frame (signal handlers call this).
void requestStop();

} // namespace modedash
