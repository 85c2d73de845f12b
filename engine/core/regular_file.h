#pragma once
// Reading and checking files that must be plain files. Opening a FIFO waits until another program
// opens its other end, so the game could hang at start-up on one; a directory opens as a stream
// and only fails at the first read, with an error that says nothing of why.
//
//   std::string error;
//   if (auto text = engine::readRegularFile(path, error)) { parse(*text); }
//   else { report(path.string() + ": " + error); }   // "is a directory", "cannot be opened: …"

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Why `path` (followed through links) cannot be opened as a regular file: "is a directory" or
// "is not a regular file"; empty when it is one or does not exist. With `allowDevices`, a
// character device (/dev/null, to throw the output away) passes too: it opens without waiting.
std::string notRegularFileReason(const std::filesystem::path& path, bool allowDevices = false);

// The whole content of the regular file `path`, opened without waiting on anything. On failure
// std::nullopt, with `error` saying why, without the path: "is a directory", "is not a regular
// file", "cannot be opened: <system error>", "cannot be read: <system error>".
std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::string& error);

} // namespace engine
