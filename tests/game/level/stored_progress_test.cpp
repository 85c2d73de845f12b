// Stored progress that play cannot produce (a damaged or edited store) is read as what a player
// would expect, with one warning, and corrected in the store; level numbers never overflow.
#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/label.h"
#include "game/level/stored_progress.h"
#include "tests/game/level/race_scene.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// With the ten levels of the scene, the largest round count whose numbers all fit an int.
constexpr int kMaxRounds = (INT_MAX - 1 - 10) / 10; // 214748363

int activeCourse(RaceScene& scene) {
    int active = -1;
    for (int i = 0; i < 10; ++i) {
        if (scene.course(i).activeSelf()) {
            EXPECT_EQ(active, -1) << "more than one course is active";
            active = i;
        }
    }
    return active;
}

std::string labels(RaceScene& scene) {
    return scene.handler().LevelCountText->text() + "/" + scene.handler().NextLevelCountText->text();
}

struct BadProgressCase {
    int storedLevel;
    int storedRounds;
    int course;         // the course played
    std::string labels; // "level/next"
    int warnings;
    int levelAfter; // in the store once the scene is loaded
    int roundsAfter;
};

} // namespace

TEST(StoredProgress, AValueOutsideItsRangeIsReadAsTheNearestSoundOneWithOneWarningAndCorrected) {
    const BadProgressCase cases[] = {
        {999, 0, 0, "1/2", 1, 0, 0},
        {-5, 0, 0, "1/2", 1, 0, 0},
        {10, 0, 0, "1/2", 1, 0, 0}, // one past the last level
        {INT_MAX, 2, 0, "21/22", 1, 0, 2},
        {INT_MIN, 0, 0, "1/2", 1, 0, 0},
        {9, 0, 9, "10/11", 0, 9, 0}, // the last level is sound
        {3, -4, 3, "4/5", 1, 3, 0},
        {0, INT_MAX, 0, "2147483631/2147483632", 1, 0, kMaxRounds},
        {9, kMaxRounds + 1, 9, "2147483640/2147483641", 1, 9, kMaxRounds},
        {9, kMaxRounds, 9, "2147483640/2147483641", 0, 9, kMaxRounds}, // sound, the highest numbers
        {-1, -1, 0, "1/2", 2, 0, 0},
    };
    for (const BadProgressCase& c : cases) {
        SCOPED_TRACE("stored LevelCount " + std::to_string(c.storedLevel) + ", ReplayCount " +
                     std::to_string(c.storedRounds));
        RaceScene scene({}, false);
        engine::prefs().setInt("LevelCount", c.storedLevel);
        engine::prefs().setInt("ReplayCount", c.storedRounds);
        engine::LogCapture log;
        scene.load();
        EXPECT_EQ(activeCourse(scene), c.course);
        EXPECT_EQ(scene.handler().LevelCount, c.course);
        EXPECT_EQ(labels(scene), c.labels);
        EXPECT_EQ(log.count(engine::LogLevel::Warning), c.warnings);
        EXPECT_EQ(engine::prefs().getInt("LevelCount"), c.levelAfter);
        EXPECT_EQ(engine::prefs().getInt("ReplayCount"), c.roundsAfter);

        // The corrected store reads as sound: a reload plays the same and warns no more.
        log.clear();
        scene.handler().Restart();
        EXPECT_EQ(labels(scene), c.labels);
        EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
    }
}

namespace {

struct WinCase {
    const char* name;
    bool useSavedPrefs;
    int storedLevel;
    int storedRounds;
    int levelAfter;
    int roundsAfter;
    std::string labelsAfterReload;
};

} // namespace

TEST(StoredProgress, AWinCountsOnFromTheCheckedValuesAndTheRoundCountStopsAtItsLargest) {
    const WinCase cases[] = {
        {"last level of the last round that can be shown", true, 9, kMaxRounds, 0, kMaxRounds,
         "2147483631/2147483632"},
        {"last level of the round before", true, 9, kMaxRounds - 1, 0, kMaxRounds, "2147483631/2147483632"},
        {"fixed level with a stored index past the table", false, 999, 0, 1, 0, "3/4"},
    };
    for (const WinCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaceScene scene({.useSavedPrefs = c.useSavedPrefs, .sceneLevelCount = 2}, false);
        engine::prefs().setInt("LevelCount", c.storedLevel);
        engine::prefs().setInt("ReplayCount", c.storedRounds);
        scene.load();
        scene.handler().OnStart();
        scene.frames(1);
        scene.handler().OnLevelCompleted();
        EXPECT_EQ(engine::prefs().getInt("LevelCount"), c.levelAfter);
        EXPECT_EQ(engine::prefs().getInt("ReplayCount"), c.roundsAfter);
        EXPECT_EQ(engine::prefs().getInt("LastLevelStatus"), 1);
        scene.handler().Restart();
        EXPECT_EQ(labels(scene), c.labelsAfterReload);
        EXPECT_GT(scene.handler().LevelNo, 0);
    }
}

TEST(StoredProgress, LevelNumbersStayInRangeForAnyInput) {
    EXPECT_EQ(displayedLevelNumber(3, 10, 2), 24);
    EXPECT_EQ(displayedLevelNumber(9, 10, maxReplayCount(10)), 2147483640);
    EXPECT_EQ(displayedLevelNumber(INT_MAX, 10, INT_MAX), INT_MAX - 1) << "room for the next label";
    EXPECT_EQ(displayedLevelNumber(INT_MIN, 10, INT_MIN), 1);
    EXPECT_EQ(nextReplayCount(maxReplayCount(10), 10), maxReplayCount(10));
    EXPECT_EQ(nextReplayCount(INT_MAX, 10), maxReplayCount(10));
    EXPECT_EQ(nextReplayCount(4, 10), 5);
}
