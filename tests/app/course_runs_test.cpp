// Whole races of the built program that once went wrong, read from their traces: no racer
// drops through the course, every racer gets through every section on the way to the finish
// (all but the last wall, when the run ends a little after the player is home), and a racer that
// rides a skateboard ramp leaves it at 12.5, the run's end speed, until its next section (and no
// racer in another mode leaves it faster).

#include "content/course/course_layout.h"
#include "content/level/level_data.h"
#include "tests/app/built_program.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

content::CourseLayout courseOf(int displayedLevel) {
    const auto levels = content::loadLevels(content::assetsDirectory() + "/levels.json");
    EXPECT_TRUE(levels) << levels.error;
    const auto layout = content::layoutCourse(levels.value->at(static_cast<size_t>(displayedLevel - 1)));
    EXPECT_TRUE(layout) << layout.error;
    return *layout.value;
}

// The open track after each ramp: from a little past its end (the end volume's own speed is
// the run's end) to a little before the next section (whose start volume sets its own).
std::vector<content::ZRange> pastTheRamps(const content::CourseLayout& course) {
    std::vector<content::ZRange> stretches;
    for (size_t i = 0; i < course.sections.size(); ++i) {
        if (course.sections[i].kind != content::SectionKind::SkateboardRamp) {
            continue;
        }
        const float next =
            i + 1 < course.sections.size() ? course.sections[i + 1].range.begin : course.finishZ;
        stretches.push_back({course.sections[i].range.end + 1.0f, next - 2.0f});
    }
    return stretches;
}

struct RaceCase {
    int level;
    const char* autoplay;
    int seed;
    const char* result;
};

} // namespace

TEST(CourseRuns, NoRacerDropsThroughTheCourseAndEverySkateRunEndsAt12Point5) {
    const RaceCase cases[] = {
        {6, "wrong", 1, "lost"},
        {6, "idle", 3, "lost"},
        {6, "right", 5, "won"},
        {4, "wrong", 1, "lost"}, // two ramps
        // A computer runner's random change to Normal late in its run on the ramp: with a 45-unit
        // ramp it rode out of the ramp's zone before its fall came and on at the jump's 35.
        {3, "right", 4, "won"},
    };
    const fs::path folder = fs::temp_directory_path() / ("modedash-course-runs-" + std::to_string(getpid()));
    for (const RaceCase& c : cases) {
        const std::string name =
            "level " + std::to_string(c.level) + " " + c.autoplay + " seed " + std::to_string(c.seed);
        SCOPED_TRACE(name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        const ProgramRun run = runBuiltProgram(
            "--headless --autoplay=" + std::string(c.autoplay) + " --level " + std::to_string(c.level) +
                " --seed " + std::to_string(c.seed) + " --races 1 --trace '" +
                (folder / "trace.jsonl").string() + "' --data-dir '" + (folder / "data").string() + "'",
            folder / "err.txt");
        ASSERT_EQ(run.exitCode, 0) << fileText(folder / "err.txt");
        EXPECT_NE(run.out.find(std::string("result=") + c.result), std::string::npos) << run.out;

        const content::CourseLayout course = courseOf(c.level);
        const double lastSectionBegin = course.sections.back().range.begin;
        const std::vector<content::ZRange> stretches = pastTheRamps(course);
        std::set<int> finished;
        std::map<int, double> lastZ;
        int lowest = 0;
        int pastRamp = 0;
        std::ifstream in(folder / "trace.jsonl");
        for (std::string text; std::getline(in, text);) {
            const json line = json::parse(text);
            if (!line.contains("racer")) {
                continue;
            }
            if (line.value("event", "") == "finish") {
                finished.insert(line["racer"].get<int>());
            }
            const double y = line["pos"][1].get<double>();
            const double z = line["pos"][2].get<double>();
            lastZ[line["racer"].get<int>()] = z;
            if (y < -2.0 && lowest++ < 3) { // the water basins' floor is at -1
                ADD_FAILURE() << "under the course: " << text;
            }
            if (line.contains("event") || line["ragdoll"] != "IsAnimated" || line["finished"] == true) {
                continue;
            }
            for (const content::ZRange& stretch : stretches) {
                if (z <= stretch.begin || z >= stretch.end) {
                    continue;
                }
                // On its board a racer keeps the run's end speed; one that changed mode on the
                // ramp (a computer runner's random change) is never faster than that either.
                if (line["mode"] == "Skateboard") {
                    ++pastRamp;
                    EXPECT_DOUBLE_EQ(line["speed"].get<double>(), 12.5) << text;
                } else {
                    EXPECT_LE(line["speed"].get<double>(), 12.5) << text;
                }
            }
        }
        EXPECT_EQ(lowest, 0);
        EXPECT_GT(pastRamp, 10) << "racers rode on from a ramp on their boards";
        // Every racer reaches the finish, or is past the course's last section but its last wall
        // (which a racer climbs in sight of the finish) when the run ends, a little after the
        // player's runner is home.
        for (int racer = 0; racer < content::kRacerCount; ++racer) {
            if (finished.count(racer) == 0) {
                EXPECT_GT(lastZ[racer], lastSectionBegin - 3.0)
                    << "racer " << racer << " still far from the finish";
            }
        }
    }
    fs::remove_all(folder);
}
