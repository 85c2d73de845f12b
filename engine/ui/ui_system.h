#pragma once
// The UI's link to the window: its size in pixels, which screen-space canvases cover, and the
// list of what to draw. The program sets the size whenever the window changes; headless runs
// keep the default 1080 × 1920.
//
//   auto& ui = engine.system<engine::UiSystem>();
//   ui.setScreenSize({540, 960});
//   for (const engine::UiDrawItem& item : ui.drawList()) { ... }
//
// Warning: the pointers in a draw item are valid only until the scene changes (the next frame);
// build the list anew for every rendering.

#include "engine/core/engine_system.h"
#include "engine/core/math.h"
#include "engine/core/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Canvas;
class Engine;
class Image;
class Selectable;

struct UiDrawItem {
    enum class Kind { Image, Label };
    Kind kind = Kind::Image;
    const Canvas* canvas = nullptr;
    bool worldSpace = false; // true: corners are world positions, draw with the 3D camera
    int sortOrder = 0;       // the canvas's
    int order = 0;           // position in the whole list, the draw order

    // Corners of the quad: bottom-left, top-left, top-right, bottom-right of the element as laid
    // out (a tilted or scaled element tilts and scales them). Screen-space canvases: window
    // pixels, (0, 0) at the bottom-left, z = 0.
    std::array<Vec3, 4> corners{};
    // The corners' bounding rectangle in x and y (window pixels for screen-space canvases).
    Rectangle bounds;
    Color color; // the graphic's colour times its selectable's tint

    // Images: the texture (may be empty: a plain coloured quad) and the part of it to show over
    // the corners, u to the right and v up (v = 0 is the bottom row of the texture). A filled
    // image's corners and uv already cover only the filled part.
    const Image* image = nullptr;
    TextureHandle texture;
    Vec2 uvMin{0, 0};
    Vec2 uvMax{1, 1};

    // Labels: what and how to write inside the corners; lines run from corners[0] towards
    // corners[3].
    const Label* label = nullptr;
    std::string text;
    float fontSize = 0; // canvas units
    // Size of one canvas unit at the label: window pixels for screen-space canvases (the
    // canvas scale factor times any scaling of the label), world units for world-space ones.
    float pixelsPerUnit = 1;
    Label::HorizontalAlignment horizontalAlignment = Label::HorizontalAlignment::Left;
    Label::VerticalAlignment verticalAlignment = Label::VerticalAlignment::Top;
};

class UiSystem : public EngineSystem {
  public:
    explicit UiSystem(Engine& engine) : engine_(engine) {}

    Vec2 screenSize() const { return screenSize_; }
    // Window size in pixels; sizes below 1 are refused with an error.
    void setScreenSize(Vec2 size);

    // Grows with every change that may move or resize UI rectangles other than a change of the
    // scene's shape: a rectangle's anchors, pivot or size, the window size, a canvas's render
    // mode, a canvas scaler's settings. Rectangles and canvases keep their layout while neither
    // this nor Engine::structureVersion changes.
    std::uint64_t layoutVersion() const { return layoutVersion_; }
    void noteLayoutChange() { ++layoutVersion_; }

    // Every visible image and label of the loaded scenes, in draw order: canvases by sort order
    // (equal orders in hierarchy order), inside a canvas in hierarchy order (later siblings on
    // top). Hidden objects, disabled graphics and zero-area quads are left out.
    std::vector<UiDrawItem> drawList() const;

    // The top-most graphic that catches the pointer at a point in window pixels (bottom-left
    // origin) on a screen-space canvas, or nullptr.
    Graphic* graphicAt(Vec2 screenPoint) const;
    // The selectable that a press at this point goes to: the nearest one at or above the
    // top-most graphic there (nullptr when the graphic has none, or nothing is hit).
    Selectable* selectableAt(Vec2 screenPoint) const;

    Engine& engine() const { return engine_; }

  private:
    Engine& engine_;
    Vec2 screenSize_{1080, 1920};
    std::uint64_t layoutVersion_ = 0;
};

} // namespace engine
