/*
 * Stores operations by name for lookup and merging; a later entry replaces an earlier one of the
 * same name.
 */
#include "engine/core/method_table.h"

#include "engine/core/component.h"

namespace engine {

const MethodEntry* MethodTable::find(std::string_view name) const {
    auto found = entries_.find(name);
    return found != entries_.end() ? &found->second : nullptr;
}

void MethodTable::addAll(MethodTable&& other) {
    for (auto& [name, entry] : other.entries_) {
        // The map's key is const, so the name is copied while the entry is moved.
        entries_.insert_or_assign(name, std::move(entry));
    }
    other.entries_.clear();
}

void MethodTable::insert(std::string name, std::string kind,
                         std::function<bool(Component&, const Value&)> invoke) {
    // Copies the name, which the next line still needs as key.
    MethodEntry entry{name, std::move(kind), std::move(invoke)};
    entries_.insert_or_assign(std::move(name), std::move(entry));
}

void startRoutineOn(Component& target, Routine routine) {
    target.startRoutine(std::move(routine));
}

} // namespace engine
