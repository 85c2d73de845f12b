#pragma once
// Canvases: the roots of UI trees.
//
//   auto& root = engine.createObject("Canvas");
//   root.addComponent<engine::UiRect>();
//   auto& canvas = root.addComponent<engine::Canvas>();
//   canvas.setSortOrder(1);
//   auto& scaler = root.addComponent<engine::CanvasScaler>();
//   scaler.setScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
//   scaler.setReferenceResolution({1080, 1920});
//
// A screen-space canvas is drawn over the 3D view. It places its own object so that world space
// below it is window pixels ((0, 0) bottom-left, y up) and its rectangle covers the window in
// canvas units: window size / scale factor. Canvases with a higher sort order are drawn over
// (and catch the pointer before) lower ones; equal orders keep hierarchy order.
//
// A world-space canvas is placed by its Transform like any object (an overhead name tag turned
// to the camera); its rectangle is its UiRect's size, in the object's local units. Its elements
// lie in its local x-y plane and read left to right for a viewer looking along its +z axis;
// seen from the +z side (after lookAt(camera)) they appear mirrored.
//
// Only the top-most canvas of a tree counts; a canvas below another one is an ordinary part of
// its tree.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/structure_cached.h"

#include <cstdint>

namespace engine {

class CanvasScaler;
class SceneObject;
class UiRect;
class UiSystem;

class Canvas : public ComponentOf<Canvas> {
  public:
    enum class RenderMode { ScreenSpace, WorldSpace };

    RenderMode renderMode() const { return renderMode_; }
    void setRenderMode(RenderMode mode);
    bool isScreenSpace() const { return renderMode_ == RenderMode::ScreenSpace; }
    bool isWorldSpace() const { return renderMode_ == RenderMode::WorldSpace; }

    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }

    // Whether the pointer can hit the elements of this canvas (on by default).
    bool catchesPointer() const { return catchesPointer_; }
    void setCatchesPointer(bool catches) { catchesPointer_ = catches; }

    // True when no canvas sits above this one.
    bool isRootCanvas() const;
    // Window pixels per canvas unit: from the canvas scaler on the same object, else 1.
    // World-space canvases always report 1.
    float scaleFactor() const;
    // The canvas rectangle's size in canvas units (window size / scale factor for a screen-space
    // root canvas, the UiRect's size for a world-space or nested one).
    Vec2 size() const;
    // The UiRect on the canvas's object, if any.
    UiRect* rect() const;

    // Moves a screen-space root canvas to cover the current window; changes the transform only
    // when the placement differs. A change of the window size or of the scaler's settings does
    // this at once, so world positions under the canvas are always window pixels.
    void applyPlacement() const;

    void onCreate() override { applyPlacement(); }
    void onEnable() override { applyPlacement(); }

  private:
    UiSystem& ui() const;

    RenderMode renderMode_ = RenderMode::ScreenSpace;
    int sortOrder_ = 0;
    bool catchesPointer_ = true;

    // Copies of a canvas work these out for themselves.
    template <typename T> struct Fresh : T {
        Fresh() = default;
        Fresh(const Fresh&) : T() {}
        Fresh& operator=(const Fresh&) = delete;
    };
    // The lookups on and above the canvas's object, found again after a change of the scene's shape.
    struct Links {
        bool isRoot = true;
        UiRect* rect = nullptr;
        CanvasScaler* scaler = nullptr; // the first enabled one on the object
    };
    // The scale and size, worked out again after any change of the shape or the UI layout.
    struct Measure {
        bool known = false;
        std::uint64_t structure = 0;
        std::uint64_t layoutVersion = 0;
        float scale = 1;
        Vec2 size{0, 0};
    };
    // The window, scale and transform version of the last placement of a parentless canvas.
    struct Placement {
        bool known = false;
        Vec2 screen{0, 0};
        float scale = 1;
        unsigned long long transformVersion = 0;
    };
    const Links& links() const;
    const Measure& measure() const;

    mutable UiSystem* ui_ = nullptr;
    mutable StructureCached<Links> links_;
    mutable Fresh<Measure> measure_;
    mutable Fresh<Placement> placement_;
};

// The first enabled canvas on an object, if any.
Canvas* enabledCanvasOn(const SceneObject& object);

class CanvasScaler : public ComponentOf<CanvasScaler> {
  public:
    enum class ScaleMode {
        ConstantPixelSize,  // scale factor as set
        ScaleWithScreenSize // reference resolution scaled to the window
    };

    ScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(ScaleMode mode);

    Vec2 referenceResolution() const { return referenceResolution_; }
    // Sizes below 1 are refused with an error.
    void setReferenceResolution(Vec2 resolution);

    // 0 matches the width, 1 the height, between them a blend (on a logarithmic scale, so that
    // halving one side and doubling the other cancel out). Clamped to 0..1.
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float match);

    // Used by ConstantPixelSize. Values of 0 or less are refused with an error.
    float constantScaleFactor() const { return constantScale_; }
    void setConstantScaleFactor(float factor);

    // Window pixels per canvas unit for a window of this size.
    float scaleFactorFor(Vec2 windowSize) const;

    void onCreate() override { placeCanvas(); }
    void onEnable() override { placeCanvas(); }
    void onDisable() override { placeCanvas(); }

  private:
    void placeCanvas() const;

    ScaleMode scaleMode_ = ScaleMode::ConstantPixelSize;
    Vec2 referenceResolution_{1080, 1920};
    float match_ = 0;
    float constantScale_ = 1;
};

} // namespace engine
