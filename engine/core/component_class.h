#pragma once
// The class record: what the engine knows about one component class, made once per class (see
// ComponentOf in component.h) and shared by every component of it. Lookups by type walk the
// short chain of parent records instead of casting; the registry keeps one list per class
// number; the frame walks take a component only into the lists of the hooks its class overrides;
// calls by name find their operation in the record's method table, which holds the class's own
// operations over those of its parents.

#include "engine/core/method_table.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The per-frame hooks, as bits of ComponentClass::frameHooks, and one bit for the three trigger
// hooks together.
enum FrameHookBit : unsigned char {
    kOnFrameBit = 1,
    kOnLateFrameBit = 2,
    kOnPhysicsStepBit = 4,
    kOnTriggerBit = 8, // onTriggerEnter, onTriggerStay or onTriggerExit
};

class ComponentClass {
  public:
    // Takes the next class number. `ownMethods` are the operations the class itself lists; the
    // record's table adds the parent's that it does not list again.
    ComponentClass(std::string name, const ComponentClass* parent, unsigned char frameHooks,
                   MethodTable ownMethods = {});
    ComponentClass(const ComponentClass&) = delete;
    ComponentClass& operator=(const ComponentClass&) = delete;

    // Small and dense, from 0 (Component itself) up, in the order the classes are first used.
    std::uint32_t number() const { return number_; }
    // The record of the class this one derives from; nullptr for Component.
    const ComponentClass* parent() const { return parent_; }
    // The class name, e.g. "PlayerController" or "ORLAMO::CoinAnimator".
    const std::string& name() const { return name_; }
    // The FrameHookBit of each per-frame hook the class (or a base below Component) overrides.
    unsigned char frameHooks() const { return frameHooks_; }
    bool overrides(FrameHookBit hook) const { return (frameHooks_ & hook) != 0; }

    // The operations that may be called by name on a component of the class, its parents' included.
    const MethodTable& methods() const { return methods_; }
    const MethodEntry* findMethod(std::string_view name) const { return methods_.find(name); }

    // This class is `other` or derives from it.
    bool isA(const ComponentClass& other) const {
        for (const ComponentClass* record = this; record != nullptr; record = record->parent_) {
            if (record == &other) {
                return true;
            }
        }
        return false;
    }

  private:
    std::uint32_t number_;
    const ComponentClass* parent_;
    std::string name_;
    unsigned char frameHooks_;
    MethodTable methods_;
};

} // namespace engine
