/*
 * Runs a WebGL2 canvas whose input arrives by browser callbacks instead of a queue to poll. The
 * callbacks get the display's raw address, pass touch, mouse and key events through its
 * WebInputTranslator and append the results to pending_, which pollEvents() hands over whole. The
 * same pollEvents() measures the canvas again, so sizes stay current only while it is called
 * regularly. The display must stay at its address until the destructor has removed the callbacks.
 */
#include "engine/platform/web/web_display.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::platform {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr double kMostPixelRatio = 2.0;

// userData is the address that open() registered with each callback.
WebDisplay* displayOf(void* userData) {
    return static_cast<WebDisplay*>(userData);
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* userData) {
    WebDisplay* display = displayOf(userData);
    // A cancelled touch falls into End as well, so its finger is released rather than left down.
    const TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchPhase::Start
                             : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::Move
                                                                  : TouchPhase::End;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        // The event also lists fingers that did not change. Without this skip, lifting one finger
        // would end the others too.
        if (point.isChanged == 0) {
            continue;
        }
        const Vec2 position{static_cast<float>(point.targetX), static_cast<float>(point.targetY)};
        if (auto translated = display->input().touch(phase, point.identifier, position)) {
            display->queue(std::move(*translated));
        }
    }
    return EM_TRUE; // no scrolling, zooming or synthetic mouse events from the touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* userData) {
    // Only the main button, 0 in the DOM, acts as a pointer; other buttons are left to the page. A
    // move is not about one button, so its button field is not tested.
    if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) {
        return EM_FALSE;
    }
    WebDisplay* display = displayOf(userData);
    const TouchPhase phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? TouchPhase::Start
                             : type == EMSCRIPTEN_EVENT_MOUSEUP ? TouchPhase::End
                                                                : TouchPhase::Move;
    const Vec2 position{static_cast<float>(event->targetX), static_cast<float>(event->targetY)};
    if (auto translated = display->input().mouse(phase, position)) {
        display->queue(std::move(*translated));
    }
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* userData) {
    // The browser resends keydown while a key is held; only the first one is queued.
    if (event->repeat != 0) {
        return EM_FALSE;
    }
    WebDisplay* display = displayOf(userData);
    display->queue(display->input().key(type == EMSCRIPTEN_EVENT_KEYDOWN, event->key));
    return EM_FALSE; // the page's own keys (reload, ...) keep working
}

EM_BOOL onVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* event, void* userData) {
    displayOf(userData)->setHidden(event->hidden != 0);
    return EM_FALSE;
}

} // namespace

std::unique_ptr<WebDisplay> WebDisplay::open(const DisplaySettings& settings, std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_FALSE;
    // Screenshots read the frame back before it is shown, so the buffer need not be kept.
    attributes.preserveDrawingBuffer = EM_FALSE;
    // A handle of zero or below means failure. No WebDisplay exists yet at that point, so
    // returning needs no cleanup.
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        error = "this browser has no WebGL2";
        return nullptr;
    }
    std::unique_ptr<WebDisplay> display(new WebDisplay());
    // Stored right away, so that from here on the destructor destroys the context.
    display->context_ = static_cast<int>(context);
    // glGetString() below needs a current context.
    emscripten_webgl_make_context_current(context);
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    display->glVersion_ = version != nullptr ? version : "";
    // An empty title keeps the one the page already has.
    if (!settings.title.empty()) {
        emscripten_set_window_title(settings.title.c_str());
    }

    void* self = display.get();
    emscripten_set_touchstart_callback(kCanvas, self, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, self, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, self, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, self, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, self, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(kCanvas, self, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(kCanvas, self, EM_TRUE, onMouse);
    // Keys are taken from the window, because a canvas gets key events only while it has the
    // focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(self, EM_TRUE, onVisibility);
    // Measured before the caller sees the display, so windowSize() is valid at once and the first
    // pollEvents() does not report the initial size as a change.
    display->fitDrawingBuffer();
    return display;
}

WebDisplay::~WebDisplay() {
    // The listeners hold a pointer to this object, so they go first. The call removes every
    // listener registered through emscripten's HTML5 API, not just those of this display.
    emscripten_html5_remove_all_event_listeners();
    if (context_ > 0) {
        emscripten_webgl_destroy_context(context_);
    }
}

// Measures the canvas and sizes its buffer to match. A 400 x 800 CSS pixel canvas at pixel ratio 3
// is capped to 2: window_ becomes 400 x 800 and drawable_ 800 x 1600.
void WebDisplay::fitDrawingBuffer() {
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    // Drawn at most at twice the page's resolution: a phone's third pixel a side would cost the
    // GPU more than twice the pixels of two for a picture that looks the same at arm's length.
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), kMostPixelRatio);
    window_ = {static_cast<int>(std::lround(cssWidth)), static_cast<int>(std::lround(cssHeight))};
    const PixelSize wanted{static_cast<int>(std::lround(cssWidth * ratio)),
                           static_cast<int>(std::lround(cssHeight * ratio))};
    // Setting a canvas's size clears it even when the size is the same, so it is set only on a
    // change.
    if (wanted.width != drawable_.width || wanted.height != drawable_.height) {
        emscripten_set_canvas_element_size(kCanvas, wanted.width, wanted.height);
        drawable_ = wanted;
    }
}

PixelSize WebDisplay::windowSize() const {
    return window_;
}

PixelSize WebDisplay::drawableSize() const {
    return drawable_;
}

// Resized is judged by window_ and carries window units. A change of pixel ratio alone resizes the
// drawing buffer without an event, so drawing code should read drawableSize() rather than wait for
// Resized.
std::vector<InputEvent> WebDisplay::pollEvents() {
    const PixelSize before = window_;
    fitDrawingBuffer();
    if (before.width != window_.width || before.height != window_.height) {
        InputEvent resized;
        resized.kind = InputKind::Resized;
        resized.width = window_.width;
        resized.height = window_.height;
        // Queued last, behind the input that the callbacks had already collected.
        pending_.push_back(resized);
    }
    std::vector<InputEvent> events;
    // The swap hands over the events and leaves pending_ empty, so each event is delivered once.
    events.swap(pending_);
    return events;
}

void WebDisplay::waitForEvents(int /*milliseconds*/) {}

void WebDisplay::setHidden(bool hidden) {
    // A repeated report of the same state queues nothing, so Hidden and Shown alternate.
    if (hidden == hidden_) {
        return;
    }
    hidden_ = hidden;
    InputEvent event;
    event.kind = hidden ? InputKind::Hidden : InputKind::Shown;
    pending_.push_back(event);
}

void WebDisplay::present() {}

double WebDisplay::seconds() const {
    // emscripten_get_now() counts in milliseconds.
    return emscripten_get_now() / 1000.0;
}

std::unique_ptr<Display> openDisplay(const DisplaySettings& settings, std::string& error) {
    return WebDisplay::open(settings, error);
}

} // namespace engine::platform
