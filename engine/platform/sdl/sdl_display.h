#pragma once
// The desktop backend of the display: an SDL2 window with its OpenGL 3.3 core context (through
// libepoxy), and its input. openDisplay() of this backend opens one.
//
// It owns SDL's video subsystem for its lifetime.

#include "engine/platform/display.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::platform {

class SdlInputTranslator;

class SdlDisplay final : public Display {
  public:
    // Returns null and says why when there is no display or no OpenGL 3.3 core context.
    static std::unique_ptr<SdlDisplay> open(const DisplaySettings& settings, std::string& error);
    ~SdlDisplay() override;

    PixelSize windowSize() const override;
    PixelSize drawableSize() const override;
    std::vector<InputEvent> pollEvents() override;
    void waitForEvents(int milliseconds) override;
    bool hidden() const override;
    void present() override;
    double seconds() const override;
    bool vsyncOn() const override { return vsync_; }
    const std::string& glVersion() const override { return glVersion_; }

  private:
    SdlDisplay() = default;

    void* window_ = nullptr;  // SDL_Window
    void* context_ = nullptr; // SDL_GLContext
    std::unique_ptr<SdlInputTranslator> input_;
    bool vsync_ = false;
    std::string glVersion_;
};

} // namespace engine::platform
