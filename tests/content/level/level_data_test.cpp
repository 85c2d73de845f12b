#include "content/level/level_data.h"

#include <gtest/gtest.h>

#include <set>

using content::LevelData;
using content::SectionKind;

namespace {

std::set<Mode> modesOf(const LevelData& level) {
    return {level.table.AvailableMode.begin(), level.table.AvailableMode.end()};
}

} // namespace

TEST(ShippedLevels, TenLevelsIntroduceTheModesInOrderWithTutorials) {
    auto loaded = content::loadLevels(content::assetsDirectory() + "/levels.json");
    ASSERT_TRUE(loaded) << loaded.error;
    const auto& levels = *loaded.value;
    ASSERT_EQ(levels.size(), 10u);

    const std::set<Mode> waterAndWall = {Mode::Swimming, Mode::WallClimbing};
    const std::set<Mode> withSkate = {Mode::Skateboard, Mode::Swimming, Mode::WallClimbing};
    const std::set<Mode> withWire = {Mode::Skateboard, Mode::Swimming, Mode::WallClimbing, Mode::Crawling};
    const std::set<Mode> all = {Mode::Skateboard, Mode::Swimming, Mode::WallClimbing, Mode::Crawling,
                                Mode::HurdleJump};
    const std::set<Mode> expected[10] = {waterAndWall, waterAndWall, withSkate, withSkate, withWire,
                                         withWire,     all,          all,       all,       all};
    std::set<SectionKind> seen;
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(modesOf(levels[i]), expected[i]) << "level " << i + 1;
        EXPECT_EQ(levels[i].table.DefaultMode, Mode::Normal);
        const std::set<int> tutorials(levels[i].tutorialBefore.begin(), levels[i].tutorialBefore.end());
        for (size_t s = 0; s < levels[i].sections.size(); ++s) {
            const SectionKind kind = levels[i].sections[s].kind;
            if (seen.insert(kind).second) {
                EXPECT_TRUE(tutorials.count(static_cast<int>(s)))
                    << "level " << i + 1 << " introduces " << content::sectionKindName(kind)
                    << " without a tutorial";
            }
        }
    }
    EXPECT_EQ(seen.size(), 5u) << "every kind of section appears";
}

TEST(ShippedTuning, HasOneSpeedPerModeInModeOrder) {
    auto loaded = content::loadTuning(content::assetsDirectory() + "/tuning.json");
    ASSERT_TRUE(loaded) << loaded.error;
    ASSERT_EQ(loaded.value->size(), 6u);
    EXPECT_EQ(loaded.value->at(0).Name, "Normal");
    EXPECT_EQ(loaded.value->at(5).Name, "HurdleJump");
    for (const auto& mode : *loaded.value) {
        EXPECT_GT(mode.Speed, 0.0f) << mode.Name;
    }
}

TEST(BrokenLevels, ErrorNamesTheFileAndTheField) {
    const std::string good = R"({"Name":"L","AvailableMode":["Swimming"],"DefaultMode":"Normal",
        "RenderColor":"#112233","FogColor":"#445566AA",
        "course":{"sections":[{"kind":"water","length":20,"runBefore":10}],"runToFinish":10}})";
    ASSERT_TRUE(content::parseLevels(R"({"levels":[)" + good + "]}", "levels.json"));

    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"{not json", "levels.json: not valid JSON"},
        {R"({"levels":[]})", "levels.json: levels: must be a non-empty list"},
        {R"({"levels":[{"Name":"L"}]})", "levels.json: levels[0].AvailableMode: is missing"},
        {R"({"levels":[{"Name":"L","AvailableMode":["Flying"]}]})",
         "levels[0].AvailableMode[0]: must be one of"},
        {R"({"levels":[{"Name":"L","AvailableMode":["Normal"]}]})",
         "levels[0].AvailableMode[0]: Normal has no button"},
        {R"({"levels":[{"Name":"L","AvailableMode":["Swimming"],"DefaultMode":"Normal","RenderColor":"blue"}]})",
         "levels[0].RenderColor: must be a colour"},
        {R"({"levels":[{"Name":"L","AvailableMode":["Swimming"],"DefaultMode":"Normal","RenderColor":"#112233",
            "FogColor":"#112233","course":{"sections":[{"kind":"lava","length":5,"runBefore":1}],"runToFinish":1}}]})",
         "levels[0].course.sections[0].kind: \"lava\" is not one of"},
        {R"({"levels":[{"Name":"L","AvailableMode":["Swimming"],"DefaultMode":"Normal","RenderColor":"#112233",
            "FogColor":"#112233","course":{"sections":[{"kind":"wall","length":5,"runBefore":1}],"runToFinish":1}}]})",
         "levels[0].course.sections[0]: a wall section needs its mode in AvailableMode"},
        {R"({"levels":[{"Name":"L","AvailableMode":["Swimming"],"DefaultMode":"Normal","RenderColor":"#112233",
            "FogColor":"#112233","course":{"sections":[{"kind":"water","length":"long","runBefore":1}],"runToFinish":1}}]})",
         "levels[0].course.sections[0].length: must be a number"},
        {R"({"levels":[{"Name":"L","AvailableMode":["Swimming"],"DefaultMode":"Normal","RenderColor":"#112233",
            "FogColor":"#112233","course":{"sections":[{"kind":"water","length":5,"runBefore":1}],"runToFinish":1,
            "tutorialBefore":[3]}}]})",
         "levels[0].course.tutorialBefore: every entry must be the index"},
    };
    for (const Case& c : cases) {
        auto result = content::parseLevels(c.text, "levels.json");
        EXPECT_FALSE(result) << c.text;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << "got: " << result.error;
    }
}

TEST(BrokenTuning, ErrorNamesTheFileAndTheField) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {R"({"ClassValues":[]})", "tuning.json: ClassValues: must list one entry per mode"},
        {R"({"ClassValues":[{"Name":"a","Speed":1},{"Name":"b","Speed":1},{"Name":"c","Speed":1},
            {"Name":"d","Speed":1},{"Name":"e","Speed":-1},{"Name":"f","Speed":1}]})",
         "tuning.json: ClassValues[4].Speed: must be at least"},
        {R"([1,2])", "tuning.json: "},
    };
    for (const Case& c : cases) {
        auto result = content::parseTuning(c.text, "tuning.json");
        EXPECT_FALSE(result) << c.text;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << "got: " << result.error;
    }
    auto missing = content::loadTuning("/nonexistent/tuning.json");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("/nonexistent/tuning.json: cannot be read"), std::string::npos);
}
