#pragma once
// A model view draws a 3D model into the UI rectangle of its object, with its own camera and
// lighting. Settings are staged and take effect on an update, so several changes show at once:
//
//   view.setTarget(&rewardModel);        // any object or template tree with mesh renderers
//   view.hardUpdate();                   // re-reads the model: its meshes and their bounds
//   view.setTargetRotation({0, 150, 0});
//   view.setTargetOffsets(0, -0.2f);
//   view.setScaleOverride(1.4f);
//   view.setCameraFieldOfView(30);
//   view.setCameraDistance(6);
//   view.update();                       // the staged settings become the displayed ones
//
// The view's camera sits at the origin of view space looking along +z with y up. The model's
// bounds centre is placed at (offsetX, offsetY, cameraDistance), turned by the target rotation
// and scaled by the scale override — or, when the override is 0 or less, by the scale that
// makes the model's largest side 1 unit.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/mesh.h"

#include <cstdint>
#include <vector>

namespace engine {

class MeshRenderer;
class SceneObject;
class Transform;

class ModelView : public ComponentOf<ModelView> {
  public:
    // The staged settings (what the next update shows).
    struct Settings {
        Vec3 targetRotation; // Euler degrees
        float targetOffsetX = 0;
        float targetOffsetY = 0;
        float scaleOverride = 0; // 0 or less: fit the model to 1 unit
        float cameraFieldOfView = 30;
        float cameraDistance = 5;
        Color backgroundColor = Color::clear();
    };

    // One mesh of the displayed model: its world placement with the root's position and
    // rotation taken away (sizes stay as they are in the world).
    struct Part {
        Ref<MeshRenderer> renderer;
        Vec3 position;
        Quat rotation;
        Vec3 scale = Vec3::one();
    };

    void setTarget(SceneObject* target);
    void setTarget(Transform* target);
    SceneObject* target() const { return target_.tryGet(); }

    void setTargetRotation(Vec3 eulerDegrees) { staged_.targetRotation = eulerDegrees; }
    void setTargetOffsetX(float x) { staged_.targetOffsetX = x; }
    void setTargetOffsetY(float y) { staged_.targetOffsetY = y; }
    void setTargetOffsets(float x, float y) {
        setTargetOffsetX(x);
        setTargetOffsetY(y);
    }
    void setScaleOverride(float scale) { staged_.scaleOverride = scale; }
    void setCameraFieldOfView(float degrees) { staged_.cameraFieldOfView = degrees; }
    void setCameraDistance(float distance) { staged_.cameraDistance = distance; }
    void setBackgroundColor(Color color) { staged_.backgroundColor = color; }
    const Settings& staged() const { return staged_; }

    // Rebuilds the display from the target: collects the mesh renderers of its tree (templates
    // included, inactive parts skipped) and measures their bounds, then applies the staged
    // settings. Without a target the display is emptied.
    void hardUpdate();
    // Applies the staged settings to the display without re-reading the model.
    void update();

    // The displayed state, what the renderer draws.
    const Settings& displayed() const { return displayed_; }
    SceneObject* displayedModel() const { return model_.tryGet(); }
    const std::vector<Part>& parts() const { return parts_; }
    // The model's bounds in the space of its parts, as measured by the last hard update.
    Bounds modelBounds() const { return bounds_; }
    // The scale the display uses: the override, or the fitting scale.
    float displayScale() const;
    // A point of the model (in the space of its parts) in view space.
    Vec3 toViewSpace(Vec3 modelPoint) const;
    // Counts hard updates and updates, so a renderer can refresh a cached picture.
    std::uint64_t displayVersion() const { return version_; }

  private:
    Ref<SceneObject> target_;
    Ref<SceneObject> model_;
    Settings staged_;
    Settings displayed_;
    std::vector<Part> parts_;
    Bounds bounds_;
    std::uint64_t version_ = 0;
};

} // namespace engine
