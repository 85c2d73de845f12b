#pragma once
// Stateless helpers: showing and hiding scene objects, and small operations that return changed
// copies of arrays. The array helpers never change their input.
//
//   std::vector<Ref<SceneObject>> markers = ...;
//   markers = ORLAMO::Extentions::RemoveAt(markers, 0);
//   ORLAMO::Extentions::Hide(panel);           // a scene object or any component of one
//
// Failures are exceptions, caught by the frame loop like any other: a bad index throws
// std::out_of_range, an absent (empty or destroyed) object or element throws
// engine::MissingObjectError.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

#include <concepts>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace ORLAMO {

namespace detail {

template <typename T> struct IsRef : std::false_type {};
template <typename U> struct IsRef<engine::Ref<U>> : std::true_type {};

// True for an element that stands for no object: an empty handle or a null pointer.
template <typename T> bool isAbsent(const T& value) {
    if constexpr (std::is_pointer_v<T> || std::is_same_v<T, std::nullptr_t>) {
        return value == nullptr;
    } else if constexpr (IsRef<T>::value) {
        return !value.alive();
    } else {
        return false;
    }
}

template <typename T> std::string absentTypeName() {
    if constexpr (std::is_pointer_v<T>) {
        return engine::demangledTypeName(typeid(std::remove_cv_t<std::remove_pointer_t<T>>));
    } else {
        return engine::demangledTypeName(typeid(T));
    }
}

// The element's own equality test with `item` as its argument; an absent element cannot run it.
template <typename T> bool elementEquals(const T& element, const std::type_identity_t<T>& item) {
    if (isAbsent(element)) {
        throw engine::MissingObjectError(absentTypeName<T>());
    }
    return element == item;
}

[[noreturn]] void throwIndexOutOfRange(const char* operation, std::ptrdiff_t index, std::size_t size);

// The scene object behind a scene object or a component, given as a handle, a pointer or a reference.
template <typename Arg> engine::SceneObject& objectOf(const Arg& original) {
    if constexpr (IsRef<Arg>::value) {
        return objectOf(original.get()); // get() throws for an empty handle
    } else if constexpr (std::is_pointer_v<Arg>) {
        if (original == nullptr) {
            throw engine::MissingObjectError(absentTypeName<Arg>());
        }
        return objectOf(*original);
    } else if constexpr (std::is_same_v<Arg, std::nullptr_t>) {
        throw engine::MissingObjectError("engine::SceneObject");
    } else if constexpr (std::is_same_v<Arg, engine::Transform>) {
        if (!original.lifeToken()->alive) {
            throw engine::MissingObjectError("engine::Transform");
        }
        return original.sceneObject();
    } else if constexpr (std::is_base_of_v<engine::SceneObject, Arg>) {
        if (!original.isAlive()) {
            throw engine::MissingObjectError("engine::SceneObject");
        }
        return const_cast<engine::SceneObject&>(static_cast<const engine::SceneObject&>(original));
    } else {
        static_assert(std::is_base_of_v<engine::Component, Arg>,
                      "expects a scene object, a transform or a component");
        if (!original.isAlive()) {
            throw engine::MissingObjectError(engine::demangledTypeName(typeid(Arg)));
        }
        return original.sceneObject();
    }
}

} // namespace detail

class Extentions {
  public:
    // --- Scene objects ----------------------------------------------------------------------------

    // Sets the active flag of the scene object, or of the component's own object, to true.
    template <typename Object> static void Show(const Object& original) {
        detail::objectOf(original).setActive(true);
    }
    // Sets the active flag of the scene object, or of the component's own object, to false.
    template <typename Object> static void Hide(const Object& original) {
        detail::objectOf(original).setActive(false);
    }

    // Sets the active flag of each component's object to `value`, in array order.
    template <typename T> static void SetActive(const std::vector<T>& original, bool value) {
        for (const T& component : original) {
            detail::objectOf(component).setActive(value);
        }
    }

    // The unit vector from source's world position to destination's; zero when they coincide.
    static engine::Vec3 DirectionTo(const engine::Ref<engine::Transform>& source,
                                    const engine::Ref<engine::Transform>& destination) {
        return (destination.get().position() - source.get().position()).normalized();
    }

    // --- Arrays -----------------------------------------------------------------------------------

    // The input's elements, then `item`.
    template <typename T>
    static std::vector<T> Add(const std::vector<T>& original, const std::type_identity_t<T>& item) {
        std::vector<T> result;
        result.reserve(original.size() + 1);
        result.insert(result.end(), original.begin(), original.end());
        result.push_back(item);
        return result;
    }

    // `item` at `index` (0..n; n appends), the input's elements around it in order.
    template <typename T>
    static std::vector<T> AddAt(const std::vector<T>& original, const std::type_identity_t<T>& item,
                                int index) {
        if (index < 0 || static_cast<std::size_t>(index) > original.size()) {
            detail::throwIndexOutOfRange("AddAt", index, original.size());
        }
        std::vector<T> result;
        result.reserve(original.size() + 1);
        result.insert(result.end(), original.begin(), original.begin() + index);
        result.push_back(item);
        result.insert(result.end(), original.begin() + index, original.end());
        return result;
    }

    // A copy of the same length whose element at `index` (0..n-1) is replaced by `item`.
    template <typename T>
    static std::vector<T> Insert(const std::vector<T>& original, const std::type_identity_t<T>& item,
                                 int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= original.size()) {
            detail::throwIndexOutOfRange("Insert", index, original.size());
        }
        std::vector<T> result = original;
        result[static_cast<std::size_t>(index)] = item;
        return result;
    }

    // The n-1 elements that are not equal to `item`, in order. `item` must occur: when it does not,
    // the n-th kept element has no place and the call throws std::out_of_range; when it occurs
    // k >= 2 times, the last k-1 places hold the element type's empty value.
    template <typename T>
    static std::vector<T> Remove(const std::vector<T>& original, const std::type_identity_t<T>& item) {
        if (original.empty()) {
            detail::throwIndexOutOfRange("Remove", 0, 0);
        }
        std::vector<T> result(original.size() - 1);
        std::size_t next = 0;
        for (const T& element : original) {
            if (detail::elementEquals(element, item)) {
                continue;
            }
            if (next == result.size()) {
                detail::throwIndexOutOfRange("Remove", static_cast<std::ptrdiff_t>(next), result.size());
            }
            result[next++] = element;
        }
        return result;
    }

    // All elements except the one at `index` (0..n-1), in order.
    template <typename T> static std::vector<T> RemoveAt(const std::vector<T>& original, int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= original.size()) {
            detail::throwIndexOutOfRange("RemoveAt", index, original.size());
        }
        std::vector<T> result;
        result.reserve(original.size() - 1);
        result.insert(result.end(), original.begin(), original.begin() + index);
        result.insert(result.end(), original.begin() + index + 1, original.end());
        return result;
    }

    // A new empty array; the input is not touched.
    template <typename T> static std::vector<T> Clear(const std::vector<T>& /*original*/) { return {}; }

    // True at the first element equal to `item`, scanning from the first.
    template <typename T>
    static bool Contains(const std::vector<T>& original, const std::type_identity_t<T>& item) {
        for (const T& element : original) {
            if (detail::elementEquals(element, item)) {
                return true;
            }
        }
        return false;
    }
};

} // namespace ORLAMO
