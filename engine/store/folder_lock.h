#pragma once
// One process at a time on a data folder: an advisory lock (flock) on a file in the folder, held
// for as long as the FolderLock lives.
//
//   engine::FolderLock lock = engine::FolderLock::acquire(folder, "myapp.lock");
//   if (lock.state() == engine::FolderLock::State::InUse) { /* say so and stop */ }
//
// The kernel drops the lock when the process ends, however it ends, so a crash leaves no stale
// lock behind (the file itself stays, unlocked). Two FolderLocks of one process on the same
// folder exclude each other too. A folder that cannot take the lock file (not writable) is
// locked itself, and note() says so; a lock file that is there but cannot carry the lock (a
// directory, a FIFO, unreadable) leaves the folder Blocked: the caller must not use it.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class FolderLock {
  public:
    enum class State {
        Held,    // this process holds the folder
        InUse,   // another process (or another FolderLock) holds it
        Blocked, // the lock file is there but cannot be locked; reason() says why
        Failed,  // the folder cannot be made; reason() says why
    };

    // Makes the folder when it is missing and takes the lock on `<folder>/<fileName>` without
    // waiting for it.
    static FolderLock acquire(const std::filesystem::path& folder, std::string_view fileName);

    FolderLock() = default; // holds nothing
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    const std::string& reason() const { return reason_; }
    // Set when the lock is Held in an unusual way: why the folder itself carries it.
    const std::string& note() const { return note_; }
    // What carries the lock: the lock file, or the folder (see note()).
    const std::filesystem::path& file() const { return file_; }

  private:
    void release();

    int fd_ = -1;
    State state_ = State::Failed;
    std::string reason_ = "no folder was locked";
    std::string note_;
    std::filesystem::path file_;
};

} // namespace engine
