/*
 * Checks how the level table and the tuning table are read, both from the shipped files and from
 * JSON put together in the tests. The load functions take a path, while the parse functions take
 * the text and the name that errors start with, so most cases need no file. A result tests true
 * when it holds a value and otherwise carries an error, which must name the file and the field at
 * fault. Small helpers nest strings into whole documents, so that a case can spoil one value and
 * leave the rest valid. The rival speeds bring both tables together: a level's own speeds are laid
 * over the tuning's records.
 */
#include "content/level/level_data.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

using content::LevelData;
using content::SectionKind;

namespace {

// Going through a set makes the comparison ignore the order in which a level lists its modes.
std::set<Mode> modesOf(const LevelData& level) {
    return {level.table.AvailableMode.begin(), level.table.AvailableMode.end()};
}

} // namespace

TEST(ShippedLevels, TenLevelsIntroduceTheModesInOrderWithTutorials) {
    auto loaded = content::loadLevels(content::assetsDirectory() + "/levels.json");
    // The value may be read only after a successful load, so a failure ends the test here and
    // prints the reason.
    ASSERT_TRUE(loaded) << loaded.error;
    const auto& levels = *loaded.value;
    ASSERT_EQ(levels.size(), 10u);

    // Each set adds one mode to the one before, and Normal is in none of them because it has no
    // button and may not be listed in AvailableMode.
    const std::set<Mode> waterAndWall = {Mode::Swimming, Mode::WallClimbing};
    const std::set<Mode> withSkate = {Mode::Skateboard, Mode::Swimming, Mode::WallClimbing};
    const std::set<Mode> withWire = {Mode::Skateboard, Mode::Swimming, Mode::WallClimbing, Mode::Crawling};
    const std::set<Mode> all = {Mode::Skateboard, Mode::Swimming, Mode::WallClimbing, Mode::Crawling,
                                Mode::HurdleJump};
    const std::set<Mode> expected[10] = {waterAndWall, waterAndWall, withSkate, withSkate, withWire,
                                         withWire,     all,          all,       all,       all};
    // Kept across all levels, not per level: a kind of section needs a tutorial only where it
    // turns up for the first time in the whole game.
    std::set<SectionKind> seen;
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(modesOf(levels[i]), expected[i]) << "level " << i + 1;
        EXPECT_EQ(levels[i].table.DefaultMode, Mode::Normal);
        // The entries are indexes into this level's own sections, counted from 0.
        const std::set<int> tutorials(levels[i].tutorialBefore.begin(), levels[i].tutorialBefore.end());
        for (size_t s = 0; s < levels[i].sections.size(); ++s) {
            const SectionKind kind = levels[i].sections[s].kind;
            // insert reports true in second only when the kind was not in the set yet, so later
            // sections of the same kind are not checked for a tutorial.
            if (seen.insert(kind).second) {
                EXPECT_TRUE(tutorials.count(static_cast<int>(s)))
                    << "level " << i + 1 << " introduces " << content::sectionKindName(kind)
                    << " without a tutorial";
            }
        }
    }
    // Without this count a kind that never appears would go unnoticed, as the loop checks only the
    // kinds it meets.
    EXPECT_EQ(seen.size(), 5u) << "every kind of section appears";
}

TEST(ShippedTuning, HasOneSpeedPerModeInModeOrder) {
    auto loaded = content::loadTuning(content::assetsDirectory() + "/tuning.json");
    ASSERT_TRUE(loaded) << loaded.error;
    const std::vector<content::ModeTuning>& modes = loaded.value->modes;
    // The size is asserted before at(0) and at(5) are used. The position in the list stands for
    // the mode, so the names at both ends show that the order is right.
    ASSERT_EQ(modes.size(), 6u);
    EXPECT_EQ(modes.at(0).Name, "Normal");
    EXPECT_EQ(modes.at(5).Name, "HurdleJump");
    for (const auto& mode : modes) {
        EXPECT_GT(mode.Speed, 0.0f) << mode.Name;
    }
}

