/*
 * Carries out the parts of a component that need its object, its engine or its class record. Most
 * calls go through the owning object to the engine, and deferred calls and routines go on to the
 * engine's scheduler, so those need an attached component. Calls by name look the operation up in
 * the class record and report failures in the log instead of throwing.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

#include <atomic>
#include <exception>

namespace engine {
namespace {

// One counter for the whole process, so numbers are unique across engines. Relaxed order is enough
// because no other data is published through it.
std::atomic<std::uint64_t> lastCreationNumber{0};

} // namespace

std::uint64_t Component::nextCreationNumber() {
    return lastCreationNumber.load(std::memory_order_relaxed) + 1;
}

std::uint64_t Component::takeCreationNumber() {
    // fetch_add returns the old value, so the first number taken is 0 + 1 = 1 and 0 stays free for
    // "not registered".
    return lastCreationNumber.fetch_add(1, std::memory_order_relaxed) + 1;
}

Transform& Component::transform() const {
    return object_->transform();
}

Engine& Component::engine() const {
    return object_->engine();
}

const std::string& Component::name() const {
    return object_->name();
}

void Component::setEnabled(bool enabled) {
    // A destroyed component only records the flag; nothing is activated or deactivated.
    if (enabled_ == enabled || destroyed_) {
        enabled_ = enabled;
        return;
    }
    enabled_ = enabled;
    // Without an object there is no engine to reach; the flag alone is kept.
    if (object_ == nullptr) {
        return;
    }
    engine().noteStructureChange();
    if (object_->isTemplate()) {
        return;
    }
    if (enabled) {
        engine().activate(*this);
    } else {
        engine().deactivate(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return !destroyed_ && enabled_ && object_ != nullptr && object_->activeInHierarchy() &&
           !object_->isTemplate();
}

const ComponentClass& Component::classRecord() {
    static const ComponentClass record("Component", nullptr, 0);
    return record;
}

void Component::callLater(std::string_view method, float delaySeconds, Value argument) {
    engine().scheduler().callLater(*this, method, delaySeconds, std::move(argument));
}

void Component::cancelCalls(std::string_view method) {
    engine().scheduler().cancelCalls(*this, method);
}

void Component::cancelAllCalls() {
    engine().scheduler().cancelAllCalls(*this);
}

bool Component::isCallPending(std::string_view method) const {
    return engine().scheduler().isCallPending(*this, method);
}

void Component::startRoutine(Routine routine) {
    engine().scheduler().startRoutine(*this, std::move(routine));
}

// False means the operation was missing or refused the argument. One that throws is logged and
// still returns true, since it was found and entered.
bool Component::call(std::string_view method, const Value& argument) {
    const MethodEntry* entry = class_->findMethod(method);
    if (entry == nullptr) {
        logError("{} on \"{}\" has no operation \"{}\"", typeName(), name(), method);
        return false;
    }
    try {
        if (!entry->invoke(*this, argument)) {
            logError("{}.{} takes {}, not {}", typeName(), method, entry->argumentKind, argument.kindName());
            return false;
        }
    } catch (const std::exception& error) {
        logError("{} on \"{}\", operation {}: {}", typeName(), name(), method, error.what());
    } catch (...) {
        logError("{} on \"{}\", operation {}: unknown exception", typeName(), name(), method);
    }
    return true;
}

bool callByName(Component& target, std::string_view method, const Value& argument) {
    return target.call(method, argument);
}

bool callByName(SceneObject& target, std::string_view method, const Value& argument) {
    // Receivers are gathered as handles first, because an operation may destroy components or
    // change the object's list during the calls.
    std::vector<Ref<Component>> receivers;
    for (const auto& component : target.components()) {
        if (component->isAlive() && component->componentClass().findMethod(method) != nullptr) {
            receivers.emplace_back(component.get());
        }
    }
    if (receivers.empty()) {
        logError("No component of \"{}\" has an operation \"{}\"", target.name(), method);
        return false;
    }
    bool allTook = true;
    for (const Ref<Component>& receiver : receivers) {
        if (Component* live = receiver.tryGet()) {
            // The call stands left of && so that an earlier failure does not skip later receivers.
            allTook = live->call(method, argument) && allTook;
        }
    }
    return allTook;
}

} // namespace engine
