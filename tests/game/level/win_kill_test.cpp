// A win on the last level, killed at each disk sync of its saving, leaves the stored progress as
// it was before the win or as it is after it, never anything in between (a level index past the
// table, or the first level of the same round).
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
using testsupport::TempFolder;

struct Progress {
    int levelCount = 0;
    int replayCount = 0;
    int lastLevelStatus = 0;
    bool operator==(const Progress&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Progress& p) {
    return out << "LevelCount " << p.levelCount << ", ReplayCount " << p.replayCount << ", LastLevelStatus "
               << p.lastLevelStatus;
}

void store(const fs::path& folder, const Progress& progress) {
    engine::setPrefs(nullptr);
    auto prefs = engine::openKeyValueStore(folder);
    ASSERT_TRUE(prefs->persistent());
    prefs->setInt("LevelCount", progress.levelCount);
    prefs->setInt("ReplayCount", progress.replayCount);
    prefs->setInt("LastLevelStatus", progress.lastLevelStatus);
}

// What the next launch reads; a store the crash damaged fails the test.
Progress stored(const fs::path& folder) {
    engine::LogCapture log;
    auto prefs = engine::openKeyValueStore(folder);
    EXPECT_TRUE(prefs->persistent());
    EXPECT_EQ(log.count(engine::LogLevel::Warning) + log.count(engine::LogLevel::Error), 0)
        << "the store did not open cleanly after the crash";
    return {prefs->getInt("LevelCount", -1), prefs->getInt("ReplayCount", -1),
            prefs->getInt("LastLevelStatus", -1)};
}

TEST(WinKilledAtEachSync, LeavesTheProgressOfBeforeOrAfterTheWin) {
    const Progress before{9, 2, 0}; // about to win the last of ten levels in the third round
    const Progress after{0, 3, 1};
    int killed = 0;
    for (int n = 1;; ++n) {
        ASSERT_LE(n, 100) << "the win does not finish even with no kill left";
        TempFolder folder;
        store(folder.path(), before);
        const int status =
            testsupport::runKilledAtSync(WIN_ON_LAST_LEVEL, KILL_AT_SYNC_LIBRARY, folder.path(), n);
        const Progress left = stored(folder.path());
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << testsupport::readFile(folder / "run-output.txt");
            EXPECT_EQ(left, after) << "the win ran to its end";
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "wait status " << status;
        ++killed;
        EXPECT_TRUE(left == before || left == after) << "killed at disk sync " << n << ": " << left;
    }
    EXPECT_GE(killed, 2) << "the win saved its progress without syncing to disk";
}

} // namespace
