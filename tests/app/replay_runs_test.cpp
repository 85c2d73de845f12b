// --record and --replay through the built program: a recorded headless race replays to the same
// trace, byte for byte; a bad record stops the start with one line and code 2; and the replays
// in tests/app/replays play races that once went wrong, checked from their traces.

#include "content/course/course_layout.h"
#include "content/level/level_data.h"
#include "tests/app/built_program.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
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
