#pragma once
// Property blocks: per-renderer overrides of material properties. A renderer keeps its own block
// by value; reading it gives a copy and writing it replaces the renderer's block, so one object's
// overrides never reach another object that shares the same material:
//
//   engine::PropertyBlock block;
//   renderer.getPropertyBlock(block);       // keep what others wrote
//   block.setColor("_FogColor", fog);
//   renderer.setPropertyBlock(block);
//
// The renderer draws a property from the block when the block has it, else from the material.

#include "engine/core/math.h"
#include "engine/core/texture.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class PropertyBlock {
  public:
    // Properties of one kind, sorted by name.
    template <typename T> using List = std::vector<std::pair<std::string, T>>;

    void setFloat(std::string_view property, float value);
    // The value, or 0 when the block does not have it.
    float getFloat(std::string_view property) const;
    bool hasFloat(std::string_view property) const;

    void setColor(std::string_view property, Color value);
    Color getColor(std::string_view property) const; // clear when absent
    bool hasColor(std::string_view property) const;

    void setTexture(std::string_view property, TextureHandle texture);
    TextureHandle getTexture(std::string_view property) const; // null when absent
    bool hasTexture(std::string_view property) const;

    // Removes every override.
    void clear();
    bool empty() const { return floats_.empty() && colors_.empty() && textures_.empty(); }
    int size() const { return static_cast<int>(floats_.size() + colors_.size() + textures_.size()); }

    const List<float>& floats() const { return floats_; }
    const List<Color>& colors() const { return colors_; }
    const List<TextureHandle>& textures() const { return textures_; }

    bool operator==(const PropertyBlock& other) const;

  private:
    // Flat lists rather than maps: copying a block into one that already holds the same names
    // (the per-frame read and write of a fog controller) reuses its storage and allocates nothing.
    List<float> floats_;
    List<Color> colors_;
    List<TextureHandle> textures_;
};

} // namespace engine
