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
// Coordinates: canvas units grow right and up. A screen-space canvas places its root so that
// world space is window pixels with (0, 0) at the bottom-left corner of the window, y up.

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <array>

namespace engine {

class Canvas;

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

  private:
    // The parent's rectangle in the parent's local space, and the anchor reference point in it.
    Rectangle parentRect() const;
    Vec2 anchorReference(const Rectangle& parent) const;
    // Places the object anew from the anchored position.
    void writePosition() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    mutable Vec2 anchoredPosition_{0, 0};
    // What was last written to the transform, to tell an outside move from a layout change.
    mutable bool placed_ = false;
    mutable Vec2 writtenLocal_{0, 0};
};

} // namespace engine
