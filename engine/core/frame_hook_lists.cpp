#include "engine/core/frame_hook_lists.h"

namespace engine {

unsigned char FrameHookLists::bitOf(Hook hook) {
    switch (hook) {
    case Frame:
        return Component::kFrameHook;
    case LateFrame:
        return Component::kLateFrameHook;
    case PhysicsStep:
    case HookCount:
        break;
    }
    return Component::kPhysicsStepHook;
}

void FrameHookLists::add(Component& component) {
    const auto known = emptyByClass_.find(std::type_index(typeid(component)));
    const unsigned char empty = known != emptyByClass_.end() ? known->second : 0;
    for (int hook = 0; hook < HookCount; ++hook) {
        if ((empty & bitOf(static_cast<Hook>(hook))) == 0) {
            lists_[hook].push_back(&component);
        }
    }
}

void FrameHookLists::removeDestroyed() {
    for (std::vector<Component*>& members : lists_) {
        std::erase_if(members, [](const Component* c) { return c->destroyed_; });
    }
}

} // namespace engine
