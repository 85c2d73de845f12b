/*
 * Keeps the points of a line and derives its length and world-space points from them on demand.
 * Bad indices and counts are logged and leave the points as they were.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

void LineRenderer::setPositionCount(int count) {
    if (count < 0) {
        logError("LineRenderer on '{}': a position count of {} is not possible", name(), count);
        return;
    }
    // Points below the new count keep their values.
    positions_.resize(static_cast<size_t>(count), Vec3::zero());
}

void LineRenderer::setPosition(int index, Vec3 position) {
    if (index < 0 || index >= positionCount()) {
        logError("LineRenderer on '{}': position index {} is outside 0..{}", name(), index,
                 positionCount() - 1);
        return;
    }
    positions_[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::position(int index) const {
    if (index < 0 || index >= positionCount()) {
        logError("LineRenderer on '{}': position index {} is outside 0..{}", name(), index,
                 positionCount() - 1);
        return Vec3::zero();
    }
    return positions_[static_cast<size_t>(index)];
}

// Measures the stored points, so with useWorldSpace off the transform's scale is not included.
float LineRenderer::length() const {
    float total = 0;
    for (size_t i = 1; i < positions_.size(); ++i) {
        total += Vec3::distance(positions_[i - 1], positions_[i]);
    }
    // Two points are left out because closing them would count their one segment twice. Points
    // (0,0,0), (3,0,0), (3,4,0) give 3 + 4 = 7, and 12 with loop.
    if (loop && positions_.size() > 2) {
        total += Vec3::distance(positions_.back(), positions_.front());
    }
    return total;
}

std::vector<Vec3> LineRenderer::worldPositions() const {
    if (useWorldSpace) {
        return positions_;
    }
    std::vector<Vec3> world;
    world.reserve(positions_.size());
    for (Vec3 p : positions_) {
        world.push_back(transform().transformPoint(p));
    }
    return world;
}

} // namespace engine
