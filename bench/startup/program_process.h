#pragma once
// The built program run as a child process, its standard error read line by line as it comes,
// so a benchmark can time what the program says (its first frame) and look at its memory while
// it runs.
//
//   ProgramProcess run(MODEDASH_PROGRAM, {"--frames", "2", "--data-dir", dir});
//   while (auto line = run.nextLine(0.1)) { ... }   // null once the program has closed stderr
//   int code = run.wait();

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class ProgramProcess {
  public:
    // Starts `program` with `arguments`; `environment` entries ("NAME=value") are added to this
    // process's own. started() says whether it could be started.
    ProgramProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {});
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The next line of standard error, waiting at most `seconds` for it: an empty optional when
    // none came in time, "" never (empty lines are skipped); `closed()` turns true at the end.
    std::optional<std::string> nextLine(double seconds);
    bool closed() const { return errorPipe_ < 0; }
    // Waits for the program to end; its exit code (-1 when killed by a signal).
    int wait();

  private:
    pid_t pid_ = -1;
    int errorPipe_ = -1;
    std::string pending_;
    bool waited_ = false;
    int exitCode_ = -1;
};
