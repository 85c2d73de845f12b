/*
 * Finds the folder of data files: assetsDirectory gathers the candidate places from the
 * environment, the running program and the build settings, and chooseAssetsDirectory returns the
 * first that qualifies.
 */
#include "content/level/assets_folder.h"

#include <cstdlib>
#include <system_error>

namespace content {

std::string chooseAssetsDirectory(const AssetsPlaces& places) {
    if (places.overridden != nullptr && *places.overridden != '\0') {
        return places.overridden;
    }
    if (!places.program.empty() && !places.installedFromProgram.empty()) {
        // For a program /opt/game/bin/run and the relative path ../share/data this gives
        // /opt/game/share/data.
        const std::filesystem::path installed =
            (places.program.parent_path() / places.installedFromProgram).lexically_normal();
        std::error_code error;
        // With an error code the check answers false instead of throwing, so an unreadable place
        // falls through to the source folder.
        if (std::filesystem::is_regular_file(installed / "levels.json", error)) {
            return installed.string();
        }
    }
    return places.sourceAssets;
}

std::string assetsDirectory() {
    std::error_code error;
    // Linux names the running program's file here; elsewhere the lookup skips the installed data.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return chooseAssetsDirectory({std::getenv("MODEDASH_ASSETS"), error ? std::filesystem::path() : program,
                                  MODEDASH_ASSETS_FROM_PROGRAM, MODEDASH_SOURCE_ASSETS});
}

} // namespace content
