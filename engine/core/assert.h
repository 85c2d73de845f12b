#pragma once
// Assertions for programmer errors: a broken invariant of the engine or a call that no caller may
// make. In debug and sanitizer builds a failed assertion prints its message with the file and line
// and aborts; in optimised builds (NDEBUG) it compiles to nothing, so the condition must have no
// side effects.
//
//   ENGINE_ASSERT(batchDepth_ > 0, "a creation batch closed that was never opened");
//
// Misuse that a running game may really meet (a handle whose target is gone, an operation name
// that does not exist) is not asserted: it is logged and the one operation is skipped.

namespace engine::detail {

[[noreturn]] void assertionFailed(const char* condition, const char* message, const char* file, int line);

} // namespace engine::detail

#ifdef NDEBUG
#define ENGINE_ASSERT(condition, message) static_cast<void>(0)
#else
#define ENGINE_ASSERT(condition, message)                                                                    \
    ((condition) ? static_cast<void>(0)                                                                      \
                 : ::engine::detail::assertionFailed(#condition, message, __FILE__, __LINE__))
#endif
