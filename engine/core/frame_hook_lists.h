#pragma once
// The components that the frame's per-frame walks (onFrame, onLateFrame, onPhysicsStep) call,
// one list per hook, in creation order. A list holds only the components that are enabled on
// active objects: they join when their onEnable is due and leave when their onDisable is, so a
// scene with thousands of dormant components walks only the few that run. Most components
// override few hooks: a component joins only the lists of the hooks its class overrides, as its
// class record tells, so an override that also calls Component's empty default runs every frame.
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
        }
        walk.running = false;
    }

    // The components that are members now, without those that left and still hold a place.
    size_t memberCount(Hook hook) const;

  private:
    struct Walk {
        bool running = false;
        size_t cursor = 0; // the member being called
    };

    static FrameHookBit bitOf(Hook hook);
    void insert(Hook hook, Component& component);
    void remove(Hook hook, const Component& component);
    // Removes the places of those that left once they are at least half of the list.
    void tidyIfMostlyLeft(Hook hook);
    static bool hasLeft(const Component& component) {
        return !component.enabledCalled_ || component.destroyed_;
    }

    std::vector<Component*> lists_[HookCount];
    size_t leftSinceTidy_[HookCount] = {}; // places kept by components that left, at most
    Walk walks_[HookCount];
};

} // namespace engine
