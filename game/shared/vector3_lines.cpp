/*
 * Sets up and empties line renderers, for straight lines between two points.
 */
#include "engine/render/line_renderer.h"
#include "game/shared/vector3_extentions.h"

#include <stdexcept>
#include <string>

void Vector3Extentions::SetLine(const engine::Ref<engine::LineRenderer>& Original, int PositionCount,
                                engine::Vec3 MinPosition, engine::Vec3 MaxPosition) {
    engine::LineRenderer& line = Original.get();
    // Checked before the first write, so a rejected call leaves the line as it was.
    if (PositionCount < 2) {
        throw std::out_of_range("SetLine: a line of " + std::to_string(PositionCount) +
                                " points has no point 1");
    }
    // The count comes first so that points 0 and 1 exist when they are set.
    line.setPositionCount(PositionCount);
    line.setPosition(0, MinPosition);
    line.setPosition(1, MaxPosition);
    // From (0,0,0) to (3,0,4) the scale is 5.
    line.material()->setTextureScale("_MainTex", {engine::Vec3::distance(MinPosition, MaxPosition), 1});
}

void Vector3Extentions::ClearLines(const std::vector<engine::Ref<engine::LineRenderer>>& Original) {
    for (const auto& line : Original) {
        if (line) {
            line->setPositionCount(0);
        }
    }
}
