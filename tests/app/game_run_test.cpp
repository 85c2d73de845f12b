// The program playing the level scene: the whole built program run headless by the autopilot
// (checked against what it left in the data folder), and in-process runs for start-up errors,
// a fixed level, the random seed and the build settings.
#include "app/program.h"
#include "tests/app/built_program.h"

#include "content/level/level_data.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/file_store.h"
#include "engine/store/key_value_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RaceLine {
    int level = 0;
    bool won = false;
    double seconds = 0;
    int gold = 0;
};

// Every summary line in `text`, in order; a line that starts like one but does not match the
// format fails the test.
std::vector<RaceLine> raceLines(const std::string& text) {
    static const std::regex format(R"(race level=(\d+) result=(won|lost) seconds=(\d+\.\d\d) gold=(-?\d+))");
    std::vector<RaceLine> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("race ", 0) != 0) {
            continue;
        }
        std::smatch match;
        EXPECT_TRUE(std::regex_match(line, match, format)) << line;
        if (!match.empty()) {
            found.push_back(
                {std::stoi(match[1]), match[2] == "won", std::stod(match[3]), std::stoi(match[4])});
        }
    }
    return found;
}

struct Event {
    std::string name;
    std::optional<int> level;
};

std::vector<Event> readEvents(const fs::path& file) {
    std::vector<Event> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        EXPECT_TRUE(entry.is_object()) << line;
        if (!entry.is_object()) {
            continue;
        }
        EXPECT_TRUE(entry.contains("time") && entry["time"].is_string()) << line;
        Event event{entry.value("event", std::string()), std::nullopt};
        if (entry.contains("params") && entry["params"].contains("level")) {
            event.level = entry["params"]["level"].get<int>();
        }
        events.push_back(event);
    }
    return events;
}

// The store of a finished run, read from disk as the next launch would.
std::unique_ptr<engine::KeyValueStore> storeIn(const fs::path& folder) {
    engine::setPrefs(nullptr);
    auto store = engine::openKeyValueStore(folder);
    EXPECT_TRUE(store->persistent());
    return store;
}

class GameRunTest : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("modedash-game-" + std::to_string(getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    modedash::Options options() const {
        modedash::Options o;
        o.headless = true;
        o.dataDir = (folder_ / "data").string();
        return o;
    }

    fs::path folder_;
};

// A copy of the shipped assets in `assets` with the first match of `from` in `file` replaced by
// `to` (an empty `from` removes the file). False when the shipped file no longer holds `from`.
bool copyAssetsWithChange(const fs::path& assets, const std::string& file, const std::string& from,
                          const std::string& to) {
    fs::remove_all(assets);
    fs::copy(content::assetsDirectory(), assets, fs::copy_options::recursive);
    if (from.empty()) {
        return fs::remove(assets / file);
    }
    const std::string text = fileText(assets / file);
    const std::regex pattern(from);
    if (!std::regex_search(text, pattern)) {
        ADD_FAILURE() << file << " no longer holds " << from;
        return false;
    }
    std::ofstream(assets / file) << std::regex_replace(text, pattern, to,
                                                       std::regex_constants::format_first_only);
    return true;
}

// The results-screen steps of the log, in order, each with its game time.
struct Step {
    std::string name;
    double gameTime;
};

std::vector<Step> resultSteps(const std::string& log) {
    static const std::regex line(R"(Results screen: (.*) at game time (\d+\.\d+))");
    std::vector<Step> steps;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
        steps.push_back({(*it)[1], std::stod((*it)[2])});
    }
    return steps;
}

