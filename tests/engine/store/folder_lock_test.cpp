// One process at a time on a data folder, and no stale lock after a crash.

#include "engine/store/folder_lock.h"
#include "tests/engine/store/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

using engine::FolderLock;
using storetest::TempFolder;

namespace {

TEST(FolderLock, IsHeldByOneAtATimeAndFreeAgainOnceReleased) {
    TempFolder folder;
    const auto data = folder / "data"; // made by the first lock
    FolderLock first = FolderLock::acquire(data, "app.lock");
    ASSERT_EQ(first.state(), FolderLock::State::Held) << first.reason();
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "app.lock"));
    // A second attempt from the same process is refused too, so the lock guards against a second
    // holder and not just a second process.
    EXPECT_EQ(FolderLock::acquire(data, "app.lock").state(), FolderLock::State::InUse);

    FolderLock moved = std::move(first);
    EXPECT_EQ(FolderLock::acquire(data, "app.lock").state(), FolderLock::State::InUse)
        << "a moved lock is still held";
    // Assigning an empty lock over the held one has to release it, so the next attempt succeeds
    // without waiting for the end of the scope.
    moved = FolderLock();
    EXPECT_EQ(FolderLock::acquire(data, "app.lock").state(), FolderLock::State::Held);
}

TEST(FolderLock, AProcessKilledWhileHoldingItLeavesItFree) {
    TempFolder folder;
    // The child reports through this pipe once it has tried to take the lock, so the parent never
    // tests the folder too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        FolderLock lock = FolderLock::acquire(folder.path(), "app.lock");
        const char held = lock.state() == FolderLock::State::Held ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) {
            _exit(2);
        }
        // Keeps the lock held until the signal arrives. SIGKILL runs no destructors, so only the
        // system can free the lock.
        pause();
        _exit(0);
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 instead
    // of blocking forever.
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    EXPECT_EQ(held, 'y');
    EXPECT_EQ(FolderLock::acquire(folder.path(), "app.lock").state(), FolderLock::State::InUse);

    kill(child, SIGKILL);
    int status = 0;
    // kill() returns before the child is gone; waiting for it ensures that its files are closed
    // and the lock is free.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    FolderLock after = FolderLock::acquire(folder.path(), "app.lock");
    EXPECT_EQ(after.state(), FolderLock::State::Held) << after.reason();
}

TEST(FolderLock, AFolderThatCannotBeMadeFailsWithItsReason) {
    TempFolder folder;
    storetest::writeBytes(folder / "file", "not a folder");
    // The path leads through a regular file, so the folder cannot be made. That is reported as
    // Failed with a reason, not as InUse.
    FolderLock lock = FolderLock::acquire(folder / "file" / "data", "app.lock");
    EXPECT_EQ(lock.state(), FolderLock::State::Failed);
    EXPECT_FALSE(lock.reason().empty());
}

} // namespace
