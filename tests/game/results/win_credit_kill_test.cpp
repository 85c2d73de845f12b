// A win with its results screen, killed at each disk sync from the win to the end of the screen,
// leaves the store as it was before the win or as it is after it: the coins are never lost once
// the level counts as won, nor kept while it does not (which would credit them twice).
#include "engine/core/log.h"
#include "engine/store/file_store.h"
#include "engine/store/key_value_store.h"
#include "tests/engine/store/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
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

// Runs the win in its own process, killed at its n-th disk sync; its wait status.
int runKilledAtSync(const fs::path& folder, int n) {
    std::vector<std::string> settings = {"LD_PRELOAD=" KILL_AT_SYNC_LIBRARY,
                                         "KILL_AT_SYNC=" + std::to_string(n)};
    const char* asan = std::getenv("ASAN_OPTIONS");
    settings.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") +
                       "verify_asan_link_order=0");
    std::vector<char*> environment;
    for (std::string& setting : settings) {
        environment.push_back(setting.data());
    }
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (!text.starts_with("LD_PRELOAD=") && !text.starts_with("KILL_AT_SYNC=") &&
            !text.starts_with("ASAN_OPTIONS=")) {
            environment.push_back(*entry);
        }
    }
    environment.push_back(nullptr);
    const std::string program = WIN_WITH_RESULTS;
    std::string folderArgument = folder.string();
    char* arguments[] = {const_cast<char*>(program.c_str()), folderArgument.data(), nullptr};
    const std::string output = (folder / "run-output.txt").string();
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
        }
        execve(program.c_str(), arguments, environment.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "cannot run " << program;
        return -1;
    }
    return status;
}

TEST(WinCreditKilledAtEachSync, LeavesTheCoinsAndTheProgressOfBeforeOrAfterTheWin) {
    // The last of ten levels in the third round, 40 coins; a three-star win brings 60.
    const Stored before{9, 2, 0, 40};
    const Stored after{0, 3, 1, 100};
    int killed = 0;
    for (int n = 1;; ++n) {
        ASSERT_LE(n, 100) << "the run does not finish even with no kill left";
        storetest::TempFolder folder;
        seed(folder.path(), before);
        const int status = runKilledAtSync(folder.path(), n);
        const Stored left = read(folder.path());
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << storetest::readBytes(folder / "run-output.txt");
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
