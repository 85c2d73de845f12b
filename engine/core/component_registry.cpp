/*
 * Keeps the per-class lists in step with the list of all components. The first request for a class
 * fills its list by scanning them all; add then extends it and removeDestroyed prunes it. Both
 * reach the affected lists by climbing the parent records from the component's own class.
 */
#include "engine/core/component_registry.h"

#include <algorithm>

namespace engine {

ComponentRegistry::List& ComponentRegistry::madeList(const ComponentClass& record) const {
    if (lists_.size() <= record.number()) {
        // With three slots, number 5 grows the table to six; slots 3 and 4 stay null until asked
        // for.
        lists_.resize(record.number() + 1);
    }
    lists_[record.number()] = std::make_unique<List>();
    List& made = *lists_[record.number()];
    for (Component* component : all_) {
        // Destroyed components can still be in all_ until removeDestroyed runs.
        if (component->isAlive() && component->componentClass().isA(record)) {
            made.push_back(component);
        }
    }
    return made;
}

void ComponentRegistry::add(Component& component) {
    all_.push_back(&component);
    for (const ComponentClass* record = &component.componentClass(); record != nullptr;
         record = record->parent()) {
        // A class without a list is skipped, since madeList will pick the component up from all_.
        if (record->number() < lists_.size() && lists_[record->number()]) {
            lists_[record->number()]->push_back(&component);
        }
    }
}

std::vector<Component*> ComponentRegistry::all() const {
    return all_;
}

void ComponentRegistry::removeDestroyed() {
    // Only the lists of a destroyed component's class and its bases can hold it.
    std::vector<bool> holdsDestroyed(lists_.size(), false);
    std::erase_if(all_, [&](const Component* component) {
        if (component->isAlive()) {
            return false;
        }
        for (const ComponentClass* record = &component->componentClass(); record != nullptr;
             record = record->parent()) {
            if (record->number() < holdsDestroyed.size()) {
                holdsDestroyed[record->number()] = true;
            }
        }
        return true;
    });
    for (size_t number = 0; number < lists_.size(); ++number) {
        if (holdsDestroyed[number] && lists_[number]) {
            std::erase_if(*lists_[number], [](const Component* component) { return !component->isAlive(); });
        }
    }
}

} // namespace engine
