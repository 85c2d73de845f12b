/*
 * Formats the system clock in UTC, using gmtime_r with a local tm so calls share no static buffer.
 */
#include "engine/services/utc_time.h"

#include <chrono>
#include <ctime>

namespace engine {

std::string utcTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

} // namespace engine
