#pragma once
// Where the shipped data files (levels.json, tuning.json, animation/) are found, first of:
//
//   1. $MODEDASH_ASSETS, when set and not empty (another assets folder, e.g. a modified copy);
//   2. the installed data next to the program: <prefix>/share/modedash/assets for a program in
//      <prefix>/bin (what `cmake --install` lays out), when it holds levels.json;
//   3. the source tree's assets/ (a program run from its build folder).
//
//   const std::string assets = content::assetsDirectory();

#include <filesystem>
#include <string>

namespace content {

std::string assetsDirectory();

struct AssetsPlaces {
    const char* overridden = nullptr; // the value of MODEDASH_ASSETS, or null
    std::filesystem::path program;    // the running program's file
    std::string installedFromProgram; // the installed assets relative to the program's folder
    std::string sourceAssets;         // the source tree's assets folder
};

// The choice assetsDirectory() makes, from given places.
std::string chooseAssetsDirectory(const AssetsPlaces& places);

} // namespace content
