#include "engine/ui/canvas.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

#include <cmath>

namespace engine {
namespace {

bool hasEnabledCanvas(const SceneObject& object) {
    for (const Canvas* canvas : object.getComponents<Canvas>()) {
        if (canvas->enabled()) {
            return true;
        }
    }
    return false;
}

bool differs(Vec3 a, Vec3 b) {
    return a.x < b.x || a.x > b.x || a.y < b.y || a.y > b.y || a.z < b.z || a.z > b.z;
}

} // namespace

bool Canvas::isRootCanvas() const {
    for (const SceneObject* object = sceneObject().parent(); object != nullptr; object = object->parent()) {
        if (hasEnabledCanvas(*object)) {
            return false;
        }
    }
    return true;
}

float Canvas::scaleFactor() const {
    if (isWorldSpace()) {
        return 1;
    }
    for (const CanvasScaler* scaler : sceneObject().getComponents<CanvasScaler>()) {
        if (scaler->enabled()) {
            return scaler->scaleFactorFor(engine().system<UiSystem>().screenSize());
        }
    }
    return 1;
}

Vec2 Canvas::size() const {
    if (isWorldSpace() || !isRootCanvas()) {
        const UiRect* rect = sceneObject().getComponent<UiRect>();
        return rect != nullptr ? rect->size() : Vec2{0, 0};
    }
    return engine().system<UiSystem>().screenSize() / scaleFactor();
}

void Canvas::applyPlacement() const {
    if (!isScreenSpace() || !isRootCanvas()) {
        return;
    }
    const Vec2 screen = engine().system<UiSystem>().screenSize();
    const float scale = scaleFactor();
    Transform& placement = transform();
    const Vec3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
    if (differs(placement.position(), centre)) {
        placement.setPosition(centre);
    }
    if (!(placement.rotation() == Quat::identity())) {
        placement.setRotation(Quat::identity());
    }
    if (differs(placement.localScale(), Vec3{scale, scale, scale})) {
        placement.setLocalScale({scale, scale, scale});
    }
}

void Canvas::setRenderMode(RenderMode mode) {
    renderMode_ = mode;
    applyPlacement();
}

void CanvasScaler::placeCanvas() const {
    for (const Canvas* canvas : sceneObject().getComponents<Canvas>()) {
        canvas->applyPlacement();
    }
}

void CanvasScaler::setScaleMode(ScaleMode mode) {
    scaleMode_ = mode;
    placeCanvas();
}

void CanvasScaler::setReferenceResolution(Vec2 resolution) {
    if (!(resolution.x >= 1 && resolution.y >= 1)) {
        logError("CanvasScaler on \"{}\": reference resolution {} x {} is too small", name(), resolution.x,
                 resolution.y);
        return;
    }
    referenceResolution_ = resolution;
    placeCanvas();
}

void CanvasScaler::setMatchWidthOrHeight(float match) {
    if (std::isnan(match)) {
        logError("CanvasScaler on \"{}\": the width-or-height match is not a number", name());
        return;
    }
    match_ = clamp01(match);
    placeCanvas();
}

void CanvasScaler::setConstantScaleFactor(float factor) {
    if (!(factor > 0) || std::isinf(factor)) {
        logError("CanvasScaler on \"{}\": scale factor {} must be above 0", name(), factor);
        return;
    }
    constantScale_ = factor;
    placeCanvas();
}

float CanvasScaler::scaleFactorFor(Vec2 windowSize) const {
    if (scaleMode_ == ScaleMode::ConstantPixelSize) {
        return constantScale_;
    }
    // Blend on a log scale: a window twice as wide and half as high as the reference gives 1
    // at a match of 0.5.
    const float logWidth = std::log2(windowSize.x / referenceResolution_.x);
    const float logHeight = std::log2(windowSize.y / referenceResolution_.y);
    return std::exp2(lerpUnclamped(logWidth, logHeight, match_));
}

} // namespace engine
