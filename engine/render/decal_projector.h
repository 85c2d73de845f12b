#pragma once
// Decal projectors lay their material's texture onto the surfaces in front of them: a box that
// starts at the object and reaches `farClip` along its forward axis (+z), orthographicSize half
// as high (object y) as it is, and aspectRatio times as wide (object x):
//
//   auto& decal = object.addComponent<engine::DecalProjector>();
//   decal.setMaterial(splashMaterial);                  // "_ShadowTex" is the projected shape,
//   decal.orthographicSize = 2;                         // "_Color" tints it
//
// The material is shared like a renderer's shared material; give the projector a copy to change
// its colour alone.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

#include <string_view>

namespace engine {

inline constexpr std::string_view kDecalTextureProperty = "_ShadowTex";

class DecalProjector : public ComponentOf<DecalProjector> {
  public:
    const MaterialHandle& material() const { return material_; }
    void setMaterial(MaterialHandle material) { material_ = std::move(material); }

    float orthographicSize = 1;
    float aspectRatio = 1;
    float nearClip = 0;
    float farClip = 5;

    // Where a world point falls on the decal: x and y 0..1 across the projected texture, z the
    // distance along the forward axis. inside is false outside the projected box.
    Vec3 projectPoint(Vec3 world, bool& inside) const;

  private:
    MaterialHandle material_;
};

} // namespace engine
