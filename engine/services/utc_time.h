#pragma once
// The current time as ISO-8601 UTC text, e.g. "2026-05-01T12:00:00Z".

#include <string>

namespace engine {

std::string utcTimestamp();

} // namespace engine
