/*
 * Gives a test a folder of its own that lives as long as one object, with helpers that write and
 * read files in it by name. Construction creates it and destruction deletes it with whatever was
 * put inside.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with its contents at the end.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

class ScratchFolder {
  public:
    ScratchFolder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("gamefx-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the whole test program.
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A missing file gives an empty list, because the first getline fails.
    std::vector<std::string> lines(const std::string& name) const {
        std::vector<std::string> found;
        std::ifstream in(path_ / name);
        for (std::string line; std::getline(in, line);) {
            found.push_back(line);
        }
        return found;
    }

  private:
    std::filesystem::path path_;
};
