/*
 * Checks which folder the program takes its assets from: an explicit override wins, then the data
 * installed beside the program, then the source tree. The fixture builds a small installation in a
 * temporary folder and passes every candidate in by hand, so those tests don't depend on the
 * machine. The last test asks for the real folder of the running test program instead.
 */
#include "content/level/assets_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// <root>/prefix/bin/modedash with its data in <root>/prefix/share/modedash/assets, and a source
// tree's assets in <root>/source/assets.
class AssetsFolderTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep parallel runs out of each other's folders; the
        // removal that follows clears leftovers under the same name.
        root_ = fs::temp_directory_path() / ("modedash-assets-" + std::to_string(getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "prefix/bin");
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // anything looks for it.
        std::ofstream(program()) << "program";
        fs::create_directories(installed());
        std::ofstream(installed() / "levels.json") << "{}";
        fs::create_directories(source());
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path program() const { return root_ / "prefix/bin/modedash"; }
    fs::path installed() const { return root_ / "prefix/share/modedash/assets"; }
    fs::path source() const { return root_ / "source/assets"; }

    // The third value is relative to the program's own folder: from prefix/bin it leads to
    // prefix/share/modedash/assets.
    std::string choose(const char* overridden, const fs::path& program) const {
        return content::chooseAssetsDirectory(
            {overridden, program, "../share/modedash/assets", source().string()});
    }

    fs::path root_;
};

TEST_F(AssetsFolderTest, TheVariableFirstThenTheDataNextToTheProgramThenTheSourceTree) {
    EXPECT_EQ(choose("/elsewhere/assets", program()), "/elsewhere/assets");
    EXPECT_EQ(choose("", program()), installed().string()); // an empty variable counts as unset
    EXPECT_EQ(choose(nullptr, program()), installed().string());
    // A program in a build folder has no installed data beside it.
    EXPECT_EQ(choose(nullptr, root_ / "build/app/modedash"), source().string());
    EXPECT_EQ(choose(nullptr, {}), source().string());
}

TEST_F(AssetsFolderTest, AnInstalledFolderWithoutTheLevelTableIsPassedOver) {
    // The folder itself stays, which shows that its existence alone is not enough.
    fs::remove(installed() / "levels.json");
    EXPECT_EQ(choose(nullptr, program()), source().string());
}

TEST(AssetsFolder, AProgramRunFromItsBuildFolderReadsTheSourceTree) {
    // A value left in the caller's environment must not decide the result.
    unsetenv("MODEDASH_ASSETS");
    const fs::path found = content::assetsDirectory();
    EXPECT_TRUE(fs::is_regular_file(found / "levels.json")) << found;
    EXPECT_EQ(fs::weakly_canonical(found), fs::weakly_canonical(MODEDASH_TEST_SOURCE_ASSETS));
}

} // namespace
