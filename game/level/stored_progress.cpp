/*
 * Reads the two progress counters, repairs them against the current level table and turns them
 * into level numbers. maxReplayCount sets the bound that both the reading and the counting up
 * respect.
 */
#include "game/level/stored_progress.h"

#include "engine/core/log.h"

#include <algorithm>
#include <climits>

namespace {

constexpr const char* kLevelKey = "LevelCount";
constexpr const char* kReplayKey = "ReplayCount";

} // namespace

int maxReplayCount(int levels) {
    if (levels <= 0) {
        // There is nothing to divide by without levels; this bound still leaves room for one more.
        return INT_MAX - 1;
    }
    // The last level of round r shows levels × r + levels and its next label one more.
    return (INT_MAX - 1 - levels) / levels;
}

int displayedLevelNumber(int levelCount, int levels, int replayCount) {
    // Widened before multiplying, so the product cannot overflow an int. Index 9 of 10 levels
    // after 2 rounds gives 9 + 20 + 1 = 30.
    const long long number =
        static_cast<long long>(levelCount) + static_cast<long long>(levels) * replayCount + 1;
    return static_cast<int>(std::clamp<long long>(number, 1, INT_MAX - 1));
}

int nextReplayCount(int replayCount, int levels) {
    // Capped one below the maximum before the 1 is added, so even INT_MAX cannot overflow. With 10
    // levels the count stops at 214748363; -5 becomes 1.
    return std::min(std::max(replayCount, 0), maxReplayCount(levels) - 1) + 1;
}

StoredProgress readStoredProgress(engine::KeyValueStore& store, int levels) {
    StoredProgress progress{store.getInt(kLevelKey), store.getInt(kReplayKey)};
    if (levels > 0 && (progress.LevelCount < 0 || progress.LevelCount >= levels)) {
        engine::logWarning(
            "The stored \"{}\" {} is outside the level table (0 to {}); playing the first level", kLevelKey,
            progress.LevelCount, levels - 1);
        progress.LevelCount = 0;
        store.setInt(kLevelKey, progress.LevelCount);
    } else if (levels <= 0) {
        progress.LevelCount = 0;
    }
    const int maxReplay = maxReplayCount(levels);
    if (progress.ReplayCount < 0 || progress.ReplayCount > maxReplay) {
        const int corrected = std::clamp(progress.ReplayCount, 0, maxReplay);
        engine::logWarning("The stored \"{}\" {} is outside 0 to {}; counting {} rounds", kReplayKey,
                           progress.ReplayCount, maxReplay, corrected);
        progress.ReplayCount = corrected;
        store.setInt(kReplayKey, progress.ReplayCount);
    }
    return progress;
}
