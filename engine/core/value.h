#pragma once
// The one argument that travels with a call by name: a deferred call, a message, a tween
// callback, a button binding or an animation event.

#include "engine/core/math.h"
#include "engine/core/ref.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct Value;
using ValueList = std::vector<Value>;

struct Value {
    using Data = std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Color,
                              Ref<SceneObject>, Ref<Component>, ValueList>;
    Data data;

    Value() = default;
    Value(bool v) : data(v) {}
    Value(int v) : data(v) {}
    Value(float v) : data(v) {}
    Value(double v) : data(static_cast<float>(v)) {}
    Value(std::string v) : data(std::move(v)) {}
    Value(const char* v) : data(std::string(v)) {}
    Value(Vec2 v) : data(v) {}
    Value(Vec3 v) : data(v) {}
    Value(Color v) : data(v) {}
    Value(Ref<SceneObject> v) : data(std::move(v)) {}
    Value(Ref<Component> v) : data(std::move(v)) {}
    Value(ValueList v) : data(std::move(v)) {}

    bool empty() const { return std::holds_alternative<std::monostate>(data); }
    std::string kindName() const;
};

// Converts a value to the argument type of an operation. Numbers convert between int and float;
// a component handle converts to the handle of a derived type when the target is one.
template <typename A> std::optional<A> valueAs(const Value& value);

namespace detail {
template <typename T> struct IsRef : std::false_type {};
template <typename T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
} // namespace detail

template <typename A> std::optional<A> valueAs(const Value& value) {
    if constexpr (std::is_same_v<A, float>) {
        if (auto* f = std::get_if<float>(&value.data)) {
            return *f;
        }
        if (auto* i = std::get_if<int>(&value.data)) {
            return static_cast<float>(*i);
        }
        return std::nullopt;
    } else if constexpr (std::is_same_v<A, int>) {
        if (auto* i = std::get_if<int>(&value.data)) {
            return *i;
        }
        return std::nullopt;
    } else if constexpr (detail::IsRef<A>::value && !std::is_same_v<A, Ref<SceneObject>> &&
                         !std::is_same_v<A, Ref<Component>>) {
        using Target = typename detail::IsRef<A>::Target;
        if (auto* component = std::get_if<Ref<Component>>(&value.data)) {
            if (auto* typed = dynamic_cast<Target*>(component->tryGet())) {
                return A(typed);
            }
        }
        return std::nullopt;
    } else if constexpr (std::is_enum_v<A>) {
        if (auto* i = std::get_if<int>(&value.data)) {
            return static_cast<A>(*i);
        }
        return std::nullopt;
    } else {
        if (auto* v = std::get_if<A>(&value.data)) {
            return *v;
        }
        return std::nullopt;
    }
}

} // namespace engine
