#pragma once
// The components that the frame's per-frame walks (onFrame, onLateFrame, onPhysicsStep) call,
// one list per hook, in creation order. A list holds only the components that are enabled on
// active objects: they join when their onEnable is due and leave when their onDisable is, so a
// scene with thousands of dormant components walks only the few that run. Most components
// override few hooks, so a class that leaves a hook empty leaves that hook's list: the first
// call of the empty default tells, and from then on no component of that class joins it.
//
// A walk calls the components that are in its list as it reaches them, except those made
// after the walk began: one enabled during the walk is called if the walk has not passed its
// place yet, one disabled or destroyed before its turn is not.
//
// A component that leaves keeps its place until the list is next tidied, outside any walk, and
// the walks pass over it: a runner changing its model disables dozens of components at once,
// and taking each out of a list of a thousand would move the rest each time.

#include "engine/core/component.h"

#include <cstdint>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class FrameHookLists {
  public:
    enum Hook { Frame, LateFrame, PhysicsStep, HookCount };

    // A component registered with the engine (it carries its creation number). It joins the
    // lists at once if it is enabled already, as a component made outside the engine's own
    // activation is.
    void add(Component& component);
    // Its onEnable or onDisable is due: it joins or leaves the lists of the hooks it has.
    void enabled(Component& component);
    void disabled(Component& component);
    // Drops destroyed components; the engine calls it before their memory goes.
    void removeDestroyed();

    // Calls `call(component)` for each member of the hook's list. `call` decides whether the
    // hook runs (it may hold a component back) and runs it.
    template <typename Call> void walk(Hook hook, Call&& call) {
        std::vector<Component*>& members = lists_[hook];
        tidyIfMostlyLeft(hook);
        const unsigned char bit = bitOf(hook);
        bool someLeft = false;
        const std::uint64_t madeBefore = Component::nextCreationNumber();
        Walk& walk = walks_[hook];
        walk.running = true;
        for (walk.cursor = 0; walk.cursor < members.size(); ++walk.cursor) {
            Component* component = members[walk.cursor];
            if (component->creationNumber_ >= madeBefore || !component->enabledCalled_ ||
                component->destroyed_) {
                continue;
            }
            call(*component);
            if ((component->emptyHooks_ & bit) != 0) {
                emptyByClass_[std::type_index(typeid(*component))] |= bit;
                someLeft = true;
            }
        }
        walk.running = false;
        if (someLeft) {
            dropEmptyClasses(static_cast<Hook>(hook));
        }
    }

    // The components that are members now, without those that left and still hold a place.
    size_t memberCount(Hook hook) const;

  private:
    struct Walk {
        bool running = false;
        size_t cursor = 0; // the member being called
    };

    static unsigned char bitOf(Hook hook);
    unsigned char emptyHooksOf(const Component& component) const;
    void insert(Hook hook, Component& component);
    void remove(Hook hook, const Component& component);
    // Removes every member whose class is known to leave the hook empty, and the places of
    // those that left.
    void dropEmptyClasses(Hook hook);
    // Removes the places of those that left once they are at least half of the list.
    void tidyIfMostlyLeft(Hook hook);
    static bool hasLeft(const Component& component) {
        return !component.enabledCalled_ || component.destroyed_;
    }

    std::vector<Component*> lists_[HookCount];
    size_t leftSinceTidy_[HookCount] = {}; // places kept by components that left, at most
    Walk walks_[HookCount];
    std::unordered_map<std::type_index, unsigned char> emptyByClass_;
};

} // namespace engine
