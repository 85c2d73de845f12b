#include "engine/core/component_registry.h"

#include <algorithm>
#include <atomic>

namespace engine {

size_t ComponentRegistry::newTypeNumber() {
    static std::atomic<size_t> count{0};
    return count.fetch_add(1, std::memory_order_relaxed);
}

void ComponentRegistry::add(Component& component) {
    all_.push_back(&component);
    Membership& membership = membership_[std::type_index(typeid(component))];
    while (membership.listsChecked < lists_.size()) {
        TypeList& candidate = *lists_[membership.listsChecked++];
        if (candidate.cast(component) != nullptr) {
            membership.lists.push_back(&candidate);
        }
    }
    for (TypeList* member : membership.lists) {
        member->entries.push_back(Entry{&component, member->cast(component)});
    }
}

ComponentRegistry::TypeList& ComponentRegistry::list(std::type_index type, Cast cast) const {
    auto found = listByType_.find(type);
    if (found != listByType_.end()) {
        return *found->second;
    }
    auto made = std::make_unique<TypeList>();
    made->cast = cast;
    for (Component* component : all_) {
        if (!component->isAlive()) {
            continue;
        }
        if (void* typed = cast(*component)) {
            made->entries.push_back(Entry{component, typed});
        }
    }
    TypeList& result = *made;
    lists_.push_back(std::move(made));
    listByType_.emplace(type, &result);
    return result;
}

void ComponentRegistry::removeDestroyed() {
    const auto gone = [](const Component* component) { return !component->isAlive(); };
    std::erase_if(all_, gone);
    for (const auto& typeList : lists_) {
        std::erase_if(typeList->entries, [&](const Entry& entry) { return gone(entry.component); });
    }
}

} // namespace engine
