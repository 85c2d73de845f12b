/*
 * Computes UI rectangles from anchors, pivot and size delta, and keeps them in step with the
 * transform. Layout is pulled on demand: updateLayout asks for the parent's localRect, which
 * updates the parent first, and yields the size and the reference point that anchored positions
 * count from. refreshPlacement then reconciles anchored position and transform, in whichever
 * direction the last change came from. Setters that move the element refresh first, then change,
 * then write. Queries in world space place the ancestors top first, because transforms build on
 * them.
 */
#include "engine/ui/ui_rect.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Vec2 multiply(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

Rectangle centered(Vec2 size) {
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

bool sameBits(const Rectangle& a, const Rectangle& b) {
    return sameBits(a.min(), b.min()) && sameBits(a.size(), b.size());
}

// Places every UI ancestor of an object, top first: the slow walk, for elements whose parent has
// no UiRect of its own.
void placeAncestorsOf(const SceneObject& object) {
    const SceneObject* parent = object.parent();
    if (parent == nullptr) {
        return;
    }
    // Recursion comes first, so that a parent stands in its place before the objects under it.
    placeAncestorsOf(*parent);
    if (UiRect* rect = parent->getComponent<UiRect>()) {
        rect->refreshPlacement();
    } else if (Canvas* canvas = enabledCanvasOn(*parent);
               canvas != nullptr && canvas->isScreenSpace() && canvas->isRootCanvas()) {
        canvas->applyPlacement();
    }
}

} // namespace

