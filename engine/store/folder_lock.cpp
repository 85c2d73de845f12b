/*
 * Takes a non-blocking flock on a file in the folder and ties it to the life of one descriptor.
 * acquire reports trouble through the state and reason instead of waiting. fd_ is non-negative
 * only while the lock is held, and a move hands it over.
 */
#include "engine/store/folder_lock.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

FolderLock FolderLock::acquire(const std::filesystem::path& folder, std::string_view fileName) {
    // Starts out as Failed, so the early returns need only fill in the reason.
    FolderLock lock;
    lock.file_ = folder / fileName;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        lock.reason_ = error.message();
        return lock;
    }
    int fd = -1;
    do {
        // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and holding the
        // lock after this object closes it.
        fd = ::open(lock.file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == EACCES) {
        // A lock file this user may only read can still carry the lock.
        fd = ::open(lock.file_.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        lock.reason_ = std::strerror(errno);
        return lock;
    }
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, because close may overwrite errno.
        const int cause = errno;
        ::close(fd);
        lock.state_ = cause == EWOULDBLOCK ? State::InUse : State::Failed;
        lock.reason_ = cause == EWOULDBLOCK ? "another process holds it" : std::strerror(cause);
        return lock;
    }
    lock.fd_ = fd;
    lock.state_ = State::Held;
    lock.reason_.clear();
    return lock;
}

FolderLock::~FolderLock() {
    release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), state_(std::exchange(other.state_, State::Failed)),
      reason_(std::move(other.reason_)), file_(std::move(other.file_)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        // Leaving -1 behind stops the source's destructor from closing the descriptor now owned
        // here.
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::Failed);
        reason_ = std::move(other.reason_);
        file_ = std::move(other.file_);
    }
    return *this;
}

void FolderLock::release() {
    if (fd_ >= 0) {
        ::close(fd_); // closing the only descriptor of the open file drops its lock
        fd_ = -1;
    }
}

} // namespace engine
