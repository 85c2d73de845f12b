#pragma once
// Runs one hook, deferred call or operation of a component so that an exception it throws is
// logged with the component and the operation, and the frame goes on. Internal to the core.

#include "engine/core/component.h"
#include "engine/core/log.h"

#include <exception>
#include <string_view>

namespace engine::detail {

template <typename F> void guarded(Component& component, std::string_view operation, F&& run) {
    try {
        run();
    } catch (const std::exception& error) {
        logError("{} on \"{}\", {}: {}", component.typeName(), component.name(), operation, error.what());
    } catch (...) {
        logError("{} on \"{}\", {}: unknown exception", component.typeName(), component.name(), operation);
    }
}

} // namespace engine::detail
