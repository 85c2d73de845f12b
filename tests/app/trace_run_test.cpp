// The race trace of the built program on level 3, whose first section is a skateboard ramp: with
// the right mode the player's runner rides the ramp, jumps off its lip and lands, never thrown;
// with a wrong one it is thrown, gets up on its board at its target point and still finishes.

#include "content/course/course_layout.h"
#include "content/level/level_data.h"
#include "tests/app/built_program.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kSkateLevel = 4; // displayed number; its section 0 is the ramp, with no tutorial zone

struct Trace {
    std::vector<json> lines;

    // The player's runner's lines: its samples (no "event") or its events of one name.
    std::vector<json> player(const std::string& event = "") const {
        std::vector<json> found;
        for (const json& line : lines) {
            if (line.value("racer", -1) == 0 && line.value("event", std::string()) == event) {
                found.push_back(line);
            }
        }
        return found;
    }
    bool raceEvent(const std::string& event) const {
        return std::any_of(lines.begin(), lines.end(), [&](const json& l) {
            return !l.contains("racer") && l.value("event", std::string()) == event;
        });
    }
};

Trace readTrace(const fs::path& file) {
    Trace trace;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        json line = json::parse(text, nullptr, false);
        EXPECT_TRUE(line.is_object()) << text;
        if (line.is_object()) {
            trace.lines.push_back(std::move(line));
        }
    }
    return trace;
}

// The layout of the played course, to know where its ramp, its lip and the targets are.
content::SectionLayout skateSection() {
    const auto levels = content::loadLevels(content::assetsDirectory() + "/levels.json");
    EXPECT_TRUE(levels) << levels.error;
    const auto layout = content::layoutCourse(levels.value->at(kSkateLevel - 1));
    EXPECT_TRUE(layout) << layout.error;
    content::SectionLayout section = layout.value->sections.at(0);
    EXPECT_EQ(section.kind, content::SectionKind::SkateboardRamp);
    return section;
}

double x(const json& line) {
    return line["pos"][0].get<double>();
}
double y(const json& line) {
    return line["pos"][1].get<double>();
}
double z(const json& line) {
    return line["pos"][2].get<double>();
}

// Every sample has its keys, and each racer has one every tenth of a second of game time.
void expectSamplesOfEveryRacer(const Trace& trace) {
    std::map<double, int> perTime;
    for (const json& line : trace.lines) {
        if (line.contains("event")) {
            continue;
        }
        for (const char* key : {"t", "level", "racer", "player", "mode", "speed", "pos", "section",
                                "modeError", "ragdoll", "finished"}) {
            ASSERT_TRUE(line.contains(key)) << key << " missing: " << line.dump();
        }
        EXPECT_EQ(line["level"], kSkateLevel);
        EXPECT_EQ(line["player"].get<bool>(), line["racer"] == 0);
        EXPECT_TRUE(line["section"].is_null() || line["section"].is_string());
        EXPECT_EQ(line["pos"].size(), 3u);
        ++perTime[line["t"].get<double>()];
    }
    ASSERT_GT(perTime.size(), 150u);
    double previous = -1;
    for (const auto& [t, count] : perTime) {
        EXPECT_EQ(count, 5) << "at " << t;
        if (previous >= 0) {
            EXPECT_NEAR(t - previous, 0.1, 1.0 / 60 + 1e-3) << "at " << t;
        }
        previous = t;
    }
    EXPECT_TRUE(trace.raceEvent("start"));
    EXPECT_TRUE(trace.raceEvent("result"));
}

class TraceRunTest : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("modedash-trace-" + std::to_string(getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // One autoplayed race of the skateboard level with its trace.
    Trace race(const std::string& autoplay) {
        const ProgramRun run =
            runBuiltProgram("--headless --autoplay=" + autoplay + " --level " + std::to_string(kSkateLevel) +
                                " --races 1 --seed 3 --trace '" + (folder_ / "trace.jsonl").string() +
                                "' --data-dir '" + (folder_ / "data").string() + "'",
                            folder_ / "err.txt");
        EXPECT_EQ(run.exitCode, 0) << fileText(folder_ / "err.txt");
        EXPECT_NE(run.out.find("race level=" + std::to_string(kSkateLevel) + " result="), std::string::npos)
            << run.out;
        return readTrace(folder_ / "trace.jsonl");
    }

    fs::path folder_;
};

} // namespace

