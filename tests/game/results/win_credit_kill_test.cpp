// A win with its results screen, killed at each disk sync from the win to the end of the screen,
// leaves the store as it was before the win or as it is after it: the coins are never lost once
// the level counts as won, nor kept while it does not (which would credit them twice).
#include "engine/core/log.h"
#include "engine/store/file_store.h"
#include "engine/store/key_value_store.h"
#include "tests/support/killed_run.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h> // NOLINT(modernize-deprecated-headers): the POSIX signals, SIGKILL among them
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Stored {
    int levelCount = 0;
    int replayCount = 0;
    int lastLevelStatus = 0;
    int gold = 0;
    bool operator==(const Stored&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Stored& s) {
    return out << "LevelCount " << s.levelCount << ", ReplayCount " << s.replayCount << ", LastLevelStatus "
               << s.lastLevelStatus << ", Gold " << s.gold;
}

void seed(const fs::path& folder, const Stored& stored) {
    engine::setPrefs(nullptr);
    auto prefs = engine::openKeyValueStore(folder);
    ASSERT_TRUE(prefs->persistent());
    prefs->setInt("LevelCount", stored.levelCount);
    prefs->setInt("ReplayCount", stored.replayCount);
    prefs->setInt("LastLevelStatus", stored.lastLevelStatus);
    prefs->setInt("Gold", stored.gold);
}

Stored read(const fs::path& folder) {
    engine::LogCapture log;
    auto prefs = engine::openKeyValueStore(folder);
    EXPECT_EQ(log.count(engine::LogLevel::Warning) + log.count(engine::LogLevel::Error), 0)
        << "the store did not open cleanly after the kill";
    return {prefs->getInt("LevelCount", -1), prefs->getInt("ReplayCount", -1),
            prefs->getInt("LastLevelStatus", -1), prefs->getInt("Gold", -1)};
}

TEST(WinCreditKilledAtEachSync, LeavesTheCoinsAndTheProgressOfBeforeOrAfterTheWin) {
    // The last of ten levels in the third round, 40 coins; a three-star win brings 60.
    const Stored before{9, 2, 0, 40};
    const Stored after{0, 3, 1, 100};
    int killed = 0;
    for (int n = 1;; ++n) {
        ASSERT_LE(n, 100) << "the run does not finish even with no kill left";
        testsupport::TempFolder folder;
        seed(folder.path(), before);
        const int status =
            testsupport::runKilledAtSync(WIN_WITH_RESULTS, KILL_AT_SYNC_LIBRARY, folder.path(), n);
        const Stored left = read(folder.path());
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << testsupport::readFile(folder / "run-output.txt");
            EXPECT_EQ(left, after) << "the run went to its end";
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "wait status " << status;
        ++killed;
        EXPECT_TRUE(left == before || left == after) << "killed at disk sync " << n << ": " << left;
    }
    EXPECT_GE(killed, 2) << "the win saved without syncing to disk";
}

} // namespace