TEST(BrokenLevels, ErrorNamesTheFileAndTheField) {
    const std::string good = R"({"Name":"L","AvailableMode":["Swimming"],"DefaultMode":"Normal",
        "RenderColor":"#112233","FogColor":"#445566AA",
        "course":{"sections":[{"kind":"water","length":20,"runBefore":10}],"runToFinish":10}})";
    // The control case: this level must load, so that the refusals below come from what each case
    // spoils and not from the common shape. It also shows that a colour may have six or eight
    // digits.
    ASSERT_TRUE(content::parseLevels(R"({"levels":[)" + good + "]}", "levels.json"));

    struct Case {
        std::string text;
        std::string expected;
    };
    // Several cases leave out the fields that would come after the spoiled one, so they also
    // depend on the order of the checks: with "Flying" the error must be about that mode although
    // DefaultMode is missing too. The wall section is well formed but clashes with the level's
    // modes, which offer only Swimming. The tutorial index 3 fails because a course with one
    // section allows only index 0, hence "from 0 to 0".
    const Case cases[] = {
        {"{not json", "levels.json: not valid JSON"},
        {R"({"levels":[]})", "levels.json: levels: must be a list of 1 to 100 entries (has 0)"},
        {R"({"levels":[{"Name":"L"}]})", "levels.json: levels[0].AvailableMode: is missing"},
        {R"([1, 2])", "levels.json: (top level): must be an object"},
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
         "levels[0].course.sections[0].length: must be a number from 1 to 200"},
        {R"({"levels":[{"Name":"L","AvailableMode":["Swimming"],"DefaultMode":"Normal","RenderColor":"#112233",
            "FogColor":"#112233","course":{"sections":[{"kind":"water","length":5,"runBefore":1}],"runToFinish":1,
            "tutorialBefore":[3]}}]})",
         "levels[0].course.tutorialBefore[0]: must be a whole number from 0 to 0 (is 3)"},
    };
    for (const Case& c : cases) {
        auto result = content::parseLevels(c.text, "levels.json");
        EXPECT_FALSE(result) << c.text;
        // The expected text is searched for anywhere in the error, so a case may leave out the
        // file name or the end of the message.
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << "got: " << result.error;
    }
}

TEST(BrokenTuning, ErrorNamesTheFileAndTheField) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // The list must have exactly six entries, and each entry's name is tied to its position. The
    // second case has the right count but starts with "a" where "Normal" belongs.
    const Case cases[] = {
        {R"({"ClassValues":[]})", "tuning.json: ClassValues: must be a list of 6 entries (has 0)"},
        {R"({"ClassValues":[{"Name":"a","Speed":1},{"Name":"b","Speed":1},{"Name":"c","Speed":1},
            {"Name":"d","Speed":1},{"Name":"e","Speed":1},{"Name":"f","Speed":1}]})",
         "tuning.json: ClassValues[0].Name: must be \"Normal\""},
        {R"([1,2])", "tuning.json: (top level): must be an object"},
    };
    for (const Case& c : cases) {
        auto result = content::parseTuning(c.text, "tuning.json");
        EXPECT_FALSE(result) << c.text;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << "got: " << result.error;
    }
}

// A data file that is not a plain file is refused naming what it is, and a FIFO does not make the
// reading wait for a writer.
TEST(DataFiles, ThatAreNoPlainFilesAreRefusedSayingWhatTheyAre) {
    testsupport::TempFolder folder;
    std::filesystem::create_directory(folder / "levels.json");
    // The result is asserted because without the FIFO the load below would fail as a missing file,
    // with a different message.
    ASSERT_EQ(mkfifo((folder / "tuning.json").c_str(), 0600), 0);
    const auto levelsDirectory = content::loadLevels((folder / "levels.json").string());
    // Opening a FIFO for reading normally blocks until something opens it for writing. If the
    // loader did that, this test would hang here and not fail.
    const auto tuningFifo = content::loadTuning((folder / "tuning.json").string());
    const auto tuningMissing = content::loadTuning((folder / "missing.json").string());
    const std::pair<std::string, std::string> cases[] = {
        {levelsDirectory.error, (folder / "levels.json").string() + ": is a directory"},
        {tuningFifo.error, (folder / "tuning.json").string() + ": is not a regular file"},
        {tuningMissing.error,
         (folder / "missing.json").string() + ": cannot be opened: No such file or directory"},
    };
    EXPECT_FALSE(levelsDirectory);
    EXPECT_FALSE(tuningFifo);
    EXPECT_FALSE(tuningMissing);
    // The whole message is compared this time, including the full path, so nothing may be added
    // before or after it.
    for (const auto& [error, expected] : cases) {
        EXPECT_EQ(error, expected);
    }
}

