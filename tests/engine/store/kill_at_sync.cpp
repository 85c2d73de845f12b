// Loaded into a process with LD_PRELOAD, this library kills the process without warning at the
// n-th call of fsync or fdatasync, n taken from the environment variable KILL_AT_SYNC (unset or
// 0: never). Every other call goes on to the real function. A test runs a program under it once
// for each n to see what a crash at each disk sync leaves behind.
//
// The kill comes before the sync itself: what the process wrote is in the kernel's hands either
// way, as it is when a process dies; only the writes that would have followed are missing.

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace {

using SyncFunction = int (*)(int);

long killAt() {
    static const long n = [] {
        const char* text = std::getenv("KILL_AT_SYNC");
        return text != nullptr ? std::strtol(text, nullptr, 10) : 0L;
    }();
    return n;
}

std::atomic<long> syncs{0};

void countSync() {
    const long n = killAt();
    if (n > 0 && ++syncs == n) {
        kill(getpid(), SIGKILL);
    }
}

SyncFunction real(const char* name) {
    return reinterpret_cast<SyncFunction>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd) {
    countSync();
    static const SyncFunction next = real("fsync");
    return next(fd);
}

extern "C" int fdatasync(int fd) {
    countSync();
    static const SyncFunction next = real("fdatasync");
    return next(fd);
}
