#pragma once
// A fresh folder of its own under the system's temporary folder, removed with everything in it
// when the object goes. Its name is unique across processes, so the tests of several build trees
// can run at the same time.
//
//   testsupport::TempFolder folder;
//   testsupport::writeFile(folder / "settings.json", "{}");
//   EXPECT_EQ(folder.entries(), std::vector<std::string>{"settings.json"});

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TempFolder {
  public:
    // Throws std::runtime_error when no folder can be made.
    explicit TempFolder(std::string_view prefix = "modedash-test");
    // Also removes what a test left read-only.
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

    // Names of the entries directly inside `folder` (this folder by default), sorted.
    std::vector<std::string> entries(const std::filesystem::path& folder = {}) const;

  private:
    std::filesystem::path path_;
};

// A whole file as bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);
// A text file's lines, without their line ends; none when it cannot be read.
std::vector<std::string> readLines(const std::filesystem::path& file);
// Replaces the file's content with `bytes`.
void writeFile(const std::filesystem::path& file, std::string_view bytes);

} // namespace testsupport
