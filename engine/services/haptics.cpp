/*
 * Checks a haptic request and appends it to a list; None is valid but, like a request while
 * switched off, adds nothing.
 */
#include "engine/services/haptics.h"

#include "engine/core/log.h"

namespace engine {

void DesktopHaptics::playHaptic(int kind) {
    if (kind < 0 || kind > static_cast<int>(HapticKind::None)) {
        logError("Haptic kind {} does not exist; kinds are 0 to 9", kind);
        return;
    }
    if (!enabled_ || kind == static_cast<int>(HapticKind::None)) {
        return;
    }
    played_.push_back(static_cast<HapticKind>(kind));
}

} // namespace engine
