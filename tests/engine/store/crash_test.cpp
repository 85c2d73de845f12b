// A process killed in the middle of writing leaves a store that opens and holds what it committed.

#include "engine/core/log.h"
#include "engine/store/file_store.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
using testsupport::TempFolder;

namespace {

// Writes 1, 2, 3 … to "Counter" and reports each value through `reportFd` after its setInt
// returned. Never returns.
[[noreturn]] void writeForever(const std::filesystem::path& folder, int reportFd) {
    setLogToStderr(false);
    auto store = openKeyValueStore(folder);
    if (!store->persistent()) {
        _exit(2);
    }
    for (int value = 1; value < 10'000'000; ++value) {
        if (!store->setInt("Counter", value) || !store->setInt("Mirror", -value)) {
            _exit(3);
        }
        if (write(reportFd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
            _exit(4);
        }
    }
    _exit(0);
}

TEST(StoreCrash, KilledWriterLeavesTheLastCommittedValue) {
    TempFolder folder;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        writeForever(folder.path(), pipeFds[1]);
    }
    close(pipeFds[1]);

    // Let the writer get well into its loop, then kill it without warning.
    int lastReported = 0;
    int value = 0;
    while (lastReported < 200 &&
           read(pipeFds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
        lastReported = value;
    }
    ASSERT_EQ(lastReported, 200) << "the writer stopped early";
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    while (read(pipeFds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
        lastReported = value;
    }
    close(pipeFds[0]);

    LogCapture log;
    auto store = openKeyValueStore(folder.path());
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0)
        << "the file was not taken for damaged";
    // The value the child reported last is committed; the child may have committed one more
    // before it could report it.
    const int counter = store->getInt("Counter");
    EXPECT_GE(counter, lastReported);
    EXPECT_LE(counter, lastReported + 1);
    // Each write is its own commit: "Mirror" lags "Counter" by at most the one write in between.
    const int mirror = -store->getInt("Mirror");
    EXPECT_TRUE(mirror == counter || mirror == counter - 1) << counter << " " << mirror;
    EXPECT_TRUE(store->setInt("Counter", 0)) << "the store is writable after the crash";
}

} // namespace
