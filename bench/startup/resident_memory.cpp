/*
 * Adds up the Rss lines of /proc/PID/smaps by group. A mapping's header line picks the group
 * through bucketOf, and residentMemory holds a pointer to that total until the next header, so the
 * Rss line that follows lands in the right one.
 */
#include "resident_memory.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The order of the tests matters: a path such as /usr/lib/libLLVM.so also starts with '/', so the
// libraries test must come after the narrower ones.
double* bucketOf(ResidentMemory& memory, const std::string& path) {
    if (path.find("libLLVM") != std::string::npos) {
        return &memory.llvm;
    }
    if (path.find("_dri.so") != std::string::npos) {
        return &memory.driver;
    }
    if (path == "[heap]") {
        return &memory.heap;
    }
    if (path.find("SYSV") != std::string::npos || path.rfind("/dev/shm", 0) == 0 ||
        path.rfind("/memfd:", 0) == 0) {
        return &memory.shared;
    }
    if (!path.empty() && path[0] == '/') {
        return &memory.libraries;
    }
    return &memory.anonymous; // no name, [stack], [anon:...]
}

} // namespace

ResidentMemory residentMemory(pid_t pid) {
    ResidentMemory memory;
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    double* bucket = &memory.anonymous;
    while (std::getline(smaps, line)) {
        // smaps counts in kB: "Rss: 2048 kB" adds 2.0 to the current bucket.
        if (line.rfind("Rss:", 0) == 0) {
            *bucket += std::stod(line.substr(4)) / 1024.0;
            continue;
        }
        // A mapping's header: "start-end perms offset dev inode [path]"; field lines start with a
        // capitalised name and a colon.
        const size_t dash = line.find('-');
        // "AnonHugePages:" also starts with a hex digit, but has no dash, so it leaves the bucket
        // alone.
        if (line.empty() || dash == std::string::npos || dash == 0 ||
            !std::isxdigit(static_cast<unsigned char>(line[0])) || line.find(':') < dash) {
            continue;
        }
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, path;
        fields >> range >> permissions >> offset >> device >> inode;
        std::getline(fields, path);
        const size_t start = path.find_first_not_of(' ');
        bucket = bucketOf(memory, start == std::string::npos ? "" : path.substr(start));
    }
    return memory;
}
