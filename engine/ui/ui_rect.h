#pragma once
// UI rectangles: where a UI element sits inside its parent's rectangle.
//
//   auto& rect = object.addComponent<engine::UiRect>();
//   rect.setAnchors({0.5f, 0}, {0.5f, 0});     // bottom centre of the parent
//   rect.setPivot({0.5f, 0});
//   rect.setSize({200, 200});
//   rect.setAnchoredPosition({0, 40});         // 40 canvas units above the parent's bottom edge
//
// The anchors (min, max) are fractions of the parent's rectangle; the element's size is the
// anchored span plus sizeDelta; its pivot (a fraction of its own rectangle) sits at the anchor
// reference point plus the anchored position. The result is written to the object's Transform
// (local x and y, in the parent's units), so transform tweens and world positions work on UI
// elements too; a move of the transform from outside is read back as a new anchored position.
// Adding a UiRect takes over the object's local x and y.
//
// Layout is worked out only when something it depends on changes: its own settings, the parent's
// rectangle, the canvas size or the scene's shape (parents, components, enabled flags). Reading
// an element whose inputs are unchanged costs a few comparisons and no walk up the tree; setting
// a value it already has changes nothing.
//
// Coordinates: canvas units grow right and up. A screen-space canvas places its root so that
// world space is window pixels with (0, 0) at the bottom-left corner of the window, y up.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/structure_cached.h"

#include <array>
#include <cstdint>

namespace engine {

class Canvas;
class UiSystem;

// An axis-aligned rectangle: (x, y) is its bottom-left corner.
struct Rectangle {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
    float area() const { return width * height; }
    // Edges count as inside.
    bool contains(Vec2 point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    // Equal within a thousandth of a unit on every edge.
    bool operator==(const Rectangle& other) const;
};

// The bounding rectangle of corners in x and y.
Rectangle boundsOf(const std::array<Vec3, 4>& corners);

class UiRect : public ComponentOf<UiRect> {
  public:
    UiRect() = default;
    // A copy keeps its settings and takes its anchored position from its own transform the
    // first time it is placed.
    UiRect(const UiRect& other);

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const;
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(Vec2 anchor);
    void setAnchorMax(Vec2 anchor);
    void setAnchors(Vec2 min, Vec2 max);
    void setPivot(Vec2 pivot);
    void setAnchoredPosition(Vec2 position);
    void setSizeDelta(Vec2 sizeDelta);

    // The actual size: the anchored span of the parent plus sizeDelta. Setting it changes
    // sizeDelta so that the result has this size under the current anchors.
    Vec2 size() const;
    void setSize(Vec2 size);
    void setWidth(float width);   // height kept
    void setHeight(float height); // width kept

    // Edges relative to the anchors: offsetMin is the bottom-left corner's distance from the
    // lower anchor, offsetMax the top-right corner's distance from the upper anchor.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void setOffsetMin(Vec2 offset);
    void setOffsetMax(Vec2 offset);
    // Anchors (0, 0)–(1, 1) with both offsets zero: the element covers its parent.
    void stretchToParent();

    // The rectangle in the element's own local space (the pivot is the origin).
    Rectangle localRect() const;
    // The four corners in world space: bottom-left, top-left, top-right, bottom-right. Under a
    // screen-space canvas these are window pixels (z = 0); under a world-space canvas, world
    // positions.
    std::array<Vec3, 4> worldCorners() const;
    // The bounding rectangle in canvas units, (0, 0) at the bottom-left corner of the root
    // canvas. Without a canvas above: the bounding rectangle of the world corners.
    Rectangle canvasRect() const;
    // The bounding rectangle in window pixels, (0, 0) at the bottom-left corner of the window.
    // Only meaningful under a screen-space canvas; under a world-space canvas it equals the
    // bounding rectangle of the world corners' x and y.
    Rectangle screenRect() const;
    // A point of world space (window pixels for screen-space canvases) in the element's local
    // space, and whether it lies inside the rectangle.
    Vec2 toLocal(Vec3 worldPoint) const;
    bool containsWorldPoint(Vec3 point) const;

    // The nearest canvas at or above this element, and the top-most one.
    Canvas* canvas() const;
    Canvas* rootCanvas() const;

    // Brings the object's local position up to date with the anchors, the parent's rectangle
    // and any outside move of the transform. Every query does this itself; it is public for
    // code that reads the Transform directly.
    void refreshPlacement() const;

    // How many times the rectangle and its anchor reference point have been worked out: grows
    // only when something the layout depends on has changed.
    unsigned long long layoutPasses() const { return layoutPasses_; }

    // Grows with every change of the element's own settings: anchors, pivot, size delta and
    // anchored position (an outside move of the transform counts once a query has read it back;
    // the transform's own version tells it at once).
    std::uint64_t version() const { return version_; }

  private:
    // The lookups up the hierarchy, found again after any change of the scene's shape.
    struct Links {
        Canvas* own = nullptr;          // the enabled canvas on this object
        bool ownIsRoot = false;         // ... with no canvas above it
        Canvas* parentCanvas = nullptr; // the enabled canvas on the parent object
        bool parentCanvasIsRoot = false;
        const UiRect* parentRect = nullptr; // the UiRect on the parent object
        Canvas* nearest = nullptr;          // the nearest canvas at or above this element
        Canvas* top = nullptr;              // the top-most one
    };

    UiSystem& ui() const;
    const Links& links() const;
    Links findLinks() const;
    // A screen-space root canvas on this object, which owns its placement and rectangle.
    Canvas* drivingCanvas() const;
    // Works out the parent's rectangle, the size, the local rectangle and the anchor reference
    // point when one of their inputs has changed since the last time.
    void updateLayout() const;
    // A change of this element's own anchors, pivot or size.
    void settingsChanged();
    // Places the object anew from the anchored position.
    void writePosition() const;
    // Places every UI ancestor, top first, so that world positions read below are current.
    void placeAncestors() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    mutable Vec2 anchoredPosition_{0, 0};
    // What was last written to the transform, to tell an outside move from a layout change.
    mutable bool placed_ = false;
    mutable Vec2 writtenLocal_{0, 0};
    // The transform's version and the anchor reference at the last placement that left nothing
    // to do: while both are unchanged, placing again would change nothing.
    mutable bool settled_ = false;
    mutable unsigned long long settledTransformVersion_ = 0;
    mutable Vec2 settledReference_{0, 0};

    mutable UiSystem* ui_ = nullptr;
    mutable StructureCached<Links> links_;
    // The layout and the inputs it was worked out from.
    mutable bool layoutKnown_ = false;
    mutable std::uint64_t layoutVersionSeen_ = 0;
    mutable std::uint64_t structureSeen_ = 0;
    mutable Rectangle parentArea_;
    mutable Vec2 drivingSize_{0, 0};
    mutable bool driven_ = false;
    mutable Vec2 size_{0, 0};
    mutable Rectangle localRect_;
    mutable Vec2 reference_{0, 0};
    mutable unsigned long long layoutPasses_ = 0;
    mutable std::uint64_t version_ = 0;
};

} // namespace engine
