/*
 * Walks the active canvas trees to build the list of things to draw and to find what lies under a
 * screen point. Root canvases are gathered in hierarchy order and sorted by sort order; each is
 * then placed and its tree visited, parents before children. drawList and graphicAt share this
 * traversal, so the last graphic hit is also the last one listed among those hit. selectableAt
 * builds on graphicAt by searching upwards from the hit. A new screen size raises the layout
 * version, which makes rectangles check their inputs again.
 */
#include "engine/ui/ui_system.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_rect.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace engine {
namespace {

Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// An object may carry several canvases; the first enabled one counts, and null means none is
// enabled.
Canvas* enabledCanvas(const SceneObject& object) {
    for (Canvas* canvas : object.getComponents<Canvas>()) {
        if (canvas->enabled()) {
            return canvas;
        }
    }
    return nullptr;
}

// Root canvases of the active trees, in hierarchy order.
void findRootCanvases(const SceneObject& object, std::vector<Canvas*>& found) {
    if (!object.activeInHierarchy()) {
        return;
    }
    // A disabled canvas does not end the search, so an enabled one below it is collected as a
    // root.
    if (Canvas* canvas = enabledCanvas(object)) {
        found.push_back(canvas);
        return; // canvases below belong to this one
    }
    for (const SceneObject* child : object.children()) {
        findRootCanvases(*child, found);
    }
}

std::vector<Canvas*> canvasesInDrawOrder(const Engine& engine) {
    std::vector<Canvas*> canvases;
    for (const SceneObject* root : engine.roots()) {
        findRootCanvases(*root, canvases);
    }
    // Stability keeps hierarchy order among equal sort orders: A(0), B(5), C(0) becomes A, C, B.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder() < b->sortOrder(); });
    return canvases;
}

// Visits every enabled graphic with a rectangle under an active canvas tree, in draw order.
// Rectangles are placed on the way down, parents before children.
using GraphicVisitor = std::function<void(Graphic&, Canvas&)>;

// Graphics below a nested canvas are still reported with the root canvas, whose sort order and
// pointer setting therefore apply to them. An object's own graphics come before its children's, so
// children end up on top.
void visitTree(const SceneObject& object, Canvas& canvas, const GraphicVisitor& visit) {
    if (!object.activeInHierarchy()) {
        return;
    }
    if (UiRect* rect = object.getComponent<UiRect>()) {
        rect->refreshPlacement();
    }
    for (const auto& component : object.components()) {
        auto* graphic = dynamic_cast<Graphic*>(component.get());
        // Visitors use the rectangle without a null check, so this test must stay.
        if (graphic != nullptr && graphic->isActiveAndEnabled() && graphic->rect() != nullptr) {
            visit(*graphic, canvas);
        }
    }
    for (const SceneObject* child : object.children()) {
        visitTree(*child, canvas, visit);
    }
}

void visitGraphics(const Engine& engine, const GraphicVisitor& visit) {
    for (Canvas* canvas : canvasesInDrawOrder(engine)) {
        // Needed before the descent: a canvas object without a UiRect would not be placed by
        // visitTree.
        canvas->applyPlacement();
        visitTree(canvas->sceneObject(), *canvas, visit);
    }
}

void collectTints(const SceneObject& object, std::unordered_map<const Graphic*, Color>& tints) {
    if (!object.activeInHierarchy()) {
        return;
    }
    for (const auto& component : object.components()) {
        if (auto* selectable = dynamic_cast<const Selectable*>(component.get())) {
            if (selectable->isActiveAndEnabled()) {
                if (const Graphic* target = selectable->targetGraphic()) {
                    // When several selectables share a target, the last one visited sets the tint.
                    tints[target] = selectable->tint();
                }
            }
        }
    }
    for (const SceneObject* child : object.children()) {
        collectTints(*child, tints);
    }
}

// Same corner order as UiRect::worldCorners, but for any area, since an image's quad need not fill
// its rectangle.
std::array<Vec3, 4> cornersOf(const Transform& placement, const Rectangle& area) {
    return {placement.transformPoint({area.x, area.y, 0}),
            placement.transformPoint({area.x, area.y + area.height, 0}),
            placement.transformPoint({area.x + area.width, area.y + area.height, 0}),
            placement.transformPoint({area.x + area.width, area.y, 0})};
}

} // namespace

