#include "engine/core/component_registry.h"

#include <algorithm>

namespace engine {

ComponentRegistry::List& ComponentRegistry::madeList(const ComponentClass& record) const {
    if (lists_.size() <= record.number()) {
        lists_.resize(record.number() + 1);
    }
    std::unique_ptr<List>& list = lists_[record.number()];
    if (!list) {
        list = std::make_unique<List>();
    }
    return *list;
}

void ComponentRegistry::add(Component& component) {
    for (const ComponentClass* record = &component.componentClass(); record != nullptr;
         record = record->parent()) {
        madeList(*record).push_back(&component);
    }
}

std::vector<Component*> ComponentRegistry::all() const {
    return listOf(Component::classRecord());
}

void ComponentRegistry::removeDestroyed() {
    for (const std::unique_ptr<List>& list : lists_) {
        if (list) {
            std::erase_if(*list, [](const Component* component) { return !component->isAlive(); });
        }
    }
}

} // namespace engine