namespace {

// One level whose course has `sections` (a JSON list) and `runToFinish`.
std::string levelWith(const std::string& sections, const std::string& runToFinish = "10",
                      const std::string& extra = "") {
    // The numbers come in as text, so a test can pass on values that no C++ number could hold. The
    // extra text lands inside the course object just before its closing brace and must bring its
    // own leading comma, as in ,"tutorialBefore":[0]. Swimming and HurdleJump are both offered, so
    // water and hurdle sections are accepted.
    return R"({"Name":"L","AvailableMode":["Swimming","HurdleJump"],"DefaultMode":"Normal",
        "RenderColor":"#112233","FogColor":"#445566","course":{"sections":)" +
           sections + R"(,"runToFinish":)" + runToFinish + extra + "}}";
}

// Repeats one level to reach a wanted list length. The comma goes before every copy but the first,
// because JSON allows none at the end.
std::string tableOf(const std::string& level, int copies = 1) {
    std::string text = R"({"levels":[)";
    for (int i = 0; i < copies; ++i) {
        text += (i == 0 ? "" : ",") + level;
    }
    return text + "]}";
}

// The result already has its square brackets and goes straight into levelWith, whereas a single
// section has to be bracketed by the caller.
std::string sectionsOf(const std::string& section, int copies) {
    std::string text = "[";
    for (int i = 0; i < copies; ++i) {
        text += (i == 0 ? "" : ",") + section;
    }
    return text + "]";
}

// Only the speed of Normal varies, and it is pasted in as it is, so a quoted word or true can be
// tried too. The other five speeds are fixed, and the rival speeds test expects exactly these
// numbers.
std::string tuningWith(const std::string& normalSpeed) {
    return R"({"ClassValues":[{"Name":"Normal","Speed":)" + normalSpeed +
           R"(},{"Name":"Skateboard","Speed":16},{"Name":"Swimming","Speed":10},
        {"Name":"WallClimbing","Speed":5},{"Name":"Crawling","Speed":7},{"Name":"HurdleJump","Speed":11}]})";
}

} // namespace

// Numbers that would overflow, fill memory while the course is built, or make a race without
// end: each is refused with the file and the field named. The ends of every range still load.
TEST(BrokenLevels, NumbersOutsideTheirRangeAreRefused) {
    // A number of about 1e78 fits a double but not a float, whose largest value is about 3.4e38.
    // The range must therefore be checked before the value is narrowed, and the error still shows
    // it as 1e+78.
    const std::string huge(78, '9');
    auto water = [](const std::string& length, const std::string& runBefore = "10") {
        return R"({"kind":"water","length":)" + length + R"(,"runBefore":)" + runBefore + "}";
    };
    struct Case {
        std::string text;
        std::string expected;
    };
    // Some values would look valid if they were converted first. 4294967296 is 2 to the power of
    // 32 and becomes 0 when cut to 32 bits, and 0.5 becomes 0 when its fraction is dropped; 0 is
    // an allowed index here, so both must be refused as they were written. 1e400 is too large even
    // for a double and already fails as JSON, before any field is looked at. The lists of 17
    // sections and 101 levels are one entry over their limits.
    const Case cases[] = {
        {tableOf(levelWith(R"([{"kind":"hurdle","length":3e10,"runBefore":10}])")),
         "levels.json: levels[0].course.sections[0].length: must be a number from 1 to 200 (is 3e+10)"},
        {tableOf(levelWith("[" + water("1e7") + "]")), "levels[0].course.sections[0].length: must be"},
        {tableOf(levelWith("[" + water("1e308") + "]")), "levels[0].course.sections[0].length: must be"},
        {tableOf(levelWith("[" + water(huge) + "]")),
         "sections[0].length: must be a number from 1 to 200 (is 1e+78)"},
        {tableOf(levelWith("[" + water("0") + "]")), "sections[0].length: must be"},
        {tableOf(levelWith("[" + water("20", "1e308") + "]")),
         "sections[0].runBefore: must be a number from 0 to 200"},
        {tableOf(levelWith("[" + water("20", "-1") + "]")), "sections[0].runBefore: must be"},
        {tableOf(levelWith("[" + water("20") + "]", "1e39")), "levels[0].course.runToFinish: must be"},
        {tableOf(levelWith("[" + water("20") + "]", "10", R"(,"tutorialBefore":[4294967296])")),
         "levels[0].course.tutorialBefore[0]: must be a whole number from 0 to 0 (is 4294967296)"},
        {tableOf(levelWith("[" + water("20") + "]", "10", R"(,"tutorialBefore":[-1])")),
         "tutorialBefore[0]: must be"},
        {tableOf(levelWith("[" + water("20") + "]", "10", R"(,"tutorialBefore":[0.5])")),
         "tutorialBefore[0]: must be a whole number from 0 to 0 (is 0.5)"},
        {tableOf(levelWith("[" + water("20") + "]", "10", R"(,"tutorialBefore":[0,0])")),
         "tutorialBefore: must be a list of 0 to 1 entry (has 2)"},
        {tableOf(levelWith(sectionsOf(water("20"), 17))),
         "levels[0].course.sections: must be a list of 1 to 16"},
        {tableOf(levelWith("[" + water("20") + "]"), 101),
         "levels: must be a list of 1 to 100 entries (has 101)"},
        {R"({"levels":[{"Name":"L","AvailableMode":["Swimming","Swimming"]}]})",
         "levels[0].AvailableMode[1]: Swimming is offered twice"},
        {tableOf(levelWith("[" + water("1e400") + "]")), "levels.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        auto result = content::parseLevels(c.text, "levels.json");
        EXPECT_FALSE(result) << c.expected;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << "got: " << result.error;
    }

    // Everything at its upper limit at once: 100 levels of 16 sections, with tutorials before the
    // first and the last one. Each course adds up to 16 * (200 + 200) + 200 = 6600, which must
    // still be accepted.
    const std::string widest =
        tableOf(levelWith(sectionsOf(R"({"kind":"hurdle","length":200,"runBefore":200})", 16), "200",
                          R"(,"tutorialBefore":[0,15])"),
                100);
    const auto loaded = content::parseLevels(widest, "levels.json");
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.value->size(), 100u);
    // The last level is the one examined, because entries lost at the end of a list would show
    // there.
    EXPECT_EQ(loaded.value->back().sections.size(), 16u);
    EXPECT_EQ(loaded.value->back().tutorialBefore, (std::vector<int>{0, 15}));
}

