#pragma once
// The operations of a component class that may be called by name: deferred calls, messages,
// tween callbacks, button bindings and animation events. A class that has some lists them in a
// static makeMethodTable, which its class record calls once, when the record is made (see
// ComponentOf); the record's table also holds the operations of the class's bases:
//
//   engine::MethodTable PlayerController::makeMethodTable() {
//       return engine::MethodTable()
//           .add("SetPlayer", &PlayerController::SetPlayer)   // void SetPlayer(int)
//           .add("Fall", &PlayerController::Fall);            // void Fall()
//   }
//
// An operation takes no argument or one; one that returns a Routine is started as a routine of
// the component it is called on.

#include "engine/core/routine.h"
#include "engine/core/value.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace engine {

class Component;

struct MethodEntry {
    std::string name;
    std::string argumentKind; // for error messages: "none", "int", ...
    // Returns false when the argument does not fit.
    std::function<bool(Component&, const Value&)> invoke;
};

class MethodTable {
  public:
    MethodTable() = default;

    // `name` is moved into the table; clang-tidy 14 misses the move inside these templates.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    template <typename T, typename R> MethodTable add(std::string name, R (T::*method)()) && {
        insert(std::move(name), "none", [method](Component& target, const Value&) {
            callAndStart<T>(target, [&](T& self) { return (self.*method)(); });
            return true;
        });
        return std::move(*this);
    }

    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    template <typename T, typename R, typename A> MethodTable add(std::string name, R (T::*method)(A)) && {
        using Arg = std::remove_cvref_t<A>;
        insert(std::move(name), argumentKindName<Arg>(), [method](Component& target, const Value& value) {
            std::optional<Arg> argument = valueAs<Arg>(value);
            if (!argument) {
                return false;
            }
            callAndStart<T>(target, [&](T& self) { return (self.*method)(*argument); });
            return true;
        });
        return std::move(*this);
    }

    // Takes every operation of `other`, in place of any of the same name here.
    void addAll(MethodTable&& other);

    const MethodEntry* find(std::string_view name) const;
    bool empty() const { return entries_.empty(); }

  private:
    void insert(std::string name, std::string kind, std::function<bool(Component&, const Value&)> invoke);

    template <typename T, typename Call> static void callAndStart(Component& target, Call&& call);

    template <typename Arg> static std::string argumentKindName();

    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, MethodEntry, StringHash, std::equal_to<>> entries_;
};

void startRoutineOn(Component& target, Routine routine);

template <typename T, typename Call> void MethodTable::callAndStart(Component& target, Call&& call) {
    T& self = static_cast<T&>(target);
    using Result = decltype(call(self));
    if constexpr (std::is_same_v<Result, Routine>) {
        startRoutineOn(target, call(self));
    } else {
        call(self);
    }
}

template <typename Arg> std::string MethodTable::argumentKindName() {
    if constexpr (std::is_same_v<Arg, int>) {
        return "int";
    } else if constexpr (std::is_same_v<Arg, float>) {
        return "float";
    } else if constexpr (std::is_same_v<Arg, bool>) {
        return "bool";
    } else if constexpr (std::is_same_v<Arg, ValueList>) {
        return "list";
    } else {
        return demangledTypeName(typeid(Arg));
    }
}

} // namespace engine