Rectangle boundsOf(const std::array<Vec3, 4>& corners) {
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec3& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool Rectangle::operator==(const Rectangle& other) const {
    constexpr float tolerance = 1e-3f;
    return std::abs(x - other.x) < tolerance && std::abs(y - other.y) < tolerance &&
           std::abs(width - other.width) < tolerance && std::abs(height - other.height) < tolerance;
}

// Copies the settings alone; links, layout and placement state are left to their defaults and
// worked out for the new object.
UiRect::UiRect(const UiRect& other)
    : ComponentOf<UiRect>(other), anchorMin_(other.anchorMin_), anchorMax_(other.anchorMax_),
      pivot_(other.pivot_), sizeDelta_(other.sizeDelta_) {
    // Pick up any outside move of the original before taking its anchored position.
    other.refreshPlacement();
    anchoredPosition_ = other.anchoredPosition_;
}

UiSystem& UiRect::ui() const {
    if (ui_ == nullptr) {
        ui_ = &engine().system<UiSystem>();
    }
    return *ui_;
}

const UiRect::Links& UiRect::links() const {
    return links_.get(engine().structureVersion(), [&] { return findLinks(); });
}

UiRect::Links UiRect::findLinks() const {
    Links found;
    const SceneObject& object = sceneObject();
    const SceneObject* parent = object.parent();
    found.own = enabledCanvasOn(object);
    if (parent != nullptr) {
        found.parentCanvas = enabledCanvasOn(*parent);
        found.parentRect = parent->getComponent<UiRect>();
    }
    // Going up, the first canvas found stays nearest and the last one ends as top: with canvas B
    // inside canvas A, a rectangle in B gets nearest B and top A. The own and parent lookups are
    // reused.
    for (const SceneObject* at = &object; at != nullptr; at = at->parent()) {
        Canvas* canvas = at == &object ? found.own : at == parent ? found.parentCanvas : enabledCanvasOn(*at);
        if (canvas != nullptr) {
            found.nearest = found.nearest != nullptr ? found.nearest : canvas;
            found.top = canvas;
        }
    }
    // A canvas is a root when no canvas sits above it: when it is the top-most one.
    found.ownIsRoot = found.own != nullptr && found.top == found.own;
    found.parentCanvasIsRoot = found.parentCanvas != nullptr && found.top == found.parentCanvas;
    return found;
}

Canvas* UiRect::drivingCanvas() const {
    const Links& link = links();
    return link.own != nullptr && link.ownIsRoot && link.own->isScreenSpace() ? link.own : nullptr;
}

void UiRect::updateLayout() const {
    const std::uint64_t layoutVersion = ui().layoutVersion();
    const std::uint64_t structure = engine().structureVersion();
    if (layoutKnown_ && layoutVersionSeen_ == layoutVersion && structureSeen_ == structure) {
        return;
    }
    // Something somewhere has changed: look at this element's own inputs, and work the layout out
    // again only when one of them differs.
    const Links& link = links();
    Rectangle parent;
    if (link.parentCanvas != nullptr && link.parentCanvasIsRoot && link.parentCanvas->isScreenSpace()) {
        parent = centered(link.parentCanvas->size());
    } else if (link.parentRect != nullptr) {
        parent = link.parentRect->localRect();
    }
    Canvas* driving = drivingCanvas();
    const Vec2 drivingSize = driving != nullptr ? driving->size() : Vec2{0, 0};
    if (!layoutKnown_ || !sameBits(parent, parentArea_) || (driving != nullptr) != driven_ ||
        !sameBits(drivingSize, drivingSize_)) {
        parentArea_ = parent;
        driven_ = driving != nullptr;
        drivingSize_ = drivingSize;
        if (driven_) {
            size_ = drivingSize;
            localRect_ = centered(drivingSize);
        } else {
            // With a parent 200 wide, anchors 0.25 to 0.75 and size delta 20, the width is 200 *
            // 0.5 + 20 = 120; pivot 0.5 puts the left edge at -60.
            size_ = multiply(parent.size(), anchorMax_ - anchorMin_) + sizeDelta_;
            localRect_ = {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y};
        }
        const Vec2 low = parent.min() + multiply(anchorMin_, parent.size());
        const Vec2 high = parent.min() + multiply(anchorMax_, parent.size());
        // The point between the anchors at the pivot's fraction. In the same example, with the
        // parent running from -100 to 100, the anchors lie at -50 and 50 and the reference at 0.
        reference_ = {lerpUnclamped(low.x, high.x, pivot_.x), lerpUnclamped(low.y, high.y, pivot_.y)};
        ++layoutPasses_;
    }
    layoutKnown_ = true;
    layoutVersionSeen_ = layoutVersion;
    structureSeen_ = structure;
}

void UiRect::settingsChanged() {
    // updateLayout compares the parent's area and the driving canvas, not this element's own
    // settings, so a changed setting has to drop the layout explicitly.
    layoutKnown_ = false;
    ++version_;
    ui().noteLayoutChange(); // elements below and beside may depend on this one
}

// Decides which side moved: a transform that no longer matches writtenLocal_ overrides the
// anchored position; otherwise the anchored position is written to the transform.
void UiRect::refreshPlacement() const {
    updateLayout();
    if (Canvas* canvas = drivingCanvas()) {
        canvas->applyPlacement();
        return;
    }
    if (const Links& link = links(); link.own != nullptr && link.ownIsRoot) {
        return; // a world-space canvas is placed by whoever moves it
    }
    if (placed_ && settled_ && transform().version() == settledTransformVersion_ &&
        sameBits(reference_, settledReference_)) {
        return;
    }
    const Vec2 reference = reference_;
    const Vec3 local = transform().localPosition();
    // Say the reference is 0 and 10 was written: a tween to 25 makes the anchored position 25. If
    // the reference moves to 5 instead, the transform still holds 10 and the branch below writes
    // 15.
    if (placed_ && !sameBits({local.x, local.y}, writtenLocal_)) {
        // Something else moved the transform (a tween, a world-position set): that is the new
        // anchored position.
        anchoredPosition_ = Vec2{local.x, local.y} - reference;
        ++version_;
        writtenLocal_ = {local.x, local.y};
    } else {
        const Vec2 wanted = reference + anchoredPosition_;
        if (!placed_ || !sameBits(wanted, writtenLocal_)) {
            transform().setLocalPosition({wanted.x, wanted.y, local.z});
            writtenLocal_ = wanted;
            placed_ = true;
        }
    }
    // Settled when placing again with the same reference would neither read an outside move nor
    // write the transform.
    settled_ = sameBits(reference + anchoredPosition_, writtenLocal_);
    settledTransformVersion_ = transform().version();
    settledReference_ = reference;
}

void UiRect::writePosition() const {
    // With placed_ cleared, refreshPlacement skips the outside-move branch, so anchoredPosition_
    // wins over whatever the transform holds.
    placed_ = false;
    refreshPlacement();
}

Vec2 UiRect::anchoredPosition() const {
    refreshPlacement();
    return anchoredPosition_;
}

void UiRect::setAnchorMin(Vec2 anchor) {
    setAnchors(anchor, anchorMax_);
}

void UiRect::setAnchorMax(Vec2 anchor) {
    setAnchors(anchorMin_, anchor);
}

void UiRect::setAnchors(Vec2 min, Vec2 max) {
    // An outside move has to be read against the old anchors first; writePosition below would
    // overwrite it.
    refreshPlacement();
    if (sameBits(min, anchorMin_) && sameBits(max, anchorMax_)) {
        if (!settled_) {
            writePosition();
        }
        return;
    }
    anchorMin_ = min;
    anchorMax_ = max;
    settingsChanged();
    writePosition();
}

void UiRect::setPivot(Vec2 pivot) {
    refreshPlacement();
    if (sameBits(pivot, pivot_)) {
        if (!settled_) {
            writePosition();
        }
        return;
    }
    pivot_ = pivot;
    settingsChanged();
    writePosition();
}

void UiRect::setAnchoredPosition(Vec2 position) {
    refreshPlacement();
    if (placed_ && settled_ && sameBits(position, anchoredPosition_)) {
        return; // placed there already
    }
    anchoredPosition_ = position;
    ++version_;
    writePosition();
}

void UiRect::setSizeDelta(Vec2 sizeDelta) {
    refreshPlacement();
    // The reference point does not depend on the size delta, so the transform needs no write here.
    if (!sameBits(sizeDelta, sizeDelta_)) {
        sizeDelta_ = sizeDelta;
        settingsChanged();
    }
}

Vec2 UiRect::size() const {
    updateLayout();
    return size_;
}

void UiRect::setSize(Vec2 size) {
    updateLayout();
    // The reverse of the size formula in updateLayout: for a size of 120 under a parent 200 wide
    // with anchors 0.25 and 0.75, 120 - 100 leaves 20.
    const Vec2 sizeDelta = size - multiply(parentArea_.size(), anchorMax_ - anchorMin_);
    if (!sameBits(sizeDelta, sizeDelta_)) {
        sizeDelta_ = sizeDelta;
        settingsChanged();
    }
}

void UiRect::setWidth(float width) {
    setSize({width, size().y});
}

void UiRect::setHeight(float height) {
    setSize({size().x, height});
}

Vec2 UiRect::offsetMin() const {
    // Distance of the lower left corner from the lower anchor; the parent's size cancels out.
    return anchoredPosition() - multiply(sizeDelta_, pivot_);
}

Vec2 UiRect::offsetMax() const {
    return anchoredPosition() + multiply(sizeDelta_, Vec2{1, 1} - pivot_);
}

void UiRect::setOffsetMin(Vec2 offset) {
    // Moves one corner and keeps offsetMax. With pivot 0.5, size delta 20 and position 0 the
    // offsets are -10 and 10; setting the minimum to 0 gives change 10, size delta 10 and position
    // 5, so the maximum stays 5 + 5 = 10.
    const Vec2 change = offset - offsetMin();
    setSizeDelta(sizeDelta_ - change);
    setAnchoredPosition(anchoredPosition_ + multiply(change, Vec2{1, 1} - pivot_));
}

void UiRect::setOffsetMax(Vec2 offset) {
    const Vec2 change = offset - offsetMax();
    setSizeDelta(sizeDelta_ + change);
    setAnchoredPosition(anchoredPosition_ + multiply(change, pivot_));
}

void UiRect::stretchToParent() {
    // With both offsets at zero, size delta and anchored position end at zero too, leaving exactly
    // the parent's area.
    setAnchors({0, 0}, {1, 1});
    setOffsetMin({0, 0});
    setOffsetMax({0, 0});
}

Rectangle UiRect::localRect() const {
    updateLayout();
    return localRect_;
}

void UiRect::placeAncestors() const {
    // Follows the cached links while parents have a UiRect and falls back to the slow walk at the
    // first one that does not.
    if (const UiRect* parent = links().parentRect) {
        parent->placeAncestors();
        parent->refreshPlacement();
    } else {
        placeAncestorsOf(sceneObject());
    }
}

std::array<Vec3, 4> UiRect::worldCorners() const {
    placeAncestors();
    refreshPlacement();
    const Rectangle area = localRect();
    const Transform& placement = transform();
    return {placement.transformPoint({area.x, area.y, 0}),
            placement.transformPoint({area.x, area.y + area.height, 0}),
            placement.transformPoint({area.x + area.width, area.y + area.height, 0}),
            placement.transformPoint({area.x + area.width, area.y, 0})};
}

Rectangle UiRect::canvasRect() const {
    std::array<Vec3, 4> corners = worldCorners();
    const Canvas* root = rootCanvas();
    if (root == nullptr) {
        return boundsOf(corners);
    }
    const UiRect* rootRect = root->rect();
    const Rectangle canvasArea = rootRect != nullptr ? rootRect->localRect() : centered(root->size());
    for (Vec3& corner : corners) {
        // Shifts the origin to the canvas's lower left corner: in an 800 by 600 canvas centred on
        // its pivot, the centre (0, 0) becomes (400, 300).
        corner = root->transform().inverseTransformPoint(corner) - Vec3{canvasArea.x, canvasArea.y, 0};
    }
    return boundsOf(corners);
}

Rectangle UiRect::screenRect() const {
    return boundsOf(worldCorners());
}

Vec2 UiRect::toLocal(Vec3 worldPoint) const {
    placeAncestors();
    refreshPlacement();
    const Vec3 local = transform().inverseTransformPoint(worldPoint);
    return {local.x, local.y};
}

bool UiRect::containsWorldPoint(Vec3 point) const {
    return localRect().contains(toLocal(point));
}

Canvas* UiRect::canvas() const {
    return links().nearest;
}

Canvas* UiRect::rootCanvas() const {
    return links().top;
}

} // namespace engine
