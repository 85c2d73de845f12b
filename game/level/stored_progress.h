#pragma once
// The level progress kept in the store, "LevelCount" and "ReplayCount", checked where it is read:
//
//   const StoredProgress progress = readStoredProgress(engine::prefs(), levels);
//   LevelNo = displayedLevelNumber(progress.LevelCount, levels, progress.ReplayCount);
//
// A stored value that play cannot produce (a damaged or edited store) is replaced with the one a
// player would expect, logged once as a warning and corrected in the store, so that the next read
// finds it sound: a level index outside the level table plays the first level, a negative round
// count reads as 0, and one too large for the level numbers to be shown reads as the largest that
// can be.

#include "engine/store/key_value_store.h"

struct StoredProgress {
    int LevelCount = 0;  // 0-based index of the level to play, below the number of levels
    int ReplayCount = 0; // rounds of the whole level list completed, 0 to maxReplayCount
};

// The checked progress. With no levels at all there is no level to check against: the index
// reads as 0 and the store is left alone.
StoredProgress readStoredProgress(engine::KeyValueStore& store, int levels);

// The largest round count for which every level number, and the number after it, fits an int.
int maxReplayCount(int levels);

// LevelCount + levels × ReplayCount + 1, computed without overflow and kept below INT_MAX so
// that the number after it can be shown as well.
int displayedLevelNumber(int levelCount, int levels, int replayCount);

// The round count after the last level is won again: one more, but never past the largest.
int nextReplayCount(int replayCount, int levels);