TEST_F(TraceRunTest, WithTheRightModeThePlayersRunnerRidesUpTheRampJumpsOffItAndLandsNeverThrown) {
    const content::SectionLayout ramp = skateSection();
    const double lipZ = ramp.range.begin + content::CourseMeasures::skateLipAt;
    const Trace trace = race("right");
    expectSamplesOfEveryRacer(trace);
    EXPECT_TRUE(trace.player("fall").empty());
    const std::vector<json> samples = trace.player();
    double highestOnRamp = -1;
    bool inTheAirPastTheLip = false;
    bool landed = false;
    int inSection = 0;
    for (const json& line : samples) {
        EXPECT_NE(line["ragdoll"], "IsActivated") << line.dump();
        if (line["section"] == "skateboard") {
            ++inSection;
            EXPECT_EQ(line["mode"], "Skateboard") << line.dump();
            if (z(line) < lipZ) {
                highestOnRamp = std::max(highestOnRamp, y(line));
            }
        }
        // Past the lip: first in the air, then back down on the track.
        if (z(line) > lipZ && z(line) < ramp.range.end + 10) {
            if (y(line) > 1.0) {
                inTheAirPastTheLip = true;
            } else if (inTheAirPastTheLip && std::abs(y(line)) < 0.3) {
                landed = true;
            }
        }
    }
    EXPECT_GT(inSection, 5);
    EXPECT_GT(highestOnRamp, content::CourseMeasures::skateLipHeight - 0.5);
    EXPECT_TRUE(inTheAirPastTheLip);
    EXPECT_TRUE(landed);
    ASSERT_EQ(trace.player("finish").size(), 1u);
    EXPECT_TRUE(
        std::any_of(samples.begin(), samples.end(), [](const json& l) { return l["finished"] == true; }));
}

TEST_F(TraceRunTest, WithAWrongModeThePlayersRunnerIsThrownAndGetsUpOnItsBoardAtItsTargetAndFinishes) {
    const content::SectionLayout ramp = skateSection();
    const auto& target = ramp.targets.at(0);
    const Trace trace = race("wrong");

    // The player's events at this ramp (the wrong autopilot is thrown again at the level's second).
    const auto atThisRamp = [&](const char* event) {
        std::vector<json> lines;
        for (const json& line : trace.player(event)) {
            if (z(line) > target.z - 1 && z(line) < ramp.range.end) {
                lines.push_back(line);
            }
        }
        return lines;
    };
    const std::vector<json> falls = atThisRamp("fall");
    ASSERT_EQ(falls.size(), 1u) << "thrown once, and not again after getting up";
    const json& fall = falls.front();
    EXPECT_EQ(fall["section"], "skateboard");
    EXPECT_NE(fall["mode"], "Skateboard");
    EXPECT_EQ(fall["ragdoll"], "IsActivated");

    const std::vector<json> getUps = atThisRamp("getUp");
    ASSERT_EQ(getUps.size(), 1u);
    const json& getUp = getUps.front();
    EXPECT_NEAR(getUp["t"].get<double>() - fall["t"].get<double>(), 2.0, 0.05);
    EXPECT_EQ(getUp["mode"], "Skateboard");
    EXPECT_NEAR(x(getUp), target.x, 0.05);
    EXPECT_NEAR(y(getUp), target.y, 0.05);
    EXPECT_NEAR(z(getUp), target.z, 0.05);

    // Lying still while thrown; skating the ramp after getting up; over the finish in the end.
    bool skatedAfter = false;
    for (const json& line : trace.player()) {
        const double t = line["t"].get<double>();
        if (t > fall["t"].get<double>() + 0.05 && t < getUp["t"].get<double>() - 0.05) {
            EXPECT_EQ(line["ragdoll"], "IsActivated");
            EXPECT_NEAR(z(line), z(fall), 0.05);
        }
        if (t > getUp["t"].get<double>() && line["section"] == "skateboard" && line["mode"] == "Skateboard" &&
            line["speed"].get<double>() >= 25) {
            skatedAfter = true;
        }
    }
    EXPECT_TRUE(skatedAfter);
    ASSERT_EQ(trace.player("finish").size(), 1u);
    const std::vector<json> samples = trace.player();
    EXPECT_TRUE(
        std::any_of(samples.begin(), samples.end(), [](const json& l) { return l["finished"] == true; }));
}
