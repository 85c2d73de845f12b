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
// `errFile`. With `killAfterSeconds`, a run that has not ended by then is killed (exit code -1).
inline ProgramRun runBuiltProgram(const std::string& arguments, const std::filesystem::path& errFile,
                                  int killAfterSeconds = 0) {
    const std::string limit =
        killAfterSeconds > 0 ? "timeout -s KILL " + std::to_string(killAfterSeconds) + " " : std::string();
    const std::string command =
        limit + "'" + MODEDASH_PROGRAM + "' " + arguments + " 2> '" + errFile.string() + "'";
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
