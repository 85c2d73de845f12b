#pragma once
// Materials: a shader name and the named properties the shader reads — floats, colours and
// textures, with a scale and offset per texture property. Renderers share a material through a
// MaterialHandle, so a change to it shows on every renderer that uses it:
//
//   auto ground = engine::Material::make("Lit");
//   ground->setColor("_Color", engine::Color::hex(0x3C8D2F));
//   ground->setTexture("_MainTex", engine::Texture::checker(64, 8, a, b));
//   auto mine = ground->copy();      // independent from here on
//
// A property that was never set reads as 0, clear or no texture (texture scale (1, 1), offset
// (0, 0)); has*() tells whether it was set. Per-object values that must not touch the shared
// material go into a renderer's PropertyBlock instead.

#include "engine/core/math.h"
#include "engine/core/texture.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Material;
using MaterialHandle = std::shared_ptr<Material>;

// Property names the engine's own shaders read.
inline constexpr std::string_view kColorProperty = "_Color";
inline constexpr std::string_view kMainTextureProperty = "_MainTex";

// How the renderer blends the material's pixels with what is behind them.
enum class BlendMode { Opaque, AlphaBlend, Additive };

class Material {
  public:
    explicit Material(std::string shaderName = "Unlit");
    // Copies every property; the copy is independent and has its own id.
    Material(const Material& other);
    Material& operator=(const Material& other);

    static MaterialHandle make(std::string shaderName = "Unlit");
    // A new, independent copy on the heap, ready to share.
    MaterialHandle copy() const { return std::make_shared<Material>(*this); }

    std::string name;
    BlendMode blendMode = BlendMode::Opaque;
    bool doubleSided = false;
    int renderQueue = 0; // lower first among materials of the same blend mode

    const std::string& shaderName() const { return shaderName_; }
    void setShaderName(std::string shaderName);

    void setFloat(std::string_view property, float value);
    float getFloat(std::string_view property) const;
    bool hasFloat(std::string_view property) const;

    void setColor(std::string_view property, Color value);
    Color getColor(std::string_view property) const;
    bool hasColor(std::string_view property) const;

    // A null texture is stored too: the property is set, to nothing.
    void setTexture(std::string_view property, TextureHandle texture);
    TextureHandle getTexture(std::string_view property) const;
    bool hasTexture(std::string_view property) const;

    void setTextureScale(std::string_view property, Vec2 scale);
    Vec2 getTextureScale(std::string_view property) const;
    void setTextureOffset(std::string_view property, Vec2 offset);
    Vec2 getTextureOffset(std::string_view property) const;

    // "_Color" and "_MainTex", the properties most shaders have.
    Color color() const { return getColor(kColorProperty); }
    void setColor(Color value) { setColor(kColorProperty, value); }
    TextureHandle mainTexture() const { return getTexture(kMainTextureProperty); }
    void setMainTexture(TextureHandle texture) { setTexture(kMainTextureProperty, std::move(texture)); }

    // Everything set, in name order, for the renderer.
    using FloatMap = std::map<std::string, float, std::less<>>;
    using ColorMap = std::map<std::string, Color, std::less<>>;
    using TextureMap = std::map<std::string, TextureHandle, std::less<>>;
    using Vec2Map = std::map<std::string, Vec2, std::less<>>;
    const FloatMap& floats() const { return floats_; }
    const ColorMap& colors() const { return colors_; }
    const TextureMap& textures() const { return textures_; }
    const Vec2Map& textureScales() const { return textureScales_; }
    const Vec2Map& textureOffsets() const { return textureOffsets_; }

    // Unique for every material made (copies included).
    std::uint64_t id() const { return id_; }
    // Grows with every change, so renderers can tell a material has changed.
    std::uint64_t version() const { return version_; }

  private:
    std::string shaderName_;
    FloatMap floats_;
    ColorMap colors_;
    TextureMap textures_;
    Vec2Map textureScales_;
    Vec2Map textureOffsets_;
    std::uint64_t id_;
    std::uint64_t version_ = 0;
};

} // namespace engine
