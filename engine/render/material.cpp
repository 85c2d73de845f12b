/*
 * Stores a material's named properties in one map per kind, with all reads going through lookup()
 * and all writes through store(). Each setter then raises version_, even if the value is the same
 * as before, while id_ is fixed at construction. Together they let a reader notice both a
 * different material and a changed one.
 */
#include "engine/render/material.h"

#include "engine/render/asset_id.h"

namespace engine {

namespace {

// The fallback's type sets the return type, so callers pass 0.0f or Vec2{1, 1} rather than a bare
// 0. The maps compare with std::less<>, so find() takes the string_view without building a string.
template <typename Map, typename T> T lookup(const Map& map, std::string_view property, T fallback) {
    auto found = map.find(property);
    return found == map.end() ? fallback : found->second;
}

// A std::string key is built only when the property is new; later writes replace the value in
// place.
template <typename Map, typename T> void store(Map& map, std::string_view property, T value) {
    auto found = map.find(property);
    if (found == map.end()) {
        map.emplace(std::string(property), std::move(value));
    } else {
        found->second = std::move(value);
    }
}

} // namespace

Material::Material(std::string shaderName) : shaderName_(std::move(shaderName)), id_(detail::nextAssetId()) {}

// version_ is left out on purpose and starts at 0 again, which is unambiguous because the id is
// new. A member added to the class must be added here and in operator=. Declaring these copies
// also suppresses the implicit moves, so moving a Material copies it.
Material::Material(const Material& other)
    : name(other.name), blendMode(other.blendMode), doubleSided(other.doubleSided),
      renderQueue(other.renderQueue), shaderName_(other.shaderName_), floats_(other.floats_),
      colors_(other.colors_), textures_(other.textures_), textureScales_(other.textureScales_),
      textureOffsets_(other.textureOffsets_), id_(detail::nextAssetId()) {}

Material& Material::operator=(const Material& other) {
    if (this != &other) {
        name = other.name;
        blendMode = other.blendMode;
        doubleSided = other.doubleSided;
        renderQueue = other.renderQueue;
        shaderName_ = other.shaderName_;
        floats_ = other.floats_;
        colors_ = other.colors_;
        textures_ = other.textures_;
        textureScales_ = other.textureScales_;
        textureOffsets_ = other.textureOffsets_;
        ++version_; // the id stays: it is still this material, with new contents
    }
    return *this;
}

MaterialHandle Material::make(std::string shaderName) {
    return std::make_shared<Material>(std::move(shaderName));
}

void Material::setShaderName(std::string shaderName) {
    shaderName_ = std::move(shaderName);
    ++version_;
}

void Material::setFloat(std::string_view property, float value) {
    store(floats_, property, value);
    ++version_;
}
float Material::getFloat(std::string_view property) const {
    return lookup(floats_, property, 0.0f);
}
bool Material::hasFloat(std::string_view property) const {
    return floats_.contains(property);
}

void Material::setColor(std::string_view property, Color value) {
    store(colors_, property, value);
    ++version_;
}
Color Material::getColor(std::string_view property) const {
    return lookup(colors_, property, Color::clear());
}
bool Material::hasColor(std::string_view property) const {
    return colors_.contains(property);
}

// After storing null, hasTexture() is true although getTexture() returns the same null as for a
// property never set.
void Material::setTexture(std::string_view property, TextureHandle texture) {
    store(textures_, property, std::move(texture));
    ++version_;
}
TextureHandle Material::getTexture(std::string_view property) const {
    return lookup(textures_, property, TextureHandle{});
}
bool Material::hasTexture(std::string_view property) const {
    return textures_.contains(property);
}

void Material::setTextureScale(std::string_view property, Vec2 scale) {
    store(textureScales_, property, scale);
    ++version_;
}
Vec2 Material::getTextureScale(std::string_view property) const {
    // The neutral scale is 1, not 0: a zero scale would sample a single texel across the whole
    // surface.
    return lookup(textureScales_, property, Vec2{1, 1});
}

void Material::setTextureOffset(std::string_view property, Vec2 offset) {
    store(textureOffsets_, property, offset);
    ++version_;
}
Vec2 Material::getTextureOffset(std::string_view property) const {
    return lookup(textureOffsets_, property, Vec2{0, 0});
}

} // namespace engine
