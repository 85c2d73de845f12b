/*
 * Keeps one list per asked-for type, filled from two sides: add puts a new component into the
 * existing lists, and makeList fills a new list from the components already there. Both rely on a
 * Membership per concrete class, which remembers the offset of each matching type, so later
 * components of the class need pointer arithmetic instead of a cast.
 */
#include "engine/core/component_registry.h"

#include <algorithm>
#include <atomic>

namespace engine {

size_t ComponentRegistry::newTypeNumber() {
    static std::atomic<size_t> count{0};
    return count.fetch_add(1, std::memory_order_relaxed);
}

ComponentRegistry::Membership& ComponentRegistry::membershipOf(Component& component) const {
    // The first component of a class creates an empty membership here. add keeps its address in
    // all_, which works because unordered_map does not move its elements when it grows.
    Membership& membership = membership_[&typeid(component)];
    bringUpToDate(membership, component);
    return membership;
}

void ComponentRegistry::bringUpToDate(Membership& membership, Component& component) const {
    // listsChecked counts the lists this class was tested against: with 3 of 5 checked, lists 3
    // and 4 are cast now, and a repeated call does nothing.
    while (membership.listsChecked < lists_.size()) {
        TypeList& candidate = *lists_[membership.listsChecked++];
        if (void* typed = candidate.cast(component)) {
            membership.places.push_back(Place{&candidate, detail::offsetWithin(component, typed)});
        }
    }
}

void ComponentRegistry::add(Component& component) {
    Membership& membership = membershipOf(component);
    all_.push_back(Live{&component, &membership});
    for (const Place& place : membership.places) {
        place.list->entries.push_back(Entry{&component, detail::partAt(component, place.offset)});
    }
}

std::vector<Component*> ComponentRegistry::all() const {
    std::vector<Component*> components;
    components.reserve(all_.size());
    for (const Live& live : all_) {
        components.push_back(live.component);
    }
    return components;
}

ComponentRegistry::TypeList& ComponentRegistry::makeList(Cast cast) const {
    lists_.push_back(std::make_unique<TypeList>());
    TypeList& made = *lists_.back();
    made.cast = cast;
    // Each class is cast once, when the first of its components is met.
    for (const Live& live : all_) {
        Membership& membership = *live.membership;
        bringUpToDate(membership, *live.component);
        // The new list is the last one checked, so a member's place for it comes last.
        const std::vector<Place>& places = membership.places;
        // A destroyed component stays in all_ until removeDestroyed, hence the isAlive test.
        if (!places.empty() && places.back().list == &made && live.component->isAlive()) {
            made.entries.push_back(
                Entry{live.component, detail::partAt(*live.component, places.back().offset)});
        }
    }
    return made;
}

void ComponentRegistry::removeDestroyed() {
    // Reads the component itself, so this must run while its memory still exists.
    const auto gone = [](const Component* component) { return !component->isAlive(); };
    std::erase_if(all_, [&](const Live& live) { return gone(live.component); });
    for (const auto& typeList : lists_) {
        std::erase_if(typeList->entries, [&](const Entry& entry) { return gone(entry.component); });
    }
}

} // namespace engine
