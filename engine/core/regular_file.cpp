#include "engine/core/regular_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

std::string kindReason(mode_t mode) {
    if (S_ISREG(mode)) {
        return {};
    }
    return S_ISDIR(mode) ? "is a directory" : "is not a regular file";
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

} // namespace

std::string notRegularFileReason(const std::filesystem::path& path, bool allowDevices) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {}; // missing, or not even to be looked at: opening it will say why
    }
    if (allowDevices && S_ISCHR(info.st_mode)) {
        return {};
    }
    return kindReason(info.st_mode);
}

std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::string& error) {
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; it is refused below.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        error = errno == EISDIR ? "is a directory" : std::string("cannot be opened: ") + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return std::nullopt;
    }
    if (std::string reason = kindReason(info.st_mode); !reason.empty()) {
        error = std::move(reason);
        return std::nullopt;
    }
    std::string text;
    text.reserve(static_cast<size_t>(info.st_size));
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(file.fd, block, sizeof block);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = std::string("cannot be read: ") + std::strerror(errno);
            return std::nullopt;
        }
        if (got == 0) {
            return text;
        }
        text.append(block, static_cast<size_t>(got));
    }
}

} // namespace engine
