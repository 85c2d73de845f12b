/*
 * Implements the rotation, layer and sorting helpers. They keep no state between calls and work
 * directly on the objects or the list passed in. The layer helper hands the walk below the root to
 * a recursive function, and the rotation helper folds each angle separately.
 */
#include "game/shared/vector3_extentions.h"

#include <utility>

namespace {

// Angles read back from a rotation carry float noise: a yaw set to 180 reads as 180.00002. Within
// this much of 180 an angle counts as 180, which stays positive.
constexpr float kHalfTurnTolerance = 1e-3f;

// Expects an angle from 0 to 360: 270 becomes -90, while 180.00002 lies within the tolerance and
// stays positive.
float signedAngle(float degrees) {
    return degrees > 180 + kHalfTurnTolerance ? degrees - 360 : degrees;
}

// Both bounds included.
bool within(float value, float low, float high) {
    return value >= low && value <= high;
}

void moveBelowToLayer(engine::SceneObject& object, int layer) {
    for (engine::SceneObject* child : object.children()) {
        if (!child->activeInHierarchy()) {
            continue; // an inactive object hides its whole subtree
        }
        // A child already on the layer is not written again, but its own children are still
        // visited.
        if (child->layer() != layer) {
            child->setLayer(layer);
        }
        moveBelowToLayer(*child, layer);
    }
}

} // namespace

engine::Vec3 Vector3Extentions::GetInspectorRotation(const engine::Ref<engine::Transform>& ORG) {
    const engine::Transform& transform = ORG.get();
    const engine::Vec3 euler = transform.eulerAngles();
    const float upDot = engine::Vec3::dot(transform.up(), engine::Vec3::up());

    float x = euler.x;
    // Upside down, 30 becomes 150 and 350 becomes -170; upright, 350 becomes -10 in the branch
    // below.
    if (upDot < 0 && (within(x, 0, 90) || within(x, 270, 360))) {
        x = 180 - x;
    } else if (upDot >= 0 && within(x, 270, 360)) {
        x = x - 360;
    }
    return {x, signedAngle(euler.y), signedAngle(euler.z)};
}

void Vector3Extentions::ChangeLayer(const engine::Ref<engine::SceneObject>& ORG, int TargetaLayer) {
    engine::SceneObject& root = ORG.get();
    if (!root.activeInHierarchy()) {
        return;
    }
    moveBelowToLayer(root, TargetaLayer);
}

void Vector3Extentions::SortList(std::vector<engine::Ref<engine::Transform>>& original,
                                 engine::Vec3 HitPoint) {
    // Squared distances sort in the same order as real ones and save the square root.
    auto squaredDistance = [&](const engine::Ref<engine::Transform>& transform) {
        return (transform.get().position() - HitPoint).sqrLength();
    };
    const size_t n = original.size();
    // After each outer pass the nearest of the remaining transforms stands at i: squared distances
    // 9, 4, 1 become 1, 9, 4 and then 1, 4, 9.
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            if (squaredDistance(original[i]) >= squaredDistance(original[j])) {
                std::swap(original[i], original[j]);
            }
        }
    }
}
