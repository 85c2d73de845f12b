/*
 * Keeps three lists of named overrides, for floats, colours and textures, each sorted by name with
 * a name at most once. Every set, get and has call goes through the same binary search, so setters
 * must insert in order or later searches miss entries. The kinds are independent: one name may
 * have both a float and a colour.
 */
#include "engine/render/property_block.h"

#include <algorithm>

namespace engine {

namespace {

// Gives the first entry whose name is not less than `property`, which need not be a match:
// searching "_B" among "_A" and "_C" lands on "_C". Callers therefore check for the end first,
// then compare the name.
template <typename T> auto find(const PropertyBlock::List<T>& list, std::string_view property) {
    return std::lower_bound(list.begin(), list.end(), property,
                            [](const auto& entry, std::string_view name) { return entry.first < name; });
}

template <typename T> T lookup(const PropertyBlock::List<T>& list, std::string_view property, T fallback) {
    auto found = find(list, property);
    return found != list.end() && found->first == property ? found->second : fallback;
}

template <typename T> bool contains(const PropertyBlock::List<T>& list, std::string_view property) {
    auto found = find(list, property);
    return found != list.end() && found->first == property;
}

template <typename T> void store(PropertyBlock::List<T>& list, std::string_view property, T value) {
    auto found = find(list, property);
    if (found != list.end() && found->first == property) {
        // The const iterator becomes an index to reach the mutable entry; overwriting in place
        // keeps names unique.
        list[static_cast<size_t>(found - list.begin())].second = std::move(value);
    } else {
        // Inserting at the search position keeps the list sorted.
        list.emplace(list.begin() + (found - list.begin()), std::string(property), std::move(value));
    }
}

} // namespace

void PropertyBlock::setFloat(std::string_view property, float value) {
    store(floats_, property, value);
}
float PropertyBlock::getFloat(std::string_view property) const {
    return lookup(floats_, property, 0.0f);
}
bool PropertyBlock::hasFloat(std::string_view property) const {
    return contains(floats_, property);
}

void PropertyBlock::setColor(std::string_view property, Color value) {
    store(colors_, property, value);
}
Color PropertyBlock::getColor(std::string_view property) const {
    return lookup(colors_, property, Color::clear());
}
bool PropertyBlock::hasColor(std::string_view property) const {
    return contains(colors_, property);
}

// A null handle is stored as an override too, so hasTexture() tells it from an absent one.
void PropertyBlock::setTexture(std::string_view property, TextureHandle texture) {
    store(textures_, property, std::move(texture));
}
TextureHandle PropertyBlock::getTexture(std::string_view property) const {
    return lookup(textures_, property, TextureHandle{});
}
bool PropertyBlock::hasTexture(std::string_view property) const {
    return contains(textures_, property);
}

void PropertyBlock::clear() {
    floats_.clear();
    colors_.clear();
    textures_.clear();
}

// Sorted lists make the order of the set calls irrelevant. Textures compare by handle, not by
// pixels.
bool PropertyBlock::operator==(const PropertyBlock& other) const {
    return floats_ == other.floats_ && colors_ == other.colors_ && textures_ == other.textures_;
}

} // namespace engine
