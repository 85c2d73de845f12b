/*
 * Keeps each hook's vector sorted by creation number, so a component's place is found by binary
 * search. enabled and disabled ask the class record which hooks are overridden and pass each one
 * to insert or remove. Leaving only raises a counter; the pointer stays in the vector until
 * tidyIfMostlyLeft, which a walk calls before it starts, or removeDestroyed erases it.
 */
#include "engine/core/frame_hook_lists.h"

#include <algorithm>

namespace engine {
namespace {

// Takes the element first and the number second, the order in which std::lower_bound calls its
// comparison.
bool madeEarlier(const Component* member, std::uint64_t number) {
    return member->creationNumber() < number;
}

} // namespace

FrameHookBit FrameHookLists::bitOf(Hook hook) {
    switch (hook) {
    case Frame:
        return kOnFrameBit;
    case LateFrame:
        return kOnLateFrameBit;
    case PhysicsStep:
    case HookCount:
        break;
    }
    return kOnPhysicsStepBit;
}

void FrameHookLists::add(Component& component) {
    if (component.enabledCalled_) {
        enabled(component);
    }
}

void FrameHookLists::enabled(Component& component) {
    const ComponentClass& record = component.componentClass();
    for (int hook = 0; hook < HookCount; ++hook) {
        if (record.overrides(bitOf(static_cast<Hook>(hook)))) {
            insert(static_cast<Hook>(hook), component);
        }
    }
}

void FrameHookLists::disabled(Component& component) {
    const ComponentClass& record = component.componentClass();
    for (int hook = 0; hook < HookCount; ++hook) {
        if (record.overrides(bitOf(static_cast<Hook>(hook)))) {
            remove(static_cast<Hook>(hook), component);
        }
    }
}

void FrameHookLists::insert(Hook hook, Component& component) {
    std::vector<Component*>& members = lists_[hook];
    // Usually the newest component: its place is at the end.
    const auto place =
        members.empty() || madeEarlier(members.back(), component.creationNumber())
            ? members.end()
            : std::lower_bound(members.begin(), members.end(), component.creationNumber(), madeEarlier);
    if (place != members.end() && *place == &component) {
        return; // back in the place it kept when it left
    }
    const auto index = static_cast<size_t>(place - members.begin());
    members.insert(place, &component);
    Walk& walk = walks_[hook];
    // With the cursor at 3, an insertion at 3 or below shifts the member being called to 4;
    // without this step the walk would call it again.
    if (walk.running && index <= walk.cursor) {
        ++walk.cursor; // the walk has passed its place: it stays on the member it was calling
    }
}

void FrameHookLists::remove(Hook hook, const Component& component) {
    std::vector<Component*>& members = lists_[hook];
    const auto place =
        std::lower_bound(members.begin(), members.end(), component.creationNumber(), madeEarlier);
    if (place != members.end() && *place == &component) {
        ++leftSinceTidy_[hook]; // the walks pass over it until the list is tidied
    }
}

void FrameHookLists::tidyIfMostlyLeft(Hook hook) {
    std::vector<Component*>& members = lists_[hook];
    // The count may be too high, as a component that rejoins does not lower it, so the sweep below
    // tests each member. With 10 members, 4 departures leave the list alone and 5 start the sweep.
    // Erasing during a walk would shift members under its cursor.
    if (leftSinceTidy_[hook] * 2 < members.size() || walks_[hook].running) {
        return;
    }
    std::erase_if(members, [](const Component* c) { return hasLeft(*c); });
    leftSinceTidy_[hook] = 0;
}

size_t FrameHookLists::memberCount(Hook hook) const {
    const std::vector<Component*>& members = lists_[hook];
    return static_cast<size_t>(
        std::count_if(members.begin(), members.end(), [](const Component* c) { return !hasLeft(*c); }));
}

void FrameHookLists::removeDestroyed() {
    for (std::vector<Component*>& members : lists_) {
        // Members that are merely disabled keep their places here.
        std::erase_if(members, [](const Component* c) { return c->destroyed_; });
    }
}

} // namespace engine