// Two races on a fresh folder, autoplayed: both are won, each results screen credits 60 coins
// (three stars of 10 × 2), the second reveals the first reward, and its continue button leads on
// to level 3. The store, the summary lines, the log and the event log all agree.
TEST_F(GameRunTest, TwoAutoplayedRacesMatchTheStoreAndTheEventLog) {
    const fs::path data = folder_ / "data";
    const ProgramRun run = runBuiltProgram(
        "--headless --autoplay --races 2 --seed 5 --data-dir '" + data.string() + "'", folder_ / "err.txt");
    const std::string log = fileText(folder_ / "err.txt");
    ASSERT_EQ(run.exitCode, 0) << log;
    const std::vector<RaceLine> races = raceLines(run.out);
    ASSERT_EQ(races.size(), 2u) << run.out;

    // A fresh folder starts at the first level; each win moves the next race on by one.
    for (size_t i = 0; i < races.size(); ++i) {
        EXPECT_EQ(races[i].level, static_cast<int>(i) + 1);
        EXPECT_TRUE(races[i].won) << "race " << i + 1;
        EXPECT_GT(races[i].seconds, 1.0) << races[i].level;
        EXPECT_EQ(races[i].gold, 60 * static_cast<int>(i + 1)) << "race " << i + 1;
    }

    const auto store = storeIn(data);
    EXPECT_EQ(store->getInt("LevelCount"), 2);
    EXPECT_EQ(store->getInt("ReplayCount"), 0);
    EXPECT_EQ(store->getInt("LastLevelStatus"), 1);
    EXPECT_EQ(store->getInt("Gold"), 120);
    EXPECT_EQ(store->getInt("Gold"), races.back().gold);

    // Each results screen in the log: the credit agrees with the summary line, the reveal comes
    // only after the second win, and the steps keep their times after the last star.
    const std::vector<Step> steps = resultSteps(log);
    std::vector<std::vector<Step>> screens;
    for (const Step& step : steps) {
        if (step.name == "opened") {
            screens.emplace_back();
        }
        ASSERT_FALSE(screens.empty()) << step.name;
        screens.back().push_back(step);
    }
    ASSERT_EQ(screens.size(), 2u) << log;
    for (size_t i = 0; i < screens.size(); ++i) {
        auto at = [&](const std::string& name) -> std::optional<double> {
            for (const Step& step : screens[i]) {
                if (step.name == name) {
                    return step.gameTime;
                }
            }
            return std::nullopt;
        };
        const std::string credit = "coins credited, gold " + std::to_string(races[i].gold);
        ASSERT_TRUE(at("star 3") && at(credit) && at("continue shown")) << log;
        constexpr double frame = 1.0 / 60;
        EXPECT_NEAR(*at("star 3") - *at("opened"), 1.1, 2 * frame);
        EXPECT_NEAR(*at(credit) - *at("star 3"), 2.35, 2 * frame);
        EXPECT_NEAR(*at("continue shown") - *at("star 3"), 4.25, 4 * frame);
        EXPECT_EQ(at("unlock reveal").has_value(), i == 1) << "screen " << i + 1;
        EXPECT_EQ(at("unlock progress").has_value(), i == 0) << "screen " << i + 1;
    }
    // The second screen's continue button loads the next level.
    const size_t third = log.find("Level 3 ready");
    EXPECT_NE(third, std::string::npos) << log;
    EXPECT_GT(third, log.rfind("Results screen: continue shown"));

    // game_started once, first; then per race its start and its result, with the level shown.
    const std::vector<Event> events = readEvents(data / "events.jsonl");
    std::vector<Event> expected = {{"game_started", std::nullopt}};
    for (const RaceLine& race : races) {
        expected.push_back({"level_start", race.level});
        expected.push_back({race.won ? "level_complete" : "level_fail", race.level});
    }
    ASSERT_EQ(events.size(), expected.size()) << fileText(data / "events.jsonl");
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i].name, expected[i].name) << i;
        EXPECT_EQ(events[i].level, expected[i].level) << i;
    }
}

