#pragma once
// Line renderers draw a strip through their points, facing the camera:
//
//   auto& line = object.addComponent<engine::LineRenderer>();
//   line.setPositionCount(2);
//   line.setPosition(0, from);
//   line.setPosition(1, to);
//   line.material()->setTextureScale("_MainTex", {Vec3::distance(from, to), 1});
//
// The texture runs once along the whole line in u (times the "_MainTex" scale) and once across
// it in v. Material handling and property blocks are those of every Renderer (see renderer.h).

#include "engine/core/math.h"
#include "engine/render/renderer.h"

#include <vector>

namespace engine {

class LineRenderer : public ComponentOf<LineRenderer, Renderer> {
  public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Growing adds points at the origin, shrinking drops the last points. A negative count logs an
    // error and changes nothing.
    void setPositionCount(int count);
    // An index outside 0..positionCount()-1 logs an error and changes nothing.
    void setPosition(int index, Vec3 position);
    // The point at `index`; outside the range it logs an error and returns (0, 0, 0).
    Vec3 position(int index) const;
    // Replaces every point (and so the count).
    void setPositions(std::vector<Vec3> positions) { positions_ = std::move(positions); }
    const std::vector<Vec3>& positions() const { return positions_; }

    // The sum of the segment lengths.
    float length() const;
    // The points in world space: as they are with useWorldSpace, else through the transform.
    std::vector<Vec3> worldPositions() const;

    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool useWorldSpace = true;
    bool loop = false; // joins the last point back to the first

  private:
    std::vector<Vec3> positions_;
};

} // namespace engine
