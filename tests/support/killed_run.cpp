/*
 * Starts a program as a child process with an adjusted environment, waits for it to end and
 * returns its raw wait status. The strings, argument list and environment are all built before the
 * fork, so the child has only its output to redirect before it becomes the program.
 */
#include "tests/support/killed_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

int runKilledAtSync(const std::string& program, const std::string& killLibrary,
                    const std::filesystem::path& folder, int n) {
    std::vector<std::string> settings = {"LD_PRELOAD=" + killLibrary, "KILL_AT_SYNC=" + std::to_string(n)};
    // The sanitizer build's runtime wants to come first among the preloaded libraries.
    const char* asan = std::getenv("ASAN_OPTIONS");
    settings.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") +
                       "verify_asan_link_order=0");
    std::vector<char*> environment;
    // These pointers refer to the characters inside `settings`, so that vector must not grow or
    // change from here until the exec.
    environment.reserve(settings.size());
    for (std::string& setting : settings) {
        environment.push_back(setting.data());
    }
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        // Inherited entries of the same names are left out, so each of the three variables occurs
        // once, with the value set above.
        if (!text.starts_with("LD_PRELOAD=") && !text.starts_with("KILL_AT_SYNC=") &&
            !text.starts_with("ASAN_OPTIONS=")) {
            environment.push_back(*entry);
        }
    }
    environment.push_back(nullptr);
    std::string programArgument = program;
    std::string folderArgument = folder.string();
    char* arguments[] = {programArgument.data(), folderArgument.data(), nullptr};
    const std::string output = (folder / "run-output.txt").string();

    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
        }
        execve(program.c_str(), arguments, environment.data());
        // Reached only when execve fails. _exit skips the exit handlers and buffered output copied
        // from the test process, and the caller sees a normal exit with status 127.
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "cannot run " << program;
        return -1;
    }
    return status;
}

} // namespace testsupport
