#pragma once
// Runs the built program (MODEDASH_PROGRAM) as a user would, from the tests of the program.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

struct ProgramRun {
    std::string out; // its standard output
    int exitCode = -1;
};

// Runs the program with `arguments` (already quoted as a shell needs), its standard error going to
// `errFile`. `launcher` is a command line that starts it, e.g. "timeout -s KILL 120" (a run that
// hangs is killed and ends with exit code -1) or one that runs it as another user.
inline ProgramRun runBuiltProgram(const std::string& arguments, const std::filesystem::path& errFile,
                                  const std::string& launcher = {}) {
    const std::string command = launcher + (launcher.empty() ? "'" : " '") + MODEDASH_PROGRAM + "' " +
                                arguments + " 2> '" + errFile.string() + "'";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot start " << command;
        return run;
    }
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
        run.out += buffer.data();
    }
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
