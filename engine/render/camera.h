#pragma once
// Cameras: a perspective (or orthographic) view along the object's forward axis (+z), with the
// object's up as up.
//
//   auto& camera = object.addComponent<engine::Camera>();
//   camera.backgroundColor = Color::hex(0x87CEEB);
//   engine::Camera* main = engine::Camera::main(engine);
//
// The scene's main camera is the first active and enabled camera marked isMainCamera, in
// hierarchy order; the game sets its background colour per level and the chase camera moves it.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Engine;

enum class CameraClear { SolidColor, DepthOnly, Nothing };

class Camera : public ComponentOf<Camera> {
  public:
    float fieldOfView = 60; // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 1000;
    Color backgroundColor = Color::hex(0x314D79);
    CameraClear clear = CameraClear::SolidColor;
    bool orthographic = false;
    float orthographicSize = 5; // half the view's height in world units
    int depth = 0;              // cameras draw in increasing depth
    unsigned cullingMask = ~0u; // bit n set: objects on layer n are drawn
    bool isMainCamera = true;

    static Camera* main(const Engine& engine);

    // Where a world point lands in the view: x and y 0..1 from the bottom-left corner, z the
    // distance in front of the camera along its forward axis (negative behind it).
    Vec3 worldToViewportPoint(Vec3 world, float aspect) const;
    // The world ray through a viewport point (0..1, bottom-left origin): its origin on the near
    // plane and its unit direction.
    void viewportPointToRay(Vec2 viewport, float aspect, Vec3& origin, Vec3& direction) const;
};

} // namespace engine
