// One process at a time on a data folder, and no stale lock after a crash.

#include "engine/store/folder_lock.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::FolderLock;
using testsupport::TempFolder;

namespace {

TEST(FolderLock, IsHeldByOneAtATimeAndFreeAgainOnceReleased) {
    TempFolder folder;
    const auto data = folder / "data"; // made by the first lock
    FolderLock first = FolderLock::acquire(data, "app.lock");
    ASSERT_EQ(first.state(), FolderLock::State::Held) << first.reason();
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "app.lock"));
    // The second attempt comes from the same process, so the lock has to conflict between two
    // holders in one process too. A classic fcntl record lock would not, because it belongs to the
    // process as a whole.
    EXPECT_EQ(FolderLock::acquire(data, "app.lock").state(), FolderLock::State::InUse);

    FolderLock moved = std::move(first);
    EXPECT_EQ(FolderLock::acquire(data, "app.lock").state(), FolderLock::State::InUse)
        << "a moved lock is still held";
    // Assigning an empty lock has to release the one held before, although the variable itself
    // lives on.
    moved = FolderLock();
    EXPECT_EQ(FolderLock::acquire(data, "app.lock").state(), FolderLock::State::Held);
}

TEST(FolderLock, AProcessKilledWhileHoldingItLeavesItFree) {
    TempFolder folder;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        FolderLock lock = FolderLock::acquire(folder.path(), "app.lock");
        const char held = lock.state() == FolderLock::State::Held ? 'y' : 'n';
        // The byte tells the parent that the attempt to lock is over, so the parent does not need
        // to guess with a sleep.
        if (write(ready[1], &held, 1) != 1) {
            _exit(2);
        }
        // Keeps the lock held until the signal comes. SIGKILL cannot be caught, so no destructor
        // runs and only the system can release the lock.
        pause();
        _exit(0);
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read below
    // return 0 instead of blocking forever.
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    EXPECT_EQ(held, 'y');
    EXPECT_EQ(FolderLock::acquire(folder.path(), "app.lock").state(), FolderLock::State::InUse);

    kill(child, SIGKILL);
    int status = 0;
    // Once waitpid returns, the child has ended and its descriptors are closed. Without the wait,
    // the next attempt could come before the lock is released.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    FolderLock after = FolderLock::acquire(folder.path(), "app.lock");
    EXPECT_EQ(after.state(), FolderLock::State::Held) << after.reason();
}

TEST(FolderLock, AFolderThatCannotBeMadeFailsWithItsReason) {
    TempFolder folder;
    testsupport::writeFile(folder / "file", "not a folder");
    // A regular file stands where a parent folder is needed, so the path cannot be created,
    // whoever runs the test.
    FolderLock lock = FolderLock::acquire(folder / "file" / "data", "app.lock");
    EXPECT_EQ(lock.state(), FolderLock::State::Failed);
    EXPECT_FALSE(lock.reason().empty());
}

// A lock file that cannot carry the lock blocks the folder; a folder that cannot take a lock file
// is locked itself, and a second lock on it is refused as usual.
TEST(FolderLock, AnOddLockFileBlocksTheFolderAndAnUnwritableFolderIsLockedItself) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& folder)> make;
        FolderLock::State state;
        const char* said; // in reason() for Blocked, in note() for Held
        bool asOtherUser; // root writes and reads anything
    };
    const Case cases[] = {
        {"lock file is a directory",
         [](const auto& folder) { std::filesystem::create_directory(folder / "app.lock"); },
         FolderLock::State::Blocked, "it is a directory", false},
        {"lock file is a FIFO", [](const auto& folder) { mkfifo((folder / "app.lock").c_str(), 0600); },
         FolderLock::State::Blocked, "it is not a regular file", false},
        {"lock file cannot be read",
         [](const auto& folder) {
             testsupport::writeFile(folder / "app.lock", "");
             std::filesystem::permissions(folder / "app.lock", std::filesystem::perms::none);
         },
         FolderLock::State::Blocked, "Permission denied", true},
        {"folder cannot be written",
         [](const auto& folder) {
             // Reading and entering stay allowed, so the folder can still be opened and locked
             // although no lock file can be made in it.
             std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::owner_exec);
         },
         FolderLock::State::Held, "Permission denied", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto data = folder / "data";
        std::filesystem::create_directory(data);
        c.make(data);
        // The effective user is asked because permission checks go by it. As root the lock would
        // simply succeed, and the expected "Permission denied" would never appear.
        if (c.asOtherUser && geteuid() == 0) {
            continue; // root passes every permission check
        }
        FolderLock lock = FolderLock::acquire(data, "app.lock");
        EXPECT_EQ(lock.state(), c.state) << lock.reason();
        // A lock taken on the folder itself is a success with a remark, so the cause is looked for
        // in note(); a refusal gives it in reason().
        const std::string& said = c.state == FolderLock::State::Held ? lock.note() : lock.reason();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        if (c.state == FolderLock::State::Held) {
            EXPECT_EQ(FolderLock::acquire(data, "app.lock").state(), FolderLock::State::InUse);
        }
        // Removing what is in a folder needs write permission on it, so this is given back before
        // the TempFolder goes out of scope.
        std::filesystem::permissions(data, std::filesystem::perms::owner_all);
    }
}

} // namespace
