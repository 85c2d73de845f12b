#include "engine/platform/sdl/sdl_display.h"

#include "engine/platform/sdl/sdl_input.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <optional>
#include <string>
#include <string_view>

namespace engine::platform {

namespace {

SDL_Window* sdlWindow(void* window) {
    return static_cast<SDL_Window*>(window);
}

// The size of the current GL surface as the X server has it. SDL's sizes are those it asked the
// window system for: a full-screen window under no window manager is never resized, yet SDL then
// reports the screen's size. Only on X11 with a GLX context; elsewhere SDL's sizes stand.
std::optional<PixelSize> glxSurfaceSize() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string_view(driver) != "x11") {
        return std::nullopt;
    }
    ::Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == 0) {
        return std::nullopt;
    }
    unsigned int width = 0;
    unsigned int height = 0;
    glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
    glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
    if (width == 0 || height == 0) {
        return std::nullopt;
    }
    return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

PixelSize sdlDrawableSize(void* window) {
    PixelSize size;
    SDL_GL_GetDrawableSize(sdlWindow(window), &size.width, &size.height);
    return size;
}

} // namespace

std::unique_ptr<SdlDisplay> SdlDisplay::open(const DisplaySettings& settings, std::string& error) {
    // Touches must not arrive twice (once as a synthetic mouse press).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display available (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Without a display SDL falls back to drivers that draw nowhere; a window there would run
    // unseen, so take them only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string chosen = driver != nullptr ? driver : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((chosen == "offscreen" || chosen == "dummy" || chosen == "evdev") &&
        (asked == nullptr || chosen != asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = "no display available";
        return nullptr;
    }
    std::unique_ptr<SdlDisplay> window(new SdlDisplay());
    window->input_ = std::make_unique<SdlInputTranslator>();

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (settings.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (settings.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       settings.width, settings.height, flags);
    if (window->window_ == nullptr) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return nullptr;
    }
    window->context_ = SDL_GL_CreateContext(sdlWindow(window->window_));
    if (window->context_ == nullptr) {
        error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(sdlWindow(window->window_), static_cast<SDL_GLContext>(window->context_));
    if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0) {
        error = "the OpenGL context is older than 3.3 core";
        return nullptr;
    }
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    window->glVersion_ = version != nullptr ? version : "";
    if (settings.vsync) {
        // Adaptive vsync first; not every driver has it.
        window->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    return window;
}

SdlDisplay::~SdlDisplay() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(sdlWindow(window_));
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

PixelSize SdlDisplay::windowSize() const {
    PixelSize size;
    SDL_GetWindowSize(sdlWindow(window_), &size.width, &size.height);
    // Where the surface is not the size SDL believes, the window is not either: scaled by the
    // same factor (pointer positions come in the real window's units).
    const PixelSize believed = sdlDrawableSize(window_);
    if (const auto real = glxSurfaceSize();
        real && believed.width > 0 && believed.height > 0 &&
        (real->width != believed.width || real->height != believed.height)) {
        size.width = static_cast<int>(static_cast<long long>(size.width) * real->width / believed.width);
        size.height = static_cast<int>(static_cast<long long>(size.height) * real->height / believed.height);
    }
    return size;
}

PixelSize SdlDisplay::drawableSize() const {
    if (const auto real = glxSurfaceSize()) {
        return *real;
    }
    return sdlDrawableSize(window_);
}

std::vector<InputEvent> SdlDisplay::pollEvents() {
    std::vector<InputEvent> events;
    const PixelSize size = windowSize();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (auto translated = input_->translate(event, size.width, size.height)) {
            events.push_back(std::move(*translated));
        }
    }
    return events;
}

void SdlDisplay::waitForEvents(int milliseconds) {
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

bool SdlDisplay::hidden() const {
    return input_->hidden();
}

void SdlDisplay::present() {
    SDL_GL_SwapWindow(sdlWindow(window_));
}

double SdlDisplay::seconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

std::unique_ptr<Display> openDisplay(const DisplaySettings& settings, std::string& error) {
    return SdlDisplay::open(settings, error);
}

} // namespace engine::platform