TEST_F(GameRunTest, ASecondCopyOnAFolderInUseSaysSoAndExitsAndACrashLeavesNoStaleLock) {
    const fs::path data = folder_ / "data";
    const std::string dataArgument = "--data-dir=" + data.string();
    // The first copy plays on (the frame limit only ends it should the test not).
    std::vector<std::string> words = {MODEDASH_PROGRAM, "--headless", "--autoplay", "--frames=100000000",
                                      dataArgument};
    std::vector<char*> arguments;
    arguments.reserve(words.size() + 1);
    for (std::string& word : words) {
        arguments.push_back(word.data());
    }
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string firstOutput = (folder_ / "first.txt").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, firstOutput.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t first = 0;
    ASSERT_EQ(posix_spawn(&first, MODEDASH_PROGRAM, &actions, nullptr, arguments.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Wait (up to a minute, for a slow sanitizer build) until the first copy has its store open
    // and plays.
    const auto playing = [&] {
        return fileText(folder_ / "first.txt").find("Autopilot on") != std::string::npos;
    };
    for (int i = 0; i < 600 && !playing(); ++i) {
        usleep(100'000);
    }
    const bool started = playing();
    if (started) {
        const ProgramRun second =
            runBuiltProgram("--headless --frames 5 '" + dataArgument + "'", folder_ / "err.txt");
        EXPECT_EQ(second.exitCode, 1);
        const std::string message = fileText(folder_ / "err.txt");
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_EQ(message.rfind("modedash: ", 0), 0u) << message;
        EXPECT_NE(message.find("in use"), std::string::npos) << message;
        EXPECT_NE(message.find(data.string()), std::string::npos) << message;
    }
    kill(first, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(started) << "the first copy did not start: " << fileText(folder_ / "first.txt");
    EXPECT_TRUE(WIFSIGNALED(status)) << "the first copy ended on its own: "
                                     << fileText(folder_ / "first.txt");

    // Killed, the first copy leaves the folder free for the next start.
    const ProgramRun third =
        runBuiltProgram("--headless --frames 5 '" + dataArgument + "'", folder_ / "err.txt");
    EXPECT_EQ(third.exitCode, 0) << fileText(folder_ / "err.txt");
}

TEST_F(GameRunTest, ABadDataFileStopsStartUpNamingTheFileAndFieldAndKeepsTheProgress) {
    struct Case {
        const char* file;
        std::string
            from; // pattern in the shipped file whose first match is replaced (empty: remove the file)
        std::string to;
        std::vector<std::string> named; // what the message must name
    };
    const std::string huge(78, '9');
    const Case cases[] = {
        {"levels.json",
         R"("DefaultMode"\s*:\s*"\w+")",
         R"("DefaultMode": "Flying")",
         {"levels.json", "DefaultMode"}},
        {"tuning.json", R"("Speed"\s*:\s*[-0-9.eE]+)", R"("Speed": "fast")", {"tuning.json", "Speed"}},
        {"levels.json", "", "", {"levels.json"}},
        // Numbers that once overflowed, filled memory or made a race without end.
        {"levels.json",
         R"("length"\s*:\s*\d+)",
         R"("length": 3e10)",
         {"levels.json: levels[0].course.sections[0].length: must be a number from"}},
        {"levels.json",
         R"("runBefore"\s*:\s*\d+)",
         R"("runBefore": )" + huge,
         {"levels.json: levels[0].course.sections[0].runBefore: must be a number from"}},
        {"levels.json",
         R"("runToFinish"\s*:\s*\d+)",
         R"("runToFinish": 1e308)",
         {"levels.json: levels[0].course.runToFinish: must be a number from"}},
        {"levels.json",
         R"("tutorialBefore"\s*:\s*\[\s*0)",
         R"("tutorialBefore": [4294967296)",
         {"levels.json: levels[0].course.tutorialBefore[0]: must be a whole number"}},
        {"tuning.json",
         R"("Speed"\s*:\s*[-0-9.eE]+)",
         R"("Speed": 0)",
         {"tuning.json: ClassValues[0].Speed: must be a number from"}},
        {"tuning.json",
         R"("Speed"\s*:\s*[-0-9.eE]+)",
         R"("Speed": 1e308)",
         {"tuning.json: ClassValues[0].Speed: must be a number from"}},
        {"animation/runner_normal.json",
         R"re("clip"\s*:\s*"(\w+)")re",
         R"("clip": "$1", "speed": 1e39)",
         {"runner_normal.json: states[0].speed: must be a number from"}},
        // A course too short for its geometry is refused where it is laid out.
        {"levels.json",
         R"("runToFinish"\s*:\s*\d+)",
         R"("runToFinish": 2)",
         {"levels.json: levels[0].course: Level 1: runToFinish 2 is shorter than 5"}},
        // Without its mode-button controller a tutorial could never be closed.
        {"animation/mode_button.json", "", "", {"mode_button.json: cannot be opened"}},
        {"animation/mode_button.json", R"re(\]\s*\}\s*$)re", "", {"mode_button.json: not valid JSON"}},
        {"animation/mode_button.json",
         R"re([\s\S]*)re",
         R"({"parameters": [{"name": "IsSelected", "type": "bool"}], "clips": [{"name": "Rest", "length": 1}],
             "states": [{"name": "Rest", "clip": "Rest"}], "entry": "Rest"})",
         {"mode_button.json: parameters: needs the bool \"IsSuggested\""}},
    };
    for (const Case& c : cases) {
        const fs::path assets = folder_ / "assets";
        ASSERT_TRUE(copyAssetsWithChange(assets, c.file, c.from, c.to));
        {
            engine::setPrefs(nullptr);
            auto store = engine::openKeyValueStore(folder_ / "data");
            store->setInt("LevelCount", 4);
            store->setInt("Gold", 70);
        }
        ASSERT_EQ(setenv("MODEDASH_ASSETS", assets.c_str(), 1), 0);
        modedash::Options o = options();
        o.autoplay = modedash::Autoplay::Right;
        o.frames = 600;
        std::ostringstream out, err;
        const int exitCode = modedash::runProgram(o, out, err);
        unsetenv("MODEDASH_ASSETS");

        EXPECT_EQ(exitCode, 1) << c.file << " " << c.to;
        const std::string message = err.str();
        EXPECT_EQ(message.rfind("modedash: ", 0), 0u) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        for (const std::string& name : c.named) {
            EXPECT_NE(message.find(name), std::string::npos) << name << " not in: " << message;
        }
        EXPECT_TRUE(raceLines(out.str()).empty()) << out.str();
        const auto store = storeIn(folder_ / "data");
        EXPECT_EQ(store->getInt("LevelCount"), 4) << c.file;
        EXPECT_EQ(store->getInt("Gold"), 70) << c.file;
    }
}

// The built program itself on the data that once froze it at the first tutorial, made a race
// without end and filled memory: it stops at start-up, exit code 1, naming the file and field.
TEST_F(GameRunTest, TheBuiltProgramStopsOnDamagedDataAndKeepsTheProgress) {
    struct Case {
        const char* file;
        std::string from, to;
        std::string named;
    };
    const Case cases[] = {
        {"animation/mode_button.json", R"re(\]\s*\}\s*$)re", "", "mode_button.json: not valid JSON"},
        {"tuning.json", R"("Speed"\s*:\s*[-0-9.eE]+)", R"("Speed": 1e308)",
         "tuning.json: ClassValues[0].Speed: must be a number from"},
        {"levels.json", R"("length"\s*:\s*\d+)", R"("length": 1e7)",
         "levels.json: levels[0].course.sections[0].length: must be a number from"},
    };
    const fs::path data = folder_ / "data";
    {
        engine::setPrefs(nullptr);
        auto store = engine::openKeyValueStore(data);
        store->setInt("LevelCount", 2);
    }
    for (const Case& c : cases) {
        const fs::path assets = folder_ / "assets";
        ASSERT_TRUE(copyAssetsWithChange(assets, c.file, c.from, c.to));
        ASSERT_EQ(setenv("MODEDASH_ASSETS", assets.c_str(), 1), 0);
        const ProgramRun run =
            runBuiltProgram("--headless --autoplay=idle --frames 3000 --data-dir '" + data.string() + "'",
                            folder_ / "err.txt");
        unsetenv("MODEDASH_ASSETS");
        const std::string err = fileText(folder_ / "err.txt");
        EXPECT_EQ(run.exitCode, 1) << c.file << "\n" << err;
        EXPECT_NE(err.find("modedash: " + (assets / c.file).string() + ": "), std::string::npos) << err;
        EXPECT_NE(err.find(c.named), std::string::npos) << err;
        EXPECT_TRUE(raceLines(run.out).empty()) << run.out;
        EXPECT_EQ(storeIn(data)->getInt("LevelCount"), 2) << c.file;
    }
}

// Store files that once kept every later win from being saved: the damaged run sets the file
// aside, plays on from what could still be read, and saves its win, so the next run starts one
// level further.
TEST_F(GameRunTest, ADamagedStoreIsSetAsideAndTheWinOfTheSameRunIsSaved) {
    struct Case {
        const char* seed; // in the store fuzzer's seeds
        int firstLevel;
        int goldBefore; // what the new store still holds of the damaged one
    };
    const Case cases[] = {
        {"schema-record-too-big", 1, 0},
        // Three won races, and the row of "LevelCount" deleted behind its index.
        {"index-entry-without-its-row", 1, 180},
    };
    for (const Case& c : cases) {
        const fs::path data = folder_ / c.seed;
        fs::create_directories(data);
        fs::copy_file(fs::path(STORE_SEEDS) / c.seed, data / "progress.db");
        const std::string arguments =
            "--headless --autoplay --races 1 --seed 1 --data-dir '" + data.string() + "'";

        const ProgramRun damaged = runBuiltProgram(arguments, folder_ / "err.txt");
        const std::string err = fileText(folder_ / "err.txt");
        EXPECT_EQ(damaged.exitCode, 0) << c.seed << "\n" << err;
        EXPECT_EQ(err.find("will not be saved"), std::string::npos) << err;
        EXPECT_NE(err.find("is damaged"), std::string::npos) << err;
        const std::vector<RaceLine> first = raceLines(damaged.out);
        ASSERT_EQ(first.size(), 1u) << c.seed << "\n" << damaged.out << err;
        EXPECT_EQ(first[0].level, c.firstLevel) << c.seed;
        EXPECT_TRUE(first[0].won) << c.seed;
        EXPECT_GT(first[0].gold, c.goldBefore) << c.seed;

        const ProgramRun next = runBuiltProgram(arguments, folder_ / "err.txt");
        EXPECT_EQ(next.exitCode, 0) << fileText(folder_ / "err.txt");
        const std::vector<RaceLine> second = raceLines(next.out);
        ASSERT_EQ(second.size(), 1u) << c.seed << "\n" << next.out;
        EXPECT_EQ(second[0].level, c.firstLevel + 1) << c.seed;
        EXPECT_GT(second[0].gold, first[0].gold) << c.seed;
        EXPECT_EQ(storeIn(data)->getInt("Gold"), second[0].gold) << c.seed;
        const auto copies =
            std::count_if(fs::directory_iterator(data), fs::directory_iterator(), [](const auto& e) {
                return e.path().filename().string().rfind("progress.db.damaged-", 0) == 0;
            });
        EXPECT_EQ(copies, 1) << c.seed;
    }
}

TEST_F(GameRunTest, AFixedLevelIsPlayedAndOneOutsideTheTableIsRefused) {
    modedash::Options o = options();
    o.autoplay = modedash::Autoplay::Right;
    o.races = 1;
    o.level = 3;
    std::ostringstream out, err;
    ASSERT_EQ(modedash::runProgram(o, out, err), 0) << err.str();
    const std::vector<RaceLine> races = raceLines(out.str());
    ASSERT_EQ(races.size(), 1u) << out.str();
    EXPECT_EQ(races[0].level, 3);

    // Beyond the table: a bad value like any other, one line and exit code 2, and no race.
    const auto table = content::loadLevels(content::assetsDirectory() + "/levels.json");
    ASSERT_TRUE(table) << table.error;
    const int count = static_cast<int>(table.value->size());
    for (const int beyond : {count + 1, 99}) {
        o.level = beyond;
        std::ostringstream out2, err2;
        EXPECT_EQ(modedash::runProgram(o, out2, err2), 2) << beyond;
        const std::string message = err2.str();
        EXPECT_EQ(message.rfind("modedash: --level: there is no level " + std::to_string(beyond) + ": ", 0),
                  0u)
            << message;
        EXPECT_NE(message.find(std::to_string(count) + " levels"), std::string::npos) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_TRUE(out2.str().empty()) << out2.str();
    }
}

TEST_F(GameRunTest, ATraceThatCannotBeWrittenStopsStartUpNamingTheFile) {
    modedash::Options o = options();
    o.frames = 5;
    o.autoplay = modedash::Autoplay::Right;
    o.trace = (folder_ / "no such folder" / "trace.jsonl").string();
    std::ostringstream out, err;
    EXPECT_EQ(modedash::runProgram(o, out, err), 1);
    EXPECT_NE(err.str().find("cannot write the trace to " + o.trace), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << "one line: " << err.str();
}

TEST_F(GameRunTest, StoredProgressOutsideItsRangePlaysTheFirstLevelWithOneWarningAndIsCorrected) {
    {
        engine::setPrefs(nullptr);
        auto store = engine::openKeyValueStore(folder_ / "data");
        store->setInt("LevelCount", 999);
        store->setInt("ReplayCount", INT_MAX);
    }
    modedash::Options o = options();
    o.autoplay = modedash::Autoplay::Right;
    o.seed = 5;
    o.races = 1;
    o.frames = 60 * 120; // ends the run should the race never end
    engine::LogCapture log;
    std::ostringstream out, err;
    ASSERT_EQ(modedash::runProgram(o, out, err), 0) << err.str();
    const std::vector<RaceLine> races = raceLines(out.str());
    ASSERT_EQ(races.size(), 1u) << "the race did not end: " << out.str();
    // The first level of the highest round whose numbers can be shown, won.
    EXPECT_EQ(races[0].level, 2147483631);
    EXPECT_TRUE(races[0].won);
    int levelWarnings = 0;
    int roundWarnings = 0;
    for (const engine::LogLine& line : log.lines()) {
        if (line.level == engine::LogLevel::Warning) {
            levelWarnings += line.text.find("\"LevelCount\" 999") != std::string::npos ? 1 : 0;
            roundWarnings += line.text.find("\"ReplayCount\" 2147483647") != std::string::npos ? 1 : 0;
        }
    }
    EXPECT_EQ(levelWarnings, 1);
    EXPECT_EQ(roundWarnings, 1);
    const auto store = storeIn(folder_ / "data");
    EXPECT_EQ(store->getInt("LevelCount"), 1) << "corrected, then counted on by the win";
    EXPECT_EQ(store->getInt("ReplayCount"), 214748363);
}

TEST_F(GameRunTest, ARaceStillRunningAtTheQuitWritesNoLine) {
    modedash::Options o = options();
    o.autoplay = modedash::Autoplay::Right;
    o.seconds = 4;
    std::ostringstream out, err;
    ASSERT_EQ(modedash::runProgram(o, out, err), 0) << err.str();
    EXPECT_TRUE(raceLines(out.str()).empty()) << out.str();
    // The race did start: its start event is in the log.
    const std::vector<Event> events = readEvents(folder_ / "data" / "events.jsonl");
    EXPECT_TRUE(
        std::any_of(events.begin(), events.end(), [](const Event& e) { return e.name == "level_start"; }));
}

// Draws one number from the engine's random source at scene build and keeps it in the store.
void drawRandom(engine::Engine& engine) {
    engine::prefs().setInt("Drawn", engine.random().range(0, 1 << 30));
}

TEST_F(GameRunTest, TheSeedOptionSeedsTheRandomSource) {
    std::vector<int> drawn;
    for (const std::uint32_t seed : {11u, 11u, 12u}) {
        modedash::Options o = options();
        o.seed = seed;
        o.frames = 1;
        std::ostringstream out, err;
        ASSERT_EQ(modedash::runProgram(o, out, err, drawRandom), 0) << err.str();
        drawn.push_back(storeIn(folder_ / "data")->getInt("Drawn"));
    }
    EXPECT_EQ(drawn[0], drawn[1]);
    EXPECT_NE(drawn[0], drawn[2]);
}

TEST_F(GameRunTest, BuildSettingsAreReadFromTheDataFolderAndTheTokenIsNeverShown) {
    const fs::path data = folder_ / "data";
    fs::create_directories(data);
    const std::string token = "tok-5e5e-41a7-secret";
    std::ofstream(data / "settings.json") << R"({"attributionToken": ")" << token << R"("})";
    unsetenv("MODEDASH_ATTRIBUTION_TOKEN");

    engine::LogCapture log;
    modedash::Options o = options();
    o.frames = 30;
    std::ostringstream out, err;
    ASSERT_EQ(modedash::runProgram(o, out, err), 0) << err.str();

    // The attribution service started with the token and recorded the start in the data folder.
    ASSERT_TRUE(fs::is_regular_file(data / "attribution.json"));
    EXPECT_FALSE(log.contains("no attribution app token"));
    EXPECT_EQ(fileText(data / "attribution.json").find(token), std::string::npos);
    EXPECT_EQ(out.str().find(token), std::string::npos);
    EXPECT_EQ(err.str().find(token), std::string::npos);
    EXPECT_FALSE(log.contains(token));
    EXPECT_TRUE(fs::is_regular_file(data / "events.jsonl"));
}

} // namespace
