#include "engine/ui/ui_rect.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Vec2 multiply(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

bool sameBits(Vec2 a, Vec2 b) {
    return !(a.x < b.x || a.x > b.x || a.y < b.y || a.y > b.y);
}

Rectangle centered(Vec2 size) {
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

// The enabled canvas on an object, if any.
Canvas* canvasOn(const SceneObject& object) {
    for (Canvas* canvas : object.getComponents<Canvas>()) {
        if (canvas->enabled()) {
            return canvas;
        }
    }
    return nullptr;
}

// A screen-space root canvas owns its object's placement and rectangle.
Canvas* drivingCanvas(const SceneObject& object) {
    Canvas* canvas = canvasOn(object);
    return canvas != nullptr && canvas->isScreenSpace() && canvas->isRootCanvas() ? canvas : nullptr;
}

// Places every UI ancestor, top first, so that world positions read below are current.
void placeAncestors(const SceneObject& object) {
    const SceneObject* parent = object.parent();
    if (parent == nullptr) {
        return;
    }
    placeAncestors(*parent);
    if (UiRect* rect = parent->getComponent<UiRect>()) {
        rect->refreshPlacement();
    } else if (Canvas* canvas = drivingCanvas(*parent)) {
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

UiRect::UiRect(const UiRect& other)
    : ComponentOf<UiRect>(other), anchorMin_(other.anchorMin_), anchorMax_(other.anchorMax_),
      pivot_(other.pivot_), sizeDelta_(other.sizeDelta_) {
    // Pick up any outside move of the original before taking its anchored position.
    other.refreshPlacement();
    anchoredPosition_ = other.anchoredPosition_;
}

Rectangle UiRect::parentRect() const {
    const SceneObject* parent = sceneObject().parent();
    if (parent == nullptr) {
        return {};
    }
    if (Canvas* canvas = drivingCanvas(*parent)) {
        return centered(canvas->size());
    }
    if (const UiRect* rect = parent->getComponent<UiRect>()) {
        return rect->localRect();
    }
    return {};
}

Vec2 UiRect::anchorReference(const Rectangle& parent) const {
    const Vec2 low = parent.min() + multiply(anchorMin_, parent.size());
    const Vec2 high = parent.min() + multiply(anchorMax_, parent.size());
    return {lerpUnclamped(low.x, high.x, pivot_.x), lerpUnclamped(low.y, high.y, pivot_.y)};
}

void UiRect::refreshPlacement() const {
    if (Canvas* canvas = drivingCanvas(sceneObject())) {
        canvas->applyPlacement();
        return;
    }
    if (Canvas* canvas = canvasOn(sceneObject()); canvas != nullptr && canvas->isRootCanvas()) {
        return; // a world-space canvas is placed by whoever moves it
    }
    const Vec2 reference = anchorReference(parentRect());
    const Vec3 local = transform().localPosition();
    if (placed_ && !sameBits({local.x, local.y}, writtenLocal_)) {
        // Something else moved the transform (a tween, a world-position set): that is the new
        // anchored position.
        anchoredPosition_ = Vec2{local.x, local.y} - reference;
        writtenLocal_ = {local.x, local.y};
        return;
    }
    const Vec2 wanted = reference + anchoredPosition_;
    if (!placed_ || !sameBits(wanted, writtenLocal_)) {
        transform().setLocalPosition({wanted.x, wanted.y, local.z});
        writtenLocal_ = wanted;
        placed_ = true;
    }
}

void UiRect::writePosition() const {
    placed_ = false;
    refreshPlacement();
}

Vec2 UiRect::anchoredPosition() const {
    refreshPlacement();
    return anchoredPosition_;
}

void UiRect::setAnchorMin(Vec2 anchor) {
    refreshPlacement();
    anchorMin_ = anchor;
    writePosition();
}

void UiRect::setAnchorMax(Vec2 anchor) {
    refreshPlacement();
    anchorMax_ = anchor;
    writePosition();
}

void UiRect::setAnchors(Vec2 min, Vec2 max) {
    refreshPlacement();
    anchorMin_ = min;
    anchorMax_ = max;
    writePosition();
}

void UiRect::setPivot(Vec2 pivot) {
    refreshPlacement();
    pivot_ = pivot;
    writePosition();
}

void UiRect::setAnchoredPosition(Vec2 position) {
    anchoredPosition_ = position;
    writePosition();
}

void UiRect::setSizeDelta(Vec2 sizeDelta) {
    refreshPlacement();
    sizeDelta_ = sizeDelta;
}

Vec2 UiRect::size() const {
    if (Canvas* canvas = drivingCanvas(sceneObject())) {
        return canvas->size();
    }
    return multiply(parentRect().size(), anchorMax_ - anchorMin_) + sizeDelta_;
}

void UiRect::setSize(Vec2 size) {
    sizeDelta_ = size - multiply(parentRect().size(), anchorMax_ - anchorMin_);
}

void UiRect::setWidth(float width) {
    setSize({width, size().y});
}

void UiRect::setHeight(float height) {
    setSize({size().x, height});
}

Vec2 UiRect::offsetMin() const {
    return anchoredPosition() - multiply(sizeDelta_, pivot_);
}

Vec2 UiRect::offsetMax() const {
    return anchoredPosition() + multiply(sizeDelta_, Vec2{1, 1} - pivot_);
}

void UiRect::setOffsetMin(Vec2 offset) {
    const Vec2 change = offset - offsetMin();
    sizeDelta_ -= change;
    setAnchoredPosition(anchoredPosition_ + multiply(change, Vec2{1, 1} - pivot_));
}

void UiRect::setOffsetMax(Vec2 offset) {
    const Vec2 change = offset - offsetMax();
    sizeDelta_ += change;
    setAnchoredPosition(anchoredPosition_ + multiply(change, pivot_));
}

void UiRect::stretchToParent() {
    setAnchors({0, 0}, {1, 1});
    setOffsetMin({0, 0});
    setOffsetMax({0, 0});
}

Rectangle UiRect::localRect() const {
    if (Canvas* canvas = drivingCanvas(sceneObject())) {
        return centered(canvas->size());
    }
    const Vec2 extent = size();
    return {-pivot_.x * extent.x, -pivot_.y * extent.y, extent.x, extent.y};
}

std::array<Vec3, 4> UiRect::worldCorners() const {
    placeAncestors(sceneObject());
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
    const Rectangle canvasArea = root->sceneObject().getComponent<UiRect>() != nullptr
                                     ? root->sceneObject().getComponent<UiRect>()->localRect()
                                     : centered(root->size());
    for (Vec3& corner : corners) {
        corner = root->transform().inverseTransformPoint(corner) - Vec3{canvasArea.x, canvasArea.y, 0};
    }
    return boundsOf(corners);
}

Rectangle UiRect::screenRect() const {
    return boundsOf(worldCorners());
}

Vec2 UiRect::toLocal(Vec3 worldPoint) const {
    placeAncestors(sceneObject());
    refreshPlacement();
    const Vec3 local = transform().inverseTransformPoint(worldPoint);
    return {local.x, local.y};
}

bool UiRect::containsWorldPoint(Vec3 point) const {
    return localRect().contains(toLocal(point));
}

Canvas* UiRect::canvas() const {
    for (const SceneObject* object = &sceneObject(); object != nullptr; object = object->parent()) {
        if (Canvas* found = canvasOn(*object)) {
            return found;
        }
    }
    return nullptr;
}

Canvas* UiRect::rootCanvas() const {
    Canvas* top = nullptr;
    for (const SceneObject* object = &sceneObject(); object != nullptr; object = object->parent()) {
        if (Canvas* found = canvasOn(*object)) {
            top = found;
        }
    }
    return top;
}

} // namespace engine
