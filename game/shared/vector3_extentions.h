#pragma once
// The game's object helpers: everything of ORLAMO::Extentions under this name too, plus the
// rotation, layer, sorting and distance helpers the game's components call.
//
//   Vector3Extentions::SetDisable(panel);
//   Vector3Extentions::ChangeLayer(model, 10);
//   Vector3Extentions::SortList(visible, eye.position());   // nearest first

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "utilities/extentions.h"

#include <vector>

namespace engine {
class LineRenderer;
}

class Vector3Extentions : public ORLAMO::Extentions {
  public:
    // The transform's world rotation as signed Euler angles in degrees, as an editor shows them:
    // y and z in (-180, 180], x in [-90, 90] while upright and mirrored through 180 when upside down.
    static engine::Vec3 GetInspectorRotation(const engine::Ref<engine::Transform>& ORG);

    // Moves the active objects below ORG (at every depth, not below an inactive one) to the
    // physics layer TargetaLayer. ORG keeps its own layer.
    static void ChangeLayer(const engine::Ref<engine::SceneObject>& ORG, int TargetaLayer);

    // Sorts the transforms in place, nearest to HitPoint first, by an exchange sort that also
    // swaps equal distances: ties come out in reverse order.
    static void SortList(std::vector<engine::Ref<engine::Transform>>& original, engine::Vec3 HitPoint);

    static float GetDistance(engine::Vec3 Original, engine::Vec3 Target) {
        return engine::Vec3::distance(Original, Target);
    }

    // Makes the line PositionCount points long (at least 2; fewer throws std::out_of_range and
    // changes nothing), from MinPosition to MaxPosition, and scales the "_MainTex" texture of the
    // renderer's own material instance to the line's length, so it repeats once per world unit.
    static void SetLine(const engine::Ref<engine::LineRenderer>& Original, int PositionCount,
                        engine::Vec3 MinPosition, engine::Vec3 MaxPosition);
    // Empties every line of the array that still exists; absent entries are skipped.
    static void ClearLines(const std::vector<engine::Ref<engine::LineRenderer>>& Original);

    static void SetEnable(const engine::Ref<engine::SceneObject>& Original) {
        Original.get().setActive(true);
    }
    static void SetDisable(const engine::Ref<engine::SceneObject>& Original) {
        Original.get().setActive(false);
    }
};
