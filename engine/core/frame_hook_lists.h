#pragma once
// The components that the frame's per-frame walks (onFrame, onLateFrame, onPhysicsStep) call,
// one list per hook, in creation order. Most components override few hooks, so a class that
// leaves a hook empty leaves its list: the first call of the empty default tells, and from then
// on no component of that class joins that list.
//
// A walk calls the components that were in its list when it began and are active and enabled;
// one made during the walk waits for the next walk, one destroyed during it is skipped.

#include "engine/core/component.h"

#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class FrameHookLists {
  public:
    enum Hook { Frame, LateFrame, PhysicsStep, HookCount };

    void add(Component& component);
    // Drops destroyed components; the engine calls it before their memory goes.
    void removeDestroyed();

    // Calls `call(component)` for each active and enabled member of the hook's list. `call` decides
    // whether the hook runs (it may hold a component back) and runs it.
    template <typename Call> void walk(Hook hook, Call&& call) {
        std::vector<Component*>& members = lists_[hook];
        const unsigned char bit = bitOf(hook);
        bool someLeft = false;
        const size_t count = members.size();
        for (size_t i = 0; i < count; ++i) {
            Component* component = members[i];
            if (!component->enabledCalled_ || component->destroyed_) {
                continue;
            }
            call(*component);
            if ((component->emptyHooks_ & bit) != 0) {
                emptyByClass_[std::type_index(typeid(*component))] |= bit;
                someLeft = true;
            }
        }
        if (someLeft) {
            std::erase_if(members, [bit](const Component* c) { return (c->emptyHooks_ & bit) != 0; });
        }
    }

    size_t memberCount(Hook hook) const { return lists_[hook].size(); }

  private:
    static unsigned char bitOf(Hook hook);

    std::vector<Component*> lists_[HookCount];
    std::unordered_map<std::type_index, unsigned char> emptyByClass_;
};

} // namespace engine
