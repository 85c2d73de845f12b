#pragma once
// The desktop window with its OpenGL 3.3 core context, and its input.
//
//   std::string error;
//   auto window = engine::gl::Window::open({}, error);   // 540 × 960, "Mode Dash", vsync
//   if (!window) { ...error says why, e.g. no display... }
//   while (running) { for (auto& event : window->pollEvents()) {...}  draw;  window->swap(); }
//
// One window at a time: it owns SDL's video subsystem for its lifetime.

#include "engine/render/gl/input_event.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::gl {

struct WindowSettings {
    std::string title = "Mode Dash";
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    bool visible = true;
};

struct PixelSize {
    int width = 0;
    int height = 0;
};

class SdlInputTranslator;

class Window {
  public:
    // Opens the window and makes its GL context current. Returns null and says why when there is
    // no display or no OpenGL 3.3 core context.
    static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The size in window units (what pointer positions use) and in framebuffer pixels (larger
    // on HiDPI screens; what the viewport uses).
    PixelSize windowSize() const;
    PixelSize drawableSize() const;

    // Everything that happened since the last call.
    std::vector<InputEvent> pollEvents();
    // Waits until an event arrives or `milliseconds` pass (a hidden window need not be drawn).
    void waitForEvents(int milliseconds);
    // Whether the window is hidden or minimised, as its events have told so far.
    bool hidden() const;
    void swap();

    // Seconds of a monotonic clock.
    double seconds() const;
    bool vsyncOn() const { return vsync_; }
    const std::string& glVersion() const { return glVersion_; }

  private:
    Window() = default;

    void* window_ = nullptr;  // SDL_Window
    void* context_ = nullptr; // SDL_GLContext
    std::unique_ptr<SdlInputTranslator> input_;
    bool vsync_ = false;
    std::string glVersion_;
};

} // namespace engine::gl
