#pragma once
// A small UI scene for the tests: one screen-space canvas laid out for 1080 × 1920 and helpers
// that add rectangles, images and buttons to it.

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace engine {
// A rectangle in a failed expectation, as (x, y, width, height).
inline void PrintTo(const Rectangle& r, std::ostream* out) {
    *out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
} // namespace engine

namespace uitest {

// Records the operations that bindings call on it.
class Target : public engine::ComponentOf<Target> {
  public:
    std::vector<std::string> calls;

    void SetPlayer(int mode) { calls.push_back("SetPlayer(" + std::to_string(mode) + ")"); }
    void OnStart() { calls.push_back("OnStart()"); }
    void SetIsDown(bool down) {
        calls.push_back(std::string("SetIsDown(") + (down ? "true" : "false") + ")");
    }
    void UpdateSlider(float value) { calls.push_back("UpdateSlider(" + std::to_string(value) + ")"); }

    static engine::MethodTable makeMethodTable() {
        return engine::MethodTable()
            .add("SetPlayer", &Target::SetPlayer)
            .add("OnStart", &Target::OnStart)
            .add("SetIsDown", &Target::SetIsDown)
            .add("UpdateSlider", &Target::UpdateSlider);
    }
};

inline constexpr engine::Vec2 kReference{1080, 1920};

class UiScene : public ::testing::Test {
  protected:
    engine::Engine engine;
    engine::SceneObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::CanvasScaler* scaler = nullptr;
    engine::EventSystem* events = nullptr;
    Target* target = nullptr;

    void SetUp() override {
        canvasObject = &engine.createObject("Canvas");
        canvasObject->addComponent<engine::UiRect>();
        canvas = &canvasObject->addComponent<engine::Canvas>();
        scaler = &canvasObject->addComponent<engine::CanvasScaler>();
        scaler->setScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->setReferenceResolution(kReference);
        auto& eventObject = engine.createObject("EventSystem");
        events = &eventObject.addComponent<engine::EventSystem>();
        target = &engine.createObject("Target").addComponent<Target>();
        ui().setScreenSize(kReference);
    }

    engine::UiSystem& ui() { return engine.system<engine::UiSystem>(); }

    // A rectangle under `parent` (the canvas when null) with the given anchors, pivot, size and
    // anchored position.
    engine::UiRect& rect(const std::string& name, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                         engine::Vec2 pivot, engine::Vec2 size, engine::Vec2 position,
                         engine::SceneObject* parent = nullptr) {
        auto& object = engine.createObject(name, parent != nullptr ? parent : canvasObject);
        auto& area = object.addComponent<engine::UiRect>();
        area.setAnchors(anchorMin, anchorMax);
        area.setPivot(pivot);
        area.setSize(size);
        area.setAnchoredPosition(position);
        return area;
    }

    // A centred box of the given size and position, with an image.
    engine::Image& box(const std::string& name, engine::Vec2 size, engine::Vec2 position = {0, 0},
                       engine::SceneObject* parent = nullptr) {
        auto& area = rect(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position, parent);
        return area.sceneObject().addComponent<engine::Image>();
    }

    // A button with an image, bound to SetPlayer(mode) of the target.
    engine::Button& modeButton(const std::string& name, int mode, engine::Vec2 size, engine::Vec2 position,
                               engine::SceneObject* parent = nullptr) {
        engine::Image& image = box(name, size, position, parent);
        auto& button = image.sceneObject().addComponent<engine::Button>();
        button.addClickBinding(*target, "SetPlayer", mode);
        return button;
    }

    // Window pixels (top-left origin) of a canvas point (bottom-left origin, reference units)
    // for a window of `window` pixels.
    static engine::Vec2 windowPixel(engine::Vec2 canvasPoint, engine::Vec2 window = kReference) {
        const float scale = window.x / kReference.x;
        return {canvasPoint.x * scale, window.y - canvasPoint.y * scale};
    }

    // A tap: press and release at a canvas point, handled by one frame.
    void tap(engine::Vec2 canvasPoint, engine::Vec2 window = kReference) {
        events->pointerDown(windowPixel(canvasPoint, window), window);
        events->pointerUp(windowPixel(canvasPoint, window), window);
        engine.frame(1.0f / 60);
    }
};

} // namespace uitest