TEST(TuningPhysics, StepAndSolverPassesAreReadWithinTheirRanges) {
    // The shipped file gives its own values with their reasons beside them.
    auto shipped = content::loadTuning(content::assetsDirectory() + "/tuning.json");
    ASSERT_TRUE(shipped) << shipped.error;
    EXPECT_FLOAT_EQ(shipped.value->physics.fixedStep, 0.02f);
    EXPECT_EQ(shipped.value->physics.solverIterations, 20);

    const std::string modes = tuningWith("9");
    const auto withPhysics = [&](const std::string& physics) {
        // Cuts off the closing brace of the finished tuning text, appends the Physics entry and
        // closes the object again.
        return modes.substr(0, modes.size() - 1) + R"(,"Physics":)" + physics + "}";
    };
    auto absent = content::parseTuning(modes, "tuning.json");
    ASSERT_TRUE(absent) << absent.error;
    // Physics may be left out altogether, and then the struct's own defaults apply. They are read
    // from a fresh PhysicsTuning, so changing a default does not break this check.
    EXPECT_FLOAT_EQ(absent.value->physics.fixedStep, content::PhysicsTuning{}.fixedStep);
    EXPECT_EQ(absent.value->physics.solverIterations, content::PhysicsTuning{}.solverIterations);

    auto given =
        content::parseTuning(withPhysics(R"({"FixedStep":0.01,"SolverIterations":8})"), "tuning.json");
    ASSERT_TRUE(given) << given.error;
    // Both numbers differ from the shipped 0.02 and 20, which shows that they come from this text.
    EXPECT_FLOAT_EQ(given.value->physics.fixedStep, 0.01f);
    EXPECT_EQ(given.value->physics.solverIterations, 8);

    struct Case {
        const char* physics;
        const char* expected;
    };
    // The block is optional only as a whole: once it is there, a missing SolverIterations is an
    // error and is not filled from the defaults. The 2.5 must be refused, not cut down to 2.
    const Case refused[] = {
        {R"({"FixedStep":0,"SolverIterations":20})", "tuning.json: Physics.FixedStep: must be a number from"},
        {R"({"FixedStep":0.1,"SolverIterations":20})",
         "tuning.json: Physics.FixedStep: must be a number from"},
        {R"({"FixedStep":0.02,"SolverIterations":0})",
         "tuning.json: Physics.SolverIterations: must be a whole number from 1 to 100"},
        {R"({"FixedStep":0.02,"SolverIterations":2.5})", "tuning.json: Physics.SolverIterations:"},
        {R"({"FixedStep":0.02})", "tuning.json: Physics.SolverIterations: is missing"},
        {R"("fast")", "tuning.json: Physics: must be an object"},
    };
    for (const Case& c : refused) {
        auto result = content::parseTuning(withPhysics(c.physics), "tuning.json");
        EXPECT_FALSE(result) << c.physics;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << "got: " << result.error;
    }
}