void UiSystem::setScreenSize(Vec2 size) {
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(size.x >= 1 && size.y >= 1)) {
        logError("UI screen size {} x {} is too small", size.x, size.y);
        return;
    }
    if (size.x < screenSize_.x || size.x > screenSize_.x || size.y < screenSize_.y ||
        size.y > screenSize_.y) {
        screenSize_ = size;
        noteLayoutChange();
    }
    // Runs even when the size is unchanged, so each accepted call leaves the root canvases placed.
    for (const Canvas* canvas : canvasesInDrawOrder(engine_)) {
        canvas->applyPlacement();
    }
}

std::vector<UiDrawItem> UiSystem::drawList() const {
    std::unordered_map<const Graphic*, Color> tints;
    // Tints are gathered in a pass of their own because a selectable may come later in the
    // hierarchy than the graphic it tints.
    for (const Canvas* canvas : canvasesInDrawOrder(engine_)) {
        collectTints(canvas->sceneObject(), tints);
    }
    std::vector<UiDrawItem> items;
    visitGraphics(engine_, [&](Graphic& graphic, Canvas& canvas) {
        UiDrawItem item;
        item.canvas = &canvas;
        item.worldSpace = canvas.isWorldSpace();
        item.sortOrder = canvas.sortOrder();
        const auto tint = tints.find(&graphic);
        item.color = tint != tints.end() ? multiply(graphic.color(), tint->second) : graphic.color();
        const Transform& placement = graphic.transform();
        if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
            const Image::Quad quad = image->drawQuad();
            // Skips empty quads, and also NaN areas, which a plain <= 0 test would let through.
            // The return leaves only this visit.
            if (!(quad.area.area() > 0)) {
                return;
            }
            item.kind = UiDrawItem::Kind::Image;
            item.image = image;
            item.texture = image->texture();
            item.uvMin = quad.uvMin;
            item.uvMax = quad.uvMax;
            item.corners = cornersOf(placement, quad.area);
        } else if (const auto* label = dynamic_cast<const Label*>(&graphic)) {
            if (label->text().empty()) {
                return;
            }
            item.kind = UiDrawItem::Kind::Label;
            item.label = label;
            item.text = label->text();
            item.fontSize = label->fontSize();
            item.pixelsPerUnit = placement.lossyScale().y;
            item.horizontalAlignment = label->horizontalAlignment();
            item.verticalAlignment = label->verticalAlignment();
            item.corners = cornersOf(placement, graphic.rect()->localRect());
        } else {
            return;
        }
        item.bounds = boundsOf(item.corners);
        // Taken before the push and counting only kept items, so the order equals the item's index
        // in the list.
        item.order = static_cast<int>(items.size());
        items.push_back(std::move(item));
    });
    return items;
}

Graphic* UiSystem::graphicAt(Vec2 screenPoint) const {
    Graphic* top = nullptr;
    visitGraphics(engine_, [&](Graphic& graphic, Canvas& canvas) {
        // The point is in window pixels, which match world space only under screen-space canvases.
        // There is no early exit, because a later graphic may cover this one.
        if (canvas.isScreenSpace() && canvas.catchesPointer() && graphic.catchesPointer() &&
            graphic.rect()->containsWorldPoint({screenPoint.x, screenPoint.y, 0})) {
            top = &graphic; // later in draw order is on top
        }
    });
    return top;
}

Selectable* UiSystem::selectableAt(Vec2 screenPoint) const {
    const Graphic* hit = graphicAt(screenPoint);
    if (hit == nullptr) {
        return nullptr;
    }
    // A hit on a label inside a button reaches the button through its parents. Only the topmost
    // graphic is tried: if nothing above it is selectable the result is null, even with a
    // selectable drawn underneath.
    for (const SceneObject* object = &hit->sceneObject(); object != nullptr; object = object->parent()) {
        for (Selectable* selectable : object->getComponents<Selectable>()) {
            if (selectable->isActiveAndEnabled()) {
                return selectable;
            }
        }
    }
    return nullptr;
}

} // namespace engine
