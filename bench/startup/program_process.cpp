/*
 * Spawns a child with its standard error on a pipe and its standard output discarded, then hands
 * that error text out line by line. The constructor leaves the process id and the pipe's read end
 * for the other methods, and both stay at -1 if the start fails. Reading collects chunks in a
 * buffer until a line is complete. Waiting reaps the child once and keeps its exit code, which the
 * destructor relies on.
 */
#include "program_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ProgramProcess::ProgramProcess(const std::string& program, const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment) {
    int pipes[2];
    if (pipe(pipes) != 0) {
        return;
    }
    std::vector<std::string> argumentText{program};
    argumentText.insert(argumentText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(argumentText.size() + 1);
    // Pointers are taken only once argumentText is complete, since a later insertion could move
    // the strings and leave argv dangling.
    for (std::string& argument : argumentText) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environmentText;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environmentText.emplace_back(*entry);
    }
    environmentText.insert(environmentText.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    envp.reserve(environmentText.size() + 1);
    for (std::string& entry : environmentText) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipes[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipes[0]);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        pid_ = pid;
        errorPipe_ = pipes[0];
    } else {
        close(pipes[0]);
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or read would never report end of file after the child
    // exits.
    close(pipes[1]);
}

ProgramProcess::~ProgramProcess() {
    if (pid_ > 0 && !waited_) {
        kill(pid_, SIGTERM);
        wait();
    }
    if (errorPipe_ >= 0) {
        close(errorPipe_);
    }
}

std::optional<std::string> ProgramProcess::nextLine(double seconds) {
    for (;;) {
        // Buffered lines go out before any new read: "a\n\nb" gives "a", skips the empty line, and
        // gives "b" only once its newline arrives or the pipe ends.
        if (const size_t end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (!line.empty()) {
                return line;
            }
            continue;
        }
        if (errorPipe_ < 0) {
            return std::nullopt;
        }
        pollfd waiting{errorPipe_, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(seconds * 1000));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return std::nullopt;
        }
        char buffer[4096];
        const ssize_t got = read(errorPipe_, buffer, sizeof buffer);
        if (got <= 0) {
            close(errorPipe_);
            errorPipe_ = -1;
            if (!pending_.empty()) {
                pending_ += '\n'; // the last line, unfinished
            }
            continue;
        }
        pending_.append(buffer, static_cast<size_t>(got));
    }
}

int ProgramProcess::wait() {
    // A reaped child must not be waited for again, so later calls return the stored code.
    if (pid_ <= 0 || waited_) {
        return exitCode_;
    }
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    waited_ = true;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exitCode_;
}
