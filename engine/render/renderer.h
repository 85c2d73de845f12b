#pragma once
// The part every drawn component shares (meshes, lines): a shared material, an own material
// instance made on request, and a per-renderer property block.
//
//   renderer.setSharedMaterial(roadMaterial);      // shared: a change shows on every user
//   renderer.material()->setColor(Color::red());    // copies the shared material once, then
//                                                   // changes this renderer's copy only
//
// Copies of a renderer (cloned objects) start with the material the original draws with as their
// shared material and make their own instance again only when asked, so no two renderers ever
// hold the same instance. The property block is copied by value.

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/property_block.h"

#include <cstdint>

#include <string_view>

namespace engine {

class Renderer : public ComponentOf<Renderer> {
  public:
    const MaterialHandle& sharedMaterial() const { return material_; }
    // Uses `material` as shared from now on; an own instance made before is dropped.
    void setSharedMaterial(MaterialHandle material);

    // This renderer's own material instance: on the first call a copy of the shared material
    // (named "<name> (Instance)") replaces it, later calls return the same copy. Without a shared
    // material the instance starts as a new "Unlit" material.
    const MaterialHandle& material();
    // Takes `material` as this renderer's own instance (it is not copied).
    void setMaterial(MaterialHandle material);
    bool hasMaterialInstance() const { return ownsMaterial_; }

    // Copies the renderer's block into `out` (replacing what `out` held).
    void getPropertyBlock(PropertyBlock& out) const { out = block_; }
    // Replaces the renderer's block with a copy of `block`; an empty block removes all overrides.
    void setPropertyBlock(const PropertyBlock& block) {
        block_ = block;
        ++blockVersion_;
    }
    const PropertyBlock& propertyBlock() const { return block_; }
    // Grows with every setPropertyBlock: unchanged, the block is the one last set.
    std::uint64_t propertyBlockVersion() const { return blockVersion_; }
    bool hasPropertyBlock() const { return !block_.empty(); }

    // What the renderer draws for a property: the block's override, else the material's value.
    float resolvedFloat(std::string_view property) const;
    Color resolvedColor(std::string_view property) const;
    TextureHandle resolvedTexture(std::string_view property) const;

    // Drawn later than renderers with a lower order among transparent materials.
    int sortingOrder = 0;
    bool castShadows = true;

    // True when the renderer would draw this frame: active, enabled and with a material.
    bool isVisible() const { return isActiveAndEnabled() && material_ != nullptr; }

  protected:
    Renderer() = default;
    Renderer(const Renderer& other);

  private:
    MaterialHandle material_;
    bool ownsMaterial_ = false;
    PropertyBlock block_;
    std::uint64_t blockVersion_ = 0;
};

} // namespace engine
