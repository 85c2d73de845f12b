// The build settings read at start-up: settings.json in the data folder and the environment.

#include "app/build_settings_file.h"

#include "engine/core/log.h"
#include "tests/support/temp_folder.h"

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

// Looks for the text anywhere inside a captured line, whatever the line's level, so a secret
// embedded in a longer message is found too. With nothing captured it returns false.
bool logMentions(const LogCapture& log, const std::string& secret) {
    for (const engine::LogLine& line : log.lines()) {
        if (line.text.find(secret) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(BuildSettings, TheTokenComesFromTheEnvironmentOrSettingsFile) {
    // Each row pairs a file with an environment answer. In the last row the cut-off file costs one
    // warning, yet the token is still envtoken0001: a bad file must not block the variable.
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
        // A new folder for each row, so a settings.json written for one row cannot supply the
        // token in the next.
        testsupport::TempFolder folder;
        if (c.file != nullptr) {
            testsupport::writeFile(folder / "settings.json", c.file);
        }
        std::map<std::string, std::string> asked;
        // Gives the same answer whatever name is asked, so the token alone would not show which
        // variable was read; the names are recorded for that check.
        const engine::EnvironmentLookup environment = [&](const char* name) -> std::optional<std::string> {
            asked[name] = "";
            return c.environment;
        };
        // Must exist before the settings are loaded, or the warnings of that load would not be
        // captured.
        LogCapture log;
        const BuildSettings settings = loadBuildSettings(folder.path(), environment);
        EXPECT_EQ(settings.attributionToken, c.expected);
        // The map holds a name once however often it is asked, so this checks that the variable
        // was consulted, not how many times.
        EXPECT_EQ(asked.count("MODEDASH_ATTRIBUTION_TOKEN"), 1u);
        // Exact in both directions: a usable or absent file stays silent, and a bad one warns
        // once, not once per setting.
        EXPECT_EQ(log.count(LogLevel::Warning), c.warns ? 1 : 0);
        EXPECT_FALSE(logMentions(log, "file00token1")) << "a warning never quotes the file";
        EXPECT_FALSE(logMentions(log, "envtoken0001"));
    }
}

TEST(BuildSettings, TheDeveloperPasswordComesFromItsVariableOrTheSettingsFile) {
    const struct {
        const char* file;
        std::optional<std::string> variable; // MODEDASH_DEV_PASSWORD
        std::optional<std::string> expected;
        const char* note;
    } cases[] = {
        {nullptr, std::nullopt, std::nullopt, "neither: developer mode cannot be opened"},
        {R"({"developerPassword": "file-pass-12345"})", std::nullopt, "file-pass-12345", "file only"},
        {R"({"developerPassword": "file-pass-12345"})", "env-pass-123456", "env-pass-123456",
         "variable wins"},
        {R"({"developerPassword": ""})", "", std::nullopt, "empty texts are none"},
        {R"({"developerPassword": 5, "attributionToken": "file00token1"})", std::nullopt, std::nullopt,
         "not text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        testsupport::TempFolder folder;
        if (c.file != nullptr) {
            testsupport::writeFile(folder / "settings.json", c.file);
        }
        // Answers only to the password's own name, so a row that expects env-pass-123456 passes
        // only if that variable was read.
        const engine::EnvironmentLookup environment = [&](const char* name) -> std::optional<std::string> {
            return std::string(name) == "MODEDASH_DEV_PASSWORD" ? c.variable : std::nullopt;
        };
        LogCapture log;
        const BuildSettings settings = loadBuildSettings(folder.path(), environment);
        EXPECT_EQ(settings.developerPassword, c.expected);
        // This fragment is in both file-pass-12345 and env-pass-123456, so one search covers
        // either source. Warnings are not counted in this test.
        EXPECT_FALSE(logMentions(log, "pass-1"));
    }
}

// An empty path stands for having no data folder. The first lookup shows the environment still
// counts then, the second that without it the token is absent and loading still returns.
TEST(BuildSettings, NoDataFolderReadsTheEnvironmentOnly) {
    const auto environment = [](const char*) -> std::optional<std::string> { return "envtoken0001"; };
    EXPECT_EQ(loadBuildSettings({}, environment).attributionToken, "envtoken0001");
    const auto unset = [](const char*) -> std::optional<std::string> { return std::nullopt; };
    EXPECT_EQ(loadBuildSettings({}, unset).attributionToken, std::nullopt);
}

} // namespace
