// The build settings read at start-up: settings.json in the data folder and the environment.

#include "app/build_settings_file.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>

using engine::LogCapture;
using engine::LogLevel;

namespace {

// A folder under the system's temporary directory that lives as long as the object: the
// constructor makes it and the destructor removes it with its contents. The two random numbers in
// the name keep tests that run at the same time apart.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("settings-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code error;
        // The error_code overload reports a failed removal instead of throwing, which in a
        // destructor would end the program.
        std::filesystem::remove_all(path_, error);
    }
    // A copy's destructor would delete the folder while the other object still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the settings are loaded.
        std::ofstream(path_ / name, std::ios::binary) << text;
    }

  private:
    std::filesystem::path path_;
};

bool logMentions(const LogCapture& log, const std::string& secret) {
    for (const engine::LogLine& line : log.lines()) {
        if (line.text.find(secret) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(BuildSettings, TheTokenComesFromTheEnvironmentOrSettingsFile) {
    // Each row pairs a file and an environment value with the token expected and whether loading
    // warns. An empty token is expected as nullopt, which does not compare equal to an empty
    // string.
    const struct {
        const char* file; // nullptr: no settings.json
        std::optional<std::string> environment;
        std::optional<std::string> expected;
        bool warns;
        const char* note;
    } cases[] = {
        {nullptr, std::nullopt, std::nullopt, false, "neither"},
        {R"({"attributionToken": "file00token1"})", std::nullopt, "file00token1", false, "file only"},
        {nullptr, "envtoken0001", "envtoken0001", false, "environment only"},
        {R"({"attributionToken": "file00token1"})", "envtoken0001", "envtoken0001", false,
         "environment wins"},
        {R"({"attributionToken": "file00token1"})", "", "file00token1", false, "an empty variable is unset"},
        {R"({"attributionToken": ""})", std::nullopt, std::nullopt, false, "an empty token is none"},
        {R"({"other": 1})", std::nullopt, std::nullopt, false, "no token in the file"},
        {R"({"attributionToken": 123456789012})", std::nullopt, std::nullopt, true, "not text"},
        {R"({"attributionToken": "file00token1")", std::nullopt, std::nullopt, true, "damaged file"},
        {R"(["file00token1"])", std::nullopt, std::nullopt, true, "not an object"},
        {R"({"attributionToken": "file00token1")", "envtoken0001", "envtoken0001", true,
         "damaged file, environment set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        // Made anew for each row, so a row without a file can't see the settings.json of an
        // earlier one.
        ScratchFolder folder;
        if (c.file != nullptr) {
            folder.write("settings.json", c.file);
        }
        std::map<std::string, std::string> asked;
        // Returns the row's value whatever name is asked for, so only the recorded names can show
        // that the right variable was read.
        const engine::EnvironmentLookup environment = [&](const char* name) -> std::optional<std::string> {
            asked[name] = "";
            return c.environment;
        };
        LogCapture log;
        const BuildSettings settings = loadBuildSettings(folder.path(), environment);
        EXPECT_EQ(settings.attributionToken, c.expected);
        EXPECT_EQ(asked.count("MODEDASH_ATTRIBUTION_TOKEN"), 1u);
        EXPECT_EQ(log.count(LogLevel::Warning), c.warns ? 1 : 0);
        // The damaged rows hold this token in their text, so a warning that echoed its input would
        // fail here.
        EXPECT_FALSE(logMentions(log, "file00token1")) << "a warning never quotes the file";
        EXPECT_FALSE(logMentions(log, "envtoken0001"));
    }
}

// An empty path stands for no data folder. With the second lookup nothing supplies a token, and
// the result is nullopt.
TEST(BuildSettings, NoDataFolderReadsTheEnvironmentOnly) {
    const auto environment = [](const char*) -> std::optional<std::string> { return "envtoken0001"; };
    EXPECT_EQ(loadBuildSettings({}, environment).attributionToken, "envtoken0001");
    const auto unset = [](const char*) -> std::optional<std::string> { return std::nullopt; };
    EXPECT_EQ(loadBuildSettings({}, unset).attributionToken, std::nullopt);
}

} // namespace
