#include "engine/store/folder_lock.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A folder that refuses new files refuses them with one of these.
bool refusesNewFiles(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

FolderLock FolderLock::acquire(const std::filesystem::path& folder, std::string_view fileName) {
    FolderLock lock;
    lock.file_ = folder / fileName;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        lock.reason_ = error.message();
        return lock;
    }
    // O_NONBLOCK: whatever lies under the name, the open does not wait on it; only a regular
    // file is taken below.
    int fd = openRetrying(lock.file_.c_str(), O_RDWR | O_CREAT | O_NONBLOCK, 0644);
    const int createError = errno;
    if (fd < 0 && refusesNewFiles(createError)) {
        // A lock file this user may only read can still carry the lock.
        fd = openRetrying(lock.file_.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0 && errno == ENOENT) {
            // There is no lock file and the folder cannot take one: the folder itself carries the lock.
            fd = openRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY);
            if (fd >= 0) {
                lock.note_ = "the lock file \"" + lock.file_.string() + "\" cannot be made (" +
                             std::strerror(createError) + "), so the folder itself is locked";
                lock.file_ = folder;
            }
        }
    }
    if (fd < 0) {
        // The folder's own refusal, not what the fallbacks met after it.
        const int cause = refusesNewFiles(createError) ? createError : errno;
        lock.reason_ = cause == EISDIR ? "it is a directory" : std::strerror(cause);
        lock.state_ = State::Blocked;
        return lock;
    }
    struct stat info {};
    if (lock.note_.empty() && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        lock.reason_ = S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file";
        lock.state_ = State::Blocked;
        return lock;
    }
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int cause = errno;
        ::close(fd);
        lock.state_ = cause == EWOULDBLOCK ? State::InUse : State::Blocked;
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
      reason_(std::move(other.reason_)), note_(std::move(other.note_)), file_(std::move(other.file_)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::Failed);
        reason_ = std::move(other.reason_);
        note_ = std::move(other.note_);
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
