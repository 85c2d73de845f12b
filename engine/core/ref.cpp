/*
 * Words the error for access to a destroyed object, makes type names readable, and keeps one
 * process-wide clone session pointer, null until set.
 */
#include "engine/core/ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

MissingObjectError::MissingObjectError(const std::string& typeName)
    : std::runtime_error("The object of type '" + typeName +
                         "' has been destroyed but you are still trying to access it.") {}

std::string demangledTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates the text with malloc, so it must be released with free; on failure
    // the raw name is returned.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

namespace detail {

CloneSession*& activeCloneSession() {
    static CloneSession* session = nullptr;
    return session;
}

} // namespace detail
} // namespace engine
