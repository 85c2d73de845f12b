#pragma once
// componentAs<T>(component): the component as a T, or nullptr when it is not one, with the
// answer of dynamic_cast but, after the first component of a concrete class, without its cost.
// A concrete class has a fixed layout, so one real cast per concrete class and target tells
// every later one where the T sits within it, or that it has none. Lookups by type
// (getComponent<T> and its relatives) cast every component they pass, and a failed
// dynamic_cast walks the class tree comparing type names.

#include "engine/core/component.h"

#include <cstddef>
#include <limits>
#include <typeinfo>
#include <unordered_map>

namespace engine {

namespace detail {
// Where the target sits within a concrete class; kNotOne when the class is not a target.
inline constexpr std::ptrdiff_t kNotOne = std::numeric_limits<std::ptrdiff_t>::min();

// Where a part of a component (its T, as a cast found it) sits within it, and the part at that
// place: the answer of a cast, kept for every component of the same concrete class.
inline std::ptrdiff_t offsetWithin(const Component& component, const void* part) {
    return static_cast<const char*>(part) - static_cast<const char*>(static_cast<const void*>(&component));
}
inline void* partAt(Component& component, std::ptrdiff_t offset) {
    return static_cast<char*>(static_cast<void*>(&component)) + offset;
}
} // namespace detail

template <typename T> T* componentAs(Component* component) {
    if (component == nullptr) {
        return nullptr;
    }
    // One table per target type and thread, so that no lookup needs a lock.
    thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
    const std::type_info* concrete = &typeid(*component);
    auto known = offsets.find(concrete);
    if (known == offsets.end()) {
        T* typed = dynamic_cast<T*>(component);
        const std::ptrdiff_t offset =
            typed == nullptr ? detail::kNotOne : detail::offsetWithin(*component, typed);
        known = offsets.emplace(concrete, offset).first;
    }
    if (known->second == detail::kNotOne) {
        return nullptr;
    }
    return static_cast<T*>(detail::partAt(*component, known->second));
}

} // namespace engine
