/*
 * Takes a snapshot of a target's meshes and works out where they appear in the view. hardUpdate()
 * walks the target's tree and stores each part relative to the root, along with their joint
 * bounds; update() copies the staged settings over the displayed ones. displayScale() and
 * toViewSpace() work from that stored state.
 */
#include "engine/render/model_view.h"

#include "engine/core/scene_object.h"
#include "engine/render/mesh_renderer.h"

#include <algorithm>

namespace engine {

void ModelView::setTarget(SceneObject* target) {
    target_ = Ref<SceneObject>(target);
}

void ModelView::setTarget(Transform* target) {
    setTarget(target != nullptr ? &target->sceneObject() : nullptr);
}

void ModelView::hardUpdate() {
    parts_.clear();
    bounds_ = Bounds{};
    model_ = target_;
    if (SceneObject* model = model_.tryGet()) {
        const Transform& root = model->transform();
        // Undoing the root's position and rotation makes the model look the same wherever it
        // stands; its scale stays in the parts.
        const Quat toRoot = root.rotation().inverse();
        const Vec3 origin = root.position();
        for (MeshRenderer* renderer : model->getComponentsInChildren<MeshRenderer>(false)) {
            if (!renderer->enabled()) {
                continue;
            }
            const Transform& placement = renderer->transform();
            Part part{renderer, toRoot * (placement.position() - origin), toRoot * placement.rotation(),
                      placement.lossyScale()};
            if (const MeshHandle& mesh = renderer->mesh(); mesh && !mesh->bounds().empty()) {
                const Bounds local = mesh->bounds();
                for (int corner = 0; corner < 8; ++corner) {
                    const Vec3 point{(corner & 1) ? local.max.x : local.min.x,
                                     (corner & 2) ? local.max.y : local.min.y,
                                     (corner & 4) ? local.max.z : local.min.z};
                    bounds_.encapsulate(part.position + part.rotation * Vec3::scale(point, part.scale));
                }
            }
            parts_.push_back(std::move(part));
        }
    }
    update();
}

void ModelView::update() {
    displayed_ = staged_;
    ++version_;
}

float ModelView::displayScale() const {
    if (displayed_.scaleOverride > 0) {
        return displayed_.scaleOverride;
    }
    const Vec3 size = bounds_.size();
    const float largest = std::max({size.x, size.y, size.z});
    // A largest side of 4 gives 0.25. A model without extent gets scale 1, which avoids dividing
    // by zero.
    return largest > 0 ? 1 / largest : 1;
}

Vec3 ModelView::toViewSpace(Vec3 modelPoint) const {
    const Vec3 centre = bounds_.empty() ? Vec3::zero() : bounds_.center();
    const Quat turn = Quat::euler(displayed_.targetRotation);
    // The centre is subtracted before turning, so the model spins about its own middle and the
    // offsets move that middle.
    return Vec3{displayed_.targetOffsetX, displayed_.targetOffsetY, displayed_.cameraDistance} +
           turn * ((modelPoint - centre) * displayScale());
}

} // namespace engine
