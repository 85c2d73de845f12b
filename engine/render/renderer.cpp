#include "engine/render/renderer.h"

namespace engine {

// The copy draws with what the original draws with, but never takes over its instance: it makes
// its own when asked. Otherwise a colour change on a cloned coin would recolour the original.
Renderer::Renderer(const Renderer& other)
    : ComponentOf(other), sortingOrder(other.sortingOrder), castShadows(other.castShadows),
      material_(other.material_), block_(other.block_) {}

void Renderer::setSharedMaterial(MaterialHandle material) {
    material_ = std::move(material);
    ownsMaterial_ = false;
}

const MaterialHandle& Renderer::material() {
    if (!ownsMaterial_) {
        if (material_) {
            auto instance = material_->copy();
            instance->name = material_->name + " (Instance)";
            material_ = std::move(instance);
        } else {
            material_ = Material::make();
            material_->name = "Default (Instance)";
        }
        ownsMaterial_ = true;
    }
    return material_;
}

void Renderer::setMaterial(MaterialHandle material) {
    material_ = std::move(material);
    ownsMaterial_ = material_ != nullptr;
}

float Renderer::resolvedFloat(std::string_view property) const {
    if (block_.hasFloat(property)) {
        return block_.getFloat(property);
    }
    return material_ ? material_->getFloat(property) : 0.0f;
}

Color Renderer::resolvedColor(std::string_view property) const {
    if (block_.hasColor(property)) {
        return block_.getColor(property);
    }
    return material_ ? material_->getColor(property) : Color::clear();
}

TextureHandle Renderer::resolvedTexture(std::string_view property) const {
    if (block_.hasTexture(property)) {
        return block_.getTexture(property);
    }
    return material_ ? material_->getTexture(property) : TextureHandle{};
}

} // namespace engine
