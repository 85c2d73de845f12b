#pragma once
// The browser backend of the display: the page's canvas (#canvas) with a WebGL2 context, and
// its input through emscripten's HTML5 API. openDisplay() of this backend opens it.
//
// The canvas is as large as the page lays it out (CSS pixels are window units); its drawing
// buffer follows that size times the screen's pixel ratio (at most 2), checked every frame. The browser
// owns the loop: present() only ends the frame (the page shows it when the animation-frame
// callback returns) and waitForEvents() returns at once.

#include "engine/platform/display.h"
#include "engine/platform/web/web_input.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::platform {

class WebDisplay final : public Display {
  public:
    // Returns null and says why when the page has no canvas or the browser no WebGL2.
    static std::unique_ptr<WebDisplay> open(const DisplaySettings& settings, std::string& error);
    ~WebDisplay() override;

    PixelSize windowSize() const override;
    PixelSize drawableSize() const override;
    std::vector<InputEvent> pollEvents() override;
    void waitForEvents(int milliseconds) override;
    bool hidden() const override { return hidden_; }
    void present() override;
    double seconds() const override;
    bool vsyncOn() const override { return true; }
    const std::string& glVersion() const override { return glVersion_; }

    // What the HTML5 callbacks hand over.
    void queue(InputEvent event) { pending_.push_back(std::move(event)); }
    void setHidden(bool hidden);
    WebInputTranslator& input() { return input_; }

  private:
    WebDisplay() = default;
    void fitDrawingBuffer();

    int context_ = 0; // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    WebInputTranslator input_;
    std::vector<InputEvent> pending_;
    PixelSize window_;
    PixelSize drawable_;
    bool hidden_ = false;
    std::string glVersion_;
};

} // namespace engine::platform
