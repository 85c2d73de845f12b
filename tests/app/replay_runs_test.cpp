// --record and --replay through the built program: a recorded headless race replays to the same
// trace, byte for byte; a bad record stops the start with one line and code 2; and the replays
// in tests/app/replays play races that once went wrong, checked from their traces or from what
// the program writes while it runs.

#include "content/course/course_layout.h"
#include "content/level/level_data.h"
#include "tests/app/built_program.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<json> jsonLines(const fs::path& file) {
    std::vector<json> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        lines.push_back(json::parse(text));
    }
    return lines;
}

content::CourseLayout courseOf(int level) {
    const auto levels = content::loadLevels(content::assetsDirectory() + "/levels.json");
    EXPECT_TRUE(levels) << levels.error;
    const auto layout = content::layoutCourse(levels.value->at(static_cast<size_t>(level - 1)));
    EXPECT_TRUE(layout) << layout.error;
    return *layout.value;
}

// One line of the program's output, and whether it came on standard output (else error).
struct Arrival {
    bool out;
    std::string line;
};

// Runs the built program with `arguments`, without an attribution token in its environment, its
// standard output and error on two pipes, and returns the lines of both in the order in which
// they could be read. Whatever the program wrote to standard output is read before what it wrote
// to standard error later, so a line that comes after an error line was written after it.
std::vector<Arrival> runReadingBothStreams(const std::vector<std::string>& arguments) {
    std::array<int, 2> outPipe{};
    std::array<int, 2> errPipe{};
    if (pipe(outPipe.data()) != 0 || pipe(errPipe.data()) != 0) {
        ADD_FAILURE() << "no pipes";
        return {};
    }
    std::vector<std::string> words{MODEDASH_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
            close(fd);
        }
        unsetenv("MODEDASH_ATTRIBUTION_TOKEN");
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    std::vector<Arrival> arrivals;
    std::array<std::string, 2> partial;
    std::array<pollfd, 2> fds{{{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}}};
    int open = 2;
    while (open > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (size_t i = 0; i < fds.size(); ++i) { // standard output first
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            std::array<char, 4096> buffer{};
            const ssize_t n = read(fds[i].fd, buffer.data(), buffer.size());
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }
            partial[i].append(buffer.data(), static_cast<size_t>(n));
            for (size_t end = partial[i].find('\n'); end != std::string::npos; end = partial[i].find('\n')) {
                arrivals.push_back({i == 0, partial[i].substr(0, end)});
                partial[i].erase(0, end + 1);
            }
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit status " << status;
    return arrivals;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class ReplayRunTest : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("modedash-replay-" + std::to_string(getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    ProgramRun run(const std::string& arguments, const std::string& data) {
        return runBuiltProgram("--headless " + arguments + " --data-dir '" + (folder_ / data).string() + "'",
                               folder_ / "err.txt");
    }
    std::string path(const std::string& name) const { return "'" + (folder_ / name).string() + "'"; }
    static std::string replay(const std::string& name) {
        return std::string("'") + MODEDASH_REPLAYS + "/" + name + "'";
    }

    fs::path folder_;
};

} // namespace

TEST_F(ReplayRunTest, ARecordedRaceReplaysToTheSameTraceByteForByte) {
    const ProgramRun recorded = run("--autoplay=wrong --level 3 --seed 2 --races 1 --record " +
                                        path("race.jsonl") + " --trace " + path("recorded.jsonl"),
                                    "first");
    ASSERT_EQ(recorded.exitCode, 0) << fileText(folder_ / "err.txt");
    const std::vector<json> record = jsonLines(folder_ / "race.jsonl");
    ASSERT_GE(record.size(), 3u);
    EXPECT_EQ(record[0].dump(), R"({"level":3,"seed":2,"version":1})");
    EXPECT_EQ(record[1]["press"], "start");
    EXPECT_EQ(record.back()["press"], "retry") << "the wrong modes lose level 3";
    std::set<std::string> presses;
    for (size_t i = 1; i < record.size(); ++i) {
        EXPECT_TRUE(record[i]["t"].is_number() && record[i]["frame"].is_number_integer()) << record[i].dump();
        presses.insert(record[i]["press"].get<std::string>());
    }
    EXPECT_GE(presses.size(), 3u) << "mode presses too";

    const ProgramRun replayed =
        run("--replay " + path("race.jsonl") + " --races 1 --trace " + path("replayed.jsonl"), "second");
    ASSERT_EQ(replayed.exitCode, 0) << fileText(folder_ / "err.txt");
    EXPECT_EQ(replayed.out, recorded.out);
    const std::string before = fileText(folder_ / "recorded.jsonl");
    EXPECT_GT(before.size(), 10000u);
    EXPECT_TRUE(before == fileText(folder_ / "replayed.jsonl")) << "the traces differ";
}

TEST_F(ReplayRunTest, ABadRecordStopsTheStartWithOneLineNamingTheFileAndLine) {
    std::ofstream(folder_ / "bad.jsonl") << R"({"level":2,"seed":1,"version":1})"
                                         << "\n"
                                         << R"({"t":1,"press":"fly"})"
                                         << "\n";
    const ProgramRun bad = run("--replay " + path("bad.jsonl"), "data");
    EXPECT_EQ(bad.exitCode, 2);
    const std::string err = fileText(folder_ / "err.txt");
    EXPECT_NE(err.find("modedash: --replay: " + (folder_ / "bad.jsonl").string() + " line 2: press:"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(bad.out, "");
}

// Climbing mode kept from the first wall to the second climbs the second: the runner is never
// inside it and finishes (once, it stood in the wall for good).
TEST_F(ReplayRunTest, ARunnerThatKeepsClimbingModeClimbsTheNextWall) {
    const ProgramRun played = run("--replay " + replay("level2-climbing-kept-over-two-walls.jsonl") +
                                      " --seconds 75 --trace " + path("trace.jsonl"),
                                  "data");
    ASSERT_EQ(played.exitCode, 0) << fileText(folder_ / "err.txt");
    EXPECT_NE(played.out.find("race level=2 result="), std::string::npos) << played.out;
    const content::CourseLayout course = courseOf(2);
    const content::SectionLayout& wall = course.sections.at(3);
    ASSERT_EQ(wall.kind, content::SectionKind::Wall);
    const double face = wall.start.maxZ();
    bool onTop = false;
    bool finished = false;
    for (const json& line : jsonLines(folder_ / "trace.jsonl")) {
        if (line.value("racer", -1) != 0) {
            continue;
        }
        const double y = line["pos"][1].get<double>();
        const double z = line["pos"][2].get<double>();
        if (line.value("event", "") == "finish") {
            finished = true;
        }
        if (line.contains("event")) {
            continue;
        }
        EXPECT_FALSE(z > face + 0.5 && z < wall.range.end - 0.5 &&
                     y < content::CourseMeasures::wallHeight - 0.5)
            << "inside the wall: " << line.dump();
        onTop = onTop || (z > face && z < wall.range.end && y > content::CourseMeasures::wallHeight - 0.5);
        if (z > wall.range.begin - 10 && z < wall.range.end) {
            EXPECT_EQ(line["mode"], "WallClimbing") << line.dump();
        }
    }
    EXPECT_TRUE(onTop) << "over the second wall";
    EXPECT_TRUE(finished);
}

// Level 6 with a wrong mode at every section: computer runners ride off the ramp and land; none
// drops through the track (once, one fell for ever), and every racer reaches the finish.
TEST_F(ReplayRunTest, NoRacerDropsThroughTheCourseAfterTheRamp) {
    const ProgramRun played =
        run("--replay " + replay("level6-wrong-seed1.jsonl") + " --races 1 --trace " + path("trace.jsonl"),
            "data");
    ASSERT_EQ(played.exitCode, 0) << fileText(folder_ / "err.txt");
    EXPECT_NE(played.out.find("race level=6 result=lost"), std::string::npos) << played.out;
    std::set<int> finished;
    int under = 0;
    for (const json& line : jsonLines(folder_ / "trace.jsonl")) {
        if (!line.contains("racer")) {
            continue;
        }
        if (line.value("event", "") == "finish") {
            finished.insert(line["racer"].get<int>());
        }
        if (line["pos"][1].get<double>() < -2.0 && under++ < 3) {
            ADD_FAILURE() << "under the course: " << line.dump();
        }
    }
    EXPECT_EQ(under, 0);
    EXPECT_EQ(finished.size(), 5u);
}

// Three races of level 1 replayed: each race's line reaches the pipe when the race is decided,
// while the results screen still runs, not only when the program ends (it once waited in a
// buffer until the next level or the exit).
TEST_F(ReplayRunTest, EachRaceLineReachesAPipeBeforeTheResultsScreenGoesOn) {
    const std::vector<Arrival> arrivals = runReadingBothStreams(
        {"--headless", "--replay", std::string(MODEDASH_REPLAYS) + "/level1-three-races.jsonl", "--data-dir",
         (folder_ / "data").string()});
    int races = 0;
    int continues = 0;
    for (const Arrival& arrival : arrivals) {
        if (arrival.out && contains(arrival.line, "race level=1 result=won")) {
            ++races;
            EXPECT_EQ(races, continues + 1) << "race " << races << "'s line after its results screen went on";
        }
        if (!arrival.out && contains(arrival.line, "Results screen: continue shown")) {
            ++continues;
        }
    }
    EXPECT_EQ(races, 3);
    EXPECT_EQ(continues, 3);
}

// The same three races load the level four times (the last time for a race that is never
// started) and warn once that no attribution token is set (it once warned at every load).
TEST_F(ReplayRunTest, TheAttributionWarningComesOnceOverSeveralLevelLoads) {
    const std::vector<Arrival> arrivals = runReadingBothStreams(
        {"--headless", "--replay", std::string(MODEDASH_REPLAYS) + "/level1-three-races.jsonl", "--data-dir",
         (folder_ / "data").string()});
    int loads = 0;
    int warnings = 0;
    for (const Arrival& arrival : arrivals) {
        loads += !arrival.out && contains(arrival.line, "Level 1 ready");
        warnings += !arrival.out && contains(arrival.line, "no attribution app token is set");
    }
    EXPECT_EQ(loads, 4);
    EXPECT_EQ(warnings, 1);
}
