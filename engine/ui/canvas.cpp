/*
 * Works out where a canvas sits, how large it is and how many window pixels one unit covers.
 * Lookups in the hierarchy are cached in links(), and the scale and size built on them in
 * measure(), which also watches the UI layout version. applyPlacement() uses both to write the
 * transform of a screen-space root canvas. A setter that affects the scale must therefore note the
 * layout change first and place the canvas afterwards, or the placement would use the old measure.
 */
#include "engine/ui/canvas.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

#include <cmath>

namespace engine {
namespace {

// Compares exactly, without a tolerance. A NaN component does not count as a difference, since
// both < and > are false for it.
bool differs(Vec3 a, Vec3 b) {
    return a.x < b.x || a.x > b.x || a.y < b.y || a.y > b.y || a.z < b.z || a.z > b.z;
}

bool differs(Vec2 a, Vec2 b) {
    return a.x < b.x || a.x > b.x || a.y < b.y || a.y > b.y;
}

} // namespace

Canvas* enabledCanvasOn(const SceneObject& object) {
    for (const auto& component : object.components()) {
        if (!component->isAlive() || !component->enabled()) {
            continue;
        }
        if (auto* canvas = dynamic_cast<Canvas*>(component.get())) {
            return canvas;
        }
    }
    return nullptr;
}

UiSystem& Canvas::ui() const {
    if (ui_ == nullptr) {
        ui_ = &engine().system<UiSystem>();
    }
    return *ui_;
}

// The search starts at the parent, so the canvas never counts itself, and it passes over disabled
// canvases: one below a disabled canvas can still be a root.
const Canvas::Links& Canvas::links() const {
    return links_.get(engine().structureVersion(), [&] {
        Links found;
        for (const SceneObject* object = sceneObject().parent(); object != nullptr;
             object = object->parent()) {
            if (enabledCanvasOn(*object) != nullptr) {
                found.isRoot = false;
                break;
            }
        }
        found.rect = sceneObject().getComponent<UiRect>();
        for (CanvasScaler* scaler : sceneObject().getComponents<CanvasScaler>()) {
            if (scaler->enabled()) {
                found.scaler = scaler;
                break;
            }
        }
        return found;
    });
}

const Canvas::Measure& Canvas::measure() const {
    const std::uint64_t structure = engine().structureVersion();
    const std::uint64_t layoutVersion = ui().layoutVersion();
    // Both versions must match: the links depend on the structure, while render mode and scaler
    // settings are announced through the layout version.
    if (measure_.known && measure_.structure == structure && measure_.layoutVersion == layoutVersion) {
        return measure_;
    }
    const Links& link = links();
    const Vec2 screen = ui().screenSize();
    measure_.scale = isWorldSpace() || link.scaler == nullptr ? 1 : link.scaler->scaleFactorFor(screen);
    // A nested canvas takes its size from its UiRect even when a scaler gives it a scale. For a
    // screen-space root, a 1080 x 1920 window at scale 2 gives 540 x 960 units.
    if (isWorldSpace() || !link.isRoot) {
        measure_.size = link.rect != nullptr ? link.rect->size() : Vec2{0, 0};
    } else {
        measure_.size = screen / measure_.scale;
    }
    measure_.structure = structure;
    measure_.layoutVersion = layoutVersion;
    measure_.known = true;
    return measure_;
}

bool Canvas::isRootCanvas() const {
    return links().isRoot;
}

float Canvas::scaleFactor() const {
    return measure().scale;
}

Vec2 Canvas::size() const {
    return measure().size;
}

UiRect* Canvas::rect() const {
    return links().rect;
}

void Canvas::applyPlacement() const {
    if (!isScreenSpace() || !isRootCanvas()) {
        return;
    }
    const Vec2 screen = ui().screenSize();
    const float scale = scaleFactor();
    Transform& placement = transform();
    // A canvas without a parent has its world placement in its own transform: while that, the
    // window and the scale are unchanged, it is still where the last call put it.
    const bool parentless = sceneObject().parent() == nullptr;
    if (parentless && placement_.known && placement.version() == placement_.transformVersion &&
        !differs(screen, placement_.screen) && !(scale < placement_.scale || scale > placement_.scale)) {
        return;
    }
    // The canvas origin goes to the middle of the window. At 1080 x 1920 and scale 2 that is (540,
    // 960), and the local point (-270, -480) lands on pixel (0, 0).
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
    // With a parent the shortcut stays off, because the world placement then depends on more than
    // this transform. The version is read after the writes above, so they are not taken for an
    // outside change on the next call.
    placement_.known = parentless;
    placement_.screen = screen;
    placement_.scale = scale;
    placement_.transformVersion = placement.version();
}

// Switching to world space leaves the transform where it was, since applyPlacement() returns early
// in that mode.
void Canvas::setRenderMode(RenderMode mode) {
    renderMode_ = mode;
    ui().noteLayoutChange();
    applyPlacement();
}

void CanvasScaler::placeCanvas() const {
    engine().system<UiSystem>().noteLayoutChange(); // the canvas's scale and size may differ now
    for (const Canvas* canvas : sceneObject().getComponents<Canvas>()) {
        canvas->applyPlacement();
    }
}

void CanvasScaler::setScaleMode(ScaleMode mode) {
    scaleMode_ = mode;
    placeCanvas();
}

void CanvasScaler::setReferenceResolution(Vec2 resolution) {
    // Written as a negated test so that NaN is refused too. The sides are divisors in
    // scaleFactorFor(); after a refusal the previous resolution stays in force.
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
    // The negated comparison also catches NaN. Zero has to be kept out because measure() divides
    // the window size by this factor.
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
    // With a 1080 x 1920 reference and a 2160 x 1920 window the logs are 1 and 0: a match of 0
    // gives 2, a match of 1 gives 1, and 0.5 gives 2^0.5, about 1.41.
    return std::exp2(lerpUnclamped(logWidth, logHeight, match_));
}

} // namespace engine
