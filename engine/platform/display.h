#pragma once
// What a program needs from the platform it runs on: a drawing surface whose GL context is
// current, its sizes, the input that arrived since the last frame, a clock, and showing a drawn
// frame. Each platform has its backend (engine/platform/sdl for the desktop, engine/platform/web
// for the browser); the program links one of them, and the renderer sees only the sizes.
//
//   std::string error;
//   auto display = engine::platform::openDisplay({}, error);   // 540 × 960, "Mode Dash", vsync
//   if (!display) { ...error says why, e.g. no display... }
//   each frame: for (auto& event : display->pollEvents()) {...}  draw;  display->present();
//
// One display at a time.

#include "engine/platform/input_event.h"
#include "engine/platform/pixel_size.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::platform {

struct DisplaySettings {
    std::string title = "Mode Dash";
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    bool visible = true;
};

class Display {
  public:
    virtual ~Display() = default;
    Display() = default;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // The size in window units (what pointer positions use) and in framebuffer pixels (larger
    // on HiDPI screens; what the viewport uses).
    virtual PixelSize windowSize() const = 0;
    virtual PixelSize drawableSize() const = 0;

    // Everything that happened since the last call.
    virtual std::vector<InputEvent> pollEvents() = 0;
    // Waits until an event arrives or `milliseconds` pass (a hidden display need not be drawn).
    // Where the platform owns the loop (the browser), this returns at once.
    virtual void waitForEvents(int milliseconds) = 0;
    // Whether the surface is hidden or minimised, as its events have told so far.
    virtual bool hidden() const = 0;
    // Shows the frame drawn since the last call.
    virtual void present() = 0;

    // Seconds of a monotonic clock.
    virtual double seconds() const = 0;
    virtual bool vsyncOn() const = 0;
    // The GL version string of the context, for the log.
    virtual const std::string& glVersion() const = 0;
};

// Opens the display of the backend the program is linked with and makes its GL context
// current. Returns null and says why when there is no display or no usable GL context.
std::unique_ptr<Display> openDisplay(const DisplaySettings& settings, std::string& error);

} // namespace engine::platform