TEST(BrokenTuning, SpeedsOutsideTheirRangeAreRefused) {
    // 0.5 and 51 lie close outside the range of 1 to 50. The quoted word and true have the wrong
    // type but must give the same message, since it asks for a number and a range in one sentence.
    const std::string refused[] = {"0", "-1", "0.5", "51", "1e308", std::string(78, '9'), "\"fast\"", "true"};
    for (const std::string& speed : refused) {
        auto result = content::parseTuning(tuningWith(speed), "tuning.json");
        EXPECT_FALSE(result) << speed;
        EXPECT_NE(result.error.find("tuning.json: ClassValues[0].Speed: must be a number from 1 to 50"),
                  std::string::npos)
            << "got: " << result.error;
    }
    for (const char* speed : {"1", "50", "9.5"}) {
        auto result = content::parseTuning(tuningWith(speed), "tuning.json");
        ASSERT_TRUE(result) << result.error;
        // Both ends of the range belong to it. Exact comparison works because 1, 50 and 9.5 have
        // exact binary forms.
        EXPECT_EQ(result.value->modes.front().Speed, std::stof(speed));
    }
}

// A level's own speeds for its computer runners replace the tuning's records of those runners
// and modes only; a bad entry is refused with its field named.
TEST(RivalSpeeds, ReplaceTheNamedRecordsOfTheirRunnersOnly) {
    // The rivals list belongs to the level itself, next to its course and not inside it.
    auto tableWithRivals = [](const std::string& rivals) {
        return R"({"levels":[{"Name":"L","AvailableMode":["Swimming"],"DefaultMode":"Normal",
            "RenderColor":"#112233","FogColor":"#445566",
            "course":{"sections":[{"kind":"water","length":20,"runBefore":10}],"runToFinish":10},
            "rivals":)" +
               rivals + "}]}";
    };
    const auto levels =
        content::parseLevels(tableWithRivals(R"([{}, {"Normal":10.5,"Swimming":12}])"), "levels.json");
    ASSERT_TRUE(levels) << levels.error;
    const auto tuning = content::parseTuning(tuningWith("9"), "tuning.json");
    ASSERT_TRUE(tuning) << tuning.error;
    struct Case {
        int id;
        std::vector<float> speeds; // Normal to HurdleJump
    };
    // The player's runner has id 0 and no entry, so entry i of the list belongs to racer i + 1.
    // Racer 2 reads the second entry: Normal goes from 9 to 10.5 and Swimming from 10 to 12, while
    // the other four modes keep the tuning's speeds. An empty entry and an id past the end of the
    // list both leave the tuning as it is.
    const Case cases[] = {
        {0, {9, 16, 10, 5, 7, 11}},    // the player's runner
        {1, {9, 16, 10, 5, 7, 11}},    // named, with no speeds of its own
        {2, {10.5, 16, 12, 5, 7, 11}}, // two of its own
        {3, {9, 16, 10, 5, 7, 11}},    // past the list's end
    };
    for (const Case& c : cases) {
        const auto records = content::racerTuning(tuning.value->modes, levels.value->front(), c.id);
        std::vector<float> speeds;
        speeds.reserve(records.size());
        for (const content::ModeTuning& record : records) {
            speeds.push_back(record.Speed);
        }
        EXPECT_EQ(speeds, c.speeds) << "racer " << c.id;
        // Only speeds are replaced; the records must keep their names and their order, as they are
        // found by position.
        EXPECT_EQ(records.at(2).Name, "Swimming");
    }

    struct Refused {
        std::string rivals;
        std::string expected;
    };
    // A rival's speeds obey the same range of 1 to 50 as the tuning's. Empty entries are allowed,
    // so the last case fails only because five of them exceed the limit of four.
    const Refused refused[] = {
        {R"([{"Flying":3}])", "levels.json: levels[0].rivals[0]: \"Flying\" is not one of Normal"},
        {R"([{"Normal":0}])", "levels[0].rivals[0].Normal: must be a number from 1 to 50"},
        {R"([{"Normal":"fast"}])", "levels[0].rivals[0].Normal: must be a number"},
        {R"([3])", "levels[0].rivals[0]: must be an object"},
        {R"([{},{},{},{},{}])", "levels[0].rivals: must be a list of 0 to 4 entries (has 5)"},
    };
    for (const Refused& r : refused) {
        const auto result = content::parseLevels(tableWithRivals(r.rivals), "levels.json");
        EXPECT_FALSE(result) << r.rivals;
        EXPECT_NE(result.error.find(r.expected), std::string::npos) << "got: " << result.error;
    }
}
