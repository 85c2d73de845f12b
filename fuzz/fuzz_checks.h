#pragma once
// What every harness checks beyond "no crash, no sanitizer report": a refused input gives one
// error line of the form "<source>: <field>: <what>" (or "<source>: not valid JSON: …"), naming
// a field. A violation aborts, so libFuzzer keeps the input.

#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzzcheck {

[[noreturn]] inline void fail(std::string_view what, std::string_view detail) {
    std::fprintf(stderr, "fuzz check failed: %.*s: %.*s\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void check(bool holds, std::string_view what, std::string_view detail = {}) {
    if (!holds) {
        fail(what, detail);
    }
}

// `error` is one line "<source>: <field>: <what>", with a field that is not empty.
inline void checkErrorNamesAField(const std::string& error, const std::string& source) {
    const std::string prefix = source + ": ";
    check(error.rfind(prefix, 0) == 0, "the error starts with the file name", error);
    check(error.find('\n') == std::string::npos, "the error is one line", error);
    const std::string rest = error.substr(prefix.size());
    if (rest.rfind("not valid JSON: ", 0) == 0) {
        return;
    }
    const size_t colon = rest.find(": ");
    check(colon != std::string::npos && colon > 0, "the error names a field", error);
    check(rest.rfind("cannot be read: ", 0) != 0, "a reader checked the type of every value it took", error);
}

// The log stays quiet while fuzzing, unless MODEDASH_FUZZ_LOG is set (to replay one input).
inline void quietLog() {
    if (std::getenv("MODEDASH_FUZZ_LOG") == nullptr) {
        engine::setLogToStderr(false);
    }
}

} // namespace fuzzcheck
