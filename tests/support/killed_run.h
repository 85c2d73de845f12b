#pragma once
// Runs a program in a process of its own that is killed at its n-th disk sync (fsync or
// fdatasync), through the preloaded library `killLibrary` that the tests build:
//
//   const int status = testsupport::runKilledAtSync(driver, killLibrary, folder, n);
//   if (WIFSIGNALED(status)) { /* killed at sync n */ } else { /* it finished: fewer syncs */ }
//
// The program gets `folder` as its one argument; its standard output and error go to
// `folder`/run-output.txt. Returns the wait status, or -1 when it cannot be started.

#include <filesystem>
#include <string>

namespace testsupport {

int runKilledAtSync(const std::string& program, const std::string& killLibrary,
                    const std::filesystem::path& folder, int n);

} // namespace testsupport
