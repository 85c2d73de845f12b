// Every level of the shipped level table through the built program, with each autopilot, for one
// seed: the right modes win every level; a wrong mode at every section, or pressing only what a
// tutorial asks, loses every level that has a section no tutorial zone introduces (on such a
// level a computer runner is home first). The other seeds are run by scripts/every-level.
#include "tests/app/built_program.h"

#include "content/level/level_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSeed = 1;
constexpr unsigned kProcessesAtOnce = 6;

struct Race {
    int level = 0; // 1-based, as --level takes it
    std::string autoplay;
    ProgramRun run;
};

struct Summary {
    bool found = false;
    int level = 0;
    bool won = false;
    double seconds = 0;
};

Summary summaryOf(const std::string& out) {
    static const std::regex format(R"(race level=(\d+) result=(won|lost) seconds=(\d+\.\d\d) gold=-?\d+)");
    std::smatch match;
    Summary summary;
    if (std::regex_search(out, match, format)) {
        summary = {true, std::stoi(match[1]), match[2] == "won", std::stod(match[3])};
    }
    return summary;
}

// Whether every section of the level has a tutorial zone in front of it.
bool everySectionTutored(const content::LevelData& level) {
    for (int i = 0; i < static_cast<int>(level.sections.size()); ++i) {
        if (std::find(level.tutorialBefore.begin(), level.tutorialBefore.end(), i) ==
            level.tutorialBefore.end()) {
            return false;
        }
    }
    return true;
}

TEST(EveryLevel, RightModesWinEveryLevelAndWrongOrIdleLoseEveryLevelWithAnUntaughtSection) {
    const auto levels = content::loadLevels((fs::path(content::assetsDirectory()) / "levels.json").string());
    ASSERT_TRUE(levels) << levels.error;
    ASSERT_EQ(levels.value->size(), 10u);

    const fs::path folder = fs::temp_directory_path() / ("modedash-every-level-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<Race> races;
    for (int level = 1; level <= static_cast<int>(levels.value->size()); ++level) {
        for (const char* autoplay : {"right", "wrong", "idle"}) {
            races.push_back({level, autoplay, {}});
        }
    }
    // Each race is a program of its own with its own data folder; a few run side by side.
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < kProcessesAtOnce; ++w) {
        workers.emplace_back([&] {
            for (size_t i = next++; i < races.size(); i = next++) {
                Race& race = races[i];
                const std::string name = "level" + std::to_string(race.level) + "-" + race.autoplay;
                const fs::path data = folder / name;
                race.run = runBuiltProgram(
                    "--headless --autoplay=" + race.autoplay + " --level " + std::to_string(race.level) +
                        " --seed " + std::to_string(kSeed) + " --races 1 --data-dir '" + data.string() + "'",
                    folder / (name + ".err"));
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }

    for (const Race& race : races) {
        SCOPED_TRACE("level " + std::to_string(race.level) + ", --autoplay=" + race.autoplay);
        EXPECT_EQ(race.run.exitCode, 0) << race.run.out;
        const Summary summary = summaryOf(race.run.out);
        ASSERT_TRUE(summary.found) << race.run.out;
        EXPECT_EQ(summary.level, race.level);
        const content::LevelData& data = (*levels.value)[static_cast<size_t>(race.level - 1)];
        const bool shouldWin = race.autoplay == "right" || everySectionTutored(data);
        EXPECT_EQ(summary.won, shouldWin) << race.run.out;
        if (race.autoplay == "right") {
            // The race length the courses are made for (half a minute to a minute for the fastest
            // play), not a limit of the game: a course far off it was laid out wrongly.
            EXPECT_GE(summary.seconds, 30.0);
            EXPECT_LE(summary.seconds, 60.0);
        }
    }
    // Only the first level teaches every one of its sections.
    EXPECT_TRUE(everySectionTutored(levels.value->front()));
    EXPECT_EQ(std::count_if(levels.value->begin(), levels.value->end(), everySectionTutored), 1);
    fs::remove_all(folder);
}

} // namespace
