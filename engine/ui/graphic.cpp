/*
 * Finds the UiRect on the graphic's own object and keeps it in a cache keyed by the engine's
 * structure version.
 */
#include "engine/ui/graphic.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace engine {

UiRect* Graphic::rect() const {
    return rect_.get(engine().structureVersion(), [this] { return sceneObject().getComponent<UiRect>(); });
}

} // namespace engine
