// A win on the last level, killed at each disk sync of its saving, leaves the stored progress as
// it was before the win or as it is after it, never anything in between (a level index past the
// table, or the first level of the same round).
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
using storetest::TempFolder;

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

// Runs the win in a process of its own that is killed at its n-th disk sync; its wait status.
int winKilledAtSync(const fs::path& folder, int n) {
    std::vector<std::string> settings = {"LD_PRELOAD=" KILL_AT_SYNC_LIBRARY,
                                         "KILL_AT_SYNC=" + std::to_string(n)};
    // The sanitizer build's runtime wants to come first among the preloaded libraries.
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
    const std::string program = WIN_ON_LAST_LEVEL;
    std::string folderArgument = folder.string();
    char* arguments[] = {const_cast<char*>(program.c_str()), folderArgument.data(), nullptr};
    const std::string output = (folder / "win-output.txt").string();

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

TEST(WinKilledAtEachSync, LeavesTheProgressOfBeforeOrAfterTheWin) {
    const Progress before{9, 2, 0}; // about to win the last of ten levels in the third round
    const Progress after{0, 3, 1};
    int killed = 0;
    for (int n = 1;; ++n) {
        ASSERT_LE(n, 100) << "the win does not finish even with no kill left";
        TempFolder folder;
        store(folder.path(), before);
        const int status = winKilledAtSync(folder.path(), n);
        const Progress left = stored(folder.path());
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << storetest::readBytes(folder / "win-output.txt");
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
