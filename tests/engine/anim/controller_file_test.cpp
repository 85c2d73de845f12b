/*
 * Checks how controller text is parsed and how controller files are loaded and played. Most cases
 * take one valid JSON text, replace a single fragment through withChange, and look for an expected
 * piece in the parser's error, which pins the field path and the range without fixing the whole
 * message. The remaining cases load files from MODEDASH_ANIMATION_DIR, and some of them run an
 * engine to see that the loaded data plays.
 */
#include "engine/anim/animation_controller.h"
#include "engine/anim/controller_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

// A valid file that each case breaks in one place.
std::string withChange(const std::string& from, const std::string& to) {
    // The cases quote pieces of this text letter for letter, spacing included, so reformatting it
    // breaks their searches. The order counts too: the expected paths use zero-based indexes, such
    // as states[1] for "T" and parameters[1] for "Jump".
    std::string text = R"({
      "parameters": [{"name": "Run", "type": "float"}, {"name": "Jump", "type": "trigger"},
                     {"name": "Ok", "type": "bool"}],
      "clips": [{"name": "A", "length": 1, "loop": true,
                 "channels": [{"target": "Hips", "rotation": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}],
                 "events": [{"time": 0.5, "operation": "Step"}]}],
      "states": [{"name": "S", "clip": "A"}, {"name": "T", "blend": "Run", "motions": [{"clip": "A", "threshold": 0}]}],
      "entry": "S",
      "transitions": [{"from": "S", "to": "T", "conditions": [{"parameter": "Run", "above": 0.5}]}]
    })";
    // An empty `from` asks for the text unchanged. Without this test, find would match at position
    // 0 and insert `to` in front of the text.
    if (!from.empty()) {
        // Only the first match is replaced, so a fragment that occurs more than once changes its
        // earliest place: "{" hits the outermost brace.
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        // EXPECT_NE reports a fragment that no longer occurs but lets the function go on, and
        // replace would throw if given npos as its position.
        if (at != std::string::npos) {
            text.replace(at, from.size(), to);
        }
    }
    return text;
}

} // namespace

TEST(ControllerFile, ValidFileReadsIntoData) {
    ControllerLoad loaded = parseControllerText(withChange("", ""), "ok.json");
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.data->parameters.size(), 3u);
    // The name "Run" has been resolved to its index in the parameter list, which is 0.
    EXPECT_EQ(loaded.data->states[1].blendParameter, 0);
    EXPECT_EQ(loaded.data->clips[0].events[0].operation, "Step");
    // The kind comes from the key used in the condition, here "above".
    EXPECT_EQ(loaded.data->transitions[0].conditions[0].kind, ConditionKind::Above);
}

TEST(ControllerFile, BadFilesNameTheFileAndTheField) {
    struct Case {
        std::string from, to, expected;
    };
    // In a path, rotation[1] is the second key, rotation[1][0] its time and rotation[1][1] its
    // value. The key time 2 is refused with 1 as the upper limit because the clip is 1 s long. The
    // condition cases depend on the parameter's type: a bool needs "is", while a trigger accepts
    // no test at all.
    const Case cases[] = {
        {"{", "[", "bad.json: not valid JSON"},
        {R"("entry": "S",)", "", "bad.json: entry: is missing"},
        {R"("entry": "S")", R"("entry": "Nowhere")", "bad.json: entry: no state \"Nowhere\""},
        {R"("length": 1)", R"("length": -1)", "bad.json: clips[0].length: must be a number from 0.05 to 60"},
        {R"([1, [0, 90, 0]])", R"([0.5, [0, 90]])",
         "bad.json: clips[0].channels[0].rotation[1][1]: must be a list of three numbers"},
        {R"([1, [0, 90, 0]])", R"([2, [0, 90, 0]])",
         "clips[0].channels[0].rotation[1][0]: must be a number from 0 to 1 (is 2)"},
        {R"({"time": 0.5,)", R"({"time": "late",)", "clips[0].events[0].time: must be a number"},
        {R"("type": "trigger")", R"("type": "int")",
         "parameters[1].type: must be \"bool\", \"float\" or \"trigger\""},
        {R"("blend": "Run")", R"("blend": "Ok")", "states[1].blend: no float parameter \"Ok\""},
        {R"({"name": "S", "clip": "A"})", R"({"name": "S", "clip": "B"})", "states[0].clip: no clip \"B\""},
        {R"("parameter": "Run", "above": 0.5)", R"("parameter": "Ok")",
         "transitions[0].conditions[0].is: is missing"},
        {R"("parameter": "Run", "above": 0.5)", R"("parameter": "Fly", "is": true)",
         "conditions[0].parameter: no parameter \"Fly\""},
        {R"("parameter": "Run", "above": 0.5)", R"("parameter": "Jump", "is": true)",
         "a trigger condition takes no test"},
        {R"("to": "T")", R"("to": 3)", "transitions[0].to: must be a text"},
        {R"("loop": true)", R"("loop": 1)", "clips[0].loop: must be true or false"},
    };
    for (const Case& c : cases) {
        ControllerLoad loaded = parseControllerText(withChange(c.from, c.to), "bad.json");
        // The expected text is printed on failure because it tells which row of the table failed.
        EXPECT_FALSE(loaded) << c.expected;
        EXPECT_NE(loaded.error.find(c.expected), std::string::npos) << "got: " << loaded.error;
        // Searching backwards from position 0 can match only at the very start, so this demands
        // that the message begins with the file name.
        EXPECT_EQ(loaded.error.rfind("bad.json: ", 0), 0u) << loaded.error;
    }
}

// Numbers that would overflow a float, stop playback, or make a frame loop without end: each is
// refused with the field named, and a number at the very end of its range still loads.
TEST(ControllerFile, NumbersOutsideTheirRangeAreRefused) {
    // 78 nines fit in a double but not in a float; printed with few digits they round up to 1e+78,
    // the text expected below.
    const std::string huge(78, '9');
    struct Case {
        std::string from, to, expected;
    };
    // The largest float is about 3.4e38, so 1e39 is still finite as a double and would become out
    // of range only when narrowed. The range therefore has to be checked on the wider number.
    // Zero, negative and tiny values are covered as well, and the last row empties the key list,
    // which needs at least one entry.
    const Case cases[] = {
        {R"("name": "S", "clip": "A")", R"("name": "S", "clip": "A", "speed": 1e39)",
         "states[0].speed: must be a number from 0.05 to 20 (is 1e+39)"},
        {R"("name": "S", "clip": "A")", R"("name": "S", "clip": "A", "speed": 0)",
         "states[0].speed: must be"},
        {R"("name": "S", "clip": "A")", R"("name": "S", "clip": "A", "speed": )" + huge,
         "states[0].speed: must be a number from 0.05 to 20 (is 1e+78)"},
        {R"("length": 1)", R"("length": 1e-30)", "clips[0].length: must be a number from 0.05 to 60"},
        {R"("length": 1)", R"("length": 1e308)", "clips[0].length: must be"},
        {R"("above": 0.5)", R"("above": 1e39)", "transitions[0].conditions[0].above: must be"},
        {R"("threshold": 0)", R"("threshold": -1e39)", "states[1].motions[0].threshold: must be"},
        {R"({"name": "Run", "type": "float"})", R"({"name": "Run", "type": "float", "default": 1e39})",
         "parameters[0].default: must be"},
        {R"("operation": "Step")", R"("operation": "Step", "argument": 1e39)", "events[0].argument: must be"},
        {R"([0, [0, 0, 0]])", R"([0, [0, 1e39, 0]])",
         "rotation[0][1][1]: must be a number from -36000 to 36000"},
        {R"("to": "T")", R"("to": "T", "fade": 1e39)", "transitions[0].fade: must be a number from 0 to 10"},
        {R"("to": "T")", R"("to": "T", "exitTime": -1)", "transitions[0].exitTime: must be"},
        {R"([[0, [0, 0, 0]], [1, [0, 90, 0]]])", "[]",
         "rotation: must be a list of 1 to 4096 entries (has 0)"},
    };
    for (const Case& c : cases) {
        ControllerLoad loaded = parseControllerText(withChange(c.from, c.to), "bad.json");
        EXPECT_FALSE(loaded) << c.expected;
        EXPECT_NE(loaded.error.find("bad.json: "), std::string::npos) << loaded.error;
        EXPECT_NE(loaded.error.find(c.expected), std::string::npos) << "got: " << loaded.error;
    }

    // The expected text stays empty because these rows must load. A length of 60 leaves the keys
    // at 0 and 1 and the event at 0.5 inside the clip, so only the length is put to the test.
    const Case atTheEnds[] = {
        {R"("name": "S", "clip": "A")", R"("name": "S", "clip": "A", "speed": 20)", ""},
        {R"("name": "S", "clip": "A")", R"("name": "S", "clip": "A", "speed": 0.05)", ""},
        {R"("length": 1)", R"("length": 60)", ""},
        {R"("to": "T")", R"("to": "T", "fade": 10, "exitTime": 100)", ""},
    };
    for (const Case& c : atTheEnds) {
        ControllerLoad loaded = parseControllerText(withChange(c.from, c.to), "edge.json");
        EXPECT_TRUE(loaded) << loaded.error;
    }
}

TEST(ControllerFile, SamplingAtATimeThatIsNotANumberHoldsTheFirstKey) {
    ControllerLoad loaded = parseControllerText(withChange("", ""), "ok.json");
    ASSERT_TRUE(loaded) << loaded.error;
    const AnimationClip& clip = loaded.data->clips[0];
    // The two keys differ, 0 and 90 degrees of yaw, so returning the last key or a mix of both
    // would not compare equal to this.
    const Quat first = clip.channels[0].rotations.front().value;
    // Every comparison with NaN is false, so a search over key times or a clamp can end up
    // anywhere unless it allows for that.
    EXPECT_EQ(clip.sampleRotation(clip.channels[0], std::nanf("")), first);
    // A time before the first key, which lies at 0, holds that key rather than extrapolating
    // backwards.
    EXPECT_EQ(clip.sampleRotation(clip.channels[0], -1.0f), first);
}

TEST(ControllerFile, MissingFileAndABadLoadKeepTheControllerAsItWas) {
    Engine engine;
    auto& object = engine.createObject("Model");
    auto& controller = object.addComponent<AnimationController>();
    const std::string good = std::string(MODEDASH_ANIMATION_DIR) + "/sample_pulse.json";
    ASSERT_TRUE(controller.loadController(good));
    // The address is kept to check identity: a replacement with equal contents would still be
    // noticed.
    const ControllerData* before = controller.controller();

    // Capturing starts after the good load, so the messages searched below come from the failing
    // ones.
    LogCapture capture;
    EXPECT_FALSE(controller.loadController("/nonexistent/runner.json"));
    EXPECT_TRUE(capture.contains(LogLevel::Error, "/nonexistent/runner.json: cannot be opened"));
    EXPECT_EQ(controller.controller(), before);
    // A folder where the file should be is named as one.
    EXPECT_FALSE(controller.loadController(MODEDASH_ANIMATION_DIR));
    EXPECT_TRUE(capture.contains(LogLevel::Error, std::string(MODEDASH_ANIMATION_DIR) + ": is a directory"));
    EXPECT_EQ(controller.controller(), before);
    engine.runFrames(10, 0.1f); // still plays

    // A second controller loading the same file shares its data.
    auto& second = engine.createObject("Other").addComponent<AnimationController>();
    ASSERT_TRUE(second.loadController(good));
    // The first controller still holds its data, so a separately parsed copy could not have the
    // same address; equality proves sharing.
    EXPECT_EQ(second.controller(), before);
}

TEST(ControllerFile, EveryShippedControllerFileLoads) {
    int files = 0;
    // The iterator does not descend into subfolders, so only files directly in this folder are
    // tried.
    for (const auto& entry : std::filesystem::directory_iterator(MODEDASH_ANIMATION_DIR)) {
        if (entry.path().extension() == ".json") {
            ControllerLoad loaded = loadControllerFile(entry.path());
            EXPECT_TRUE(loaded) << loaded.error;
            ++files;
        }
    }
    // Without a minimum, an empty or wrong folder would pass with nothing checked. Adding files is
    // fine, but dropping below eight means changing this number.
    EXPECT_GE(files, 8);
}

TEST(ControllerFile, ModeButtonShowsItsRingWhenSelectedAndPulsesWhenSuggested) {
    Engine engine;
    auto& button = engine.createObject("Button");
    // The controller reaches these children by name, so the names have to agree with the targets
    // in mode_button.json.
    auto& ring = engine.createObject("SelectedRing", &button);
    auto& glow = engine.createObject("SuggestedGlow", &button);
    auto& controller = button.addComponent<AnimationController>();
    ASSERT_TRUE(controller.loadController(std::string(MODEDASH_ANIMATION_DIR) + "/mode_button.json"));
    // Thirty frames are half a second, time for a transition and its pose to settle before the
    // scales are read.
    engine.runFrames(30, 1.0f / 60);
    // Hiding scales x and y to 0 and leaves z at 1, so the vector is not all zero.
    EXPECT_EQ(ring.transform().localScale(), Vec3(0, 0, 1));
    EXPECT_EQ(glow.transform().localScale(), Vec3(0, 0, 1));

    controller.setBool("IsSelected", true);
    engine.runFrames(30, 1.0f / 60);
    EXPECT_EQ(ring.transform().localScale(), Vec3(1, 1, 1));

    // IsSelected is still true here, so this also checks that the suggestion wins when both are
    // set.
    controller.setBool("IsSuggested", true);
    engine.runFrames(30, 1.0f / 60);
    EXPECT_EQ(controller.currentStateName(), "Suggested");
    EXPECT_EQ(ring.transform().localScale(), Vec3(0, 0, 1));
    // The glow pulses, so its scale depends on the moment it is read; a lower bound is checked
    // instead of an exact value.
    EXPECT_GT(glow.transform().localScale().x, 0.8f);

    controller.setBool("IsSuggested", false); // still selected: back to the ring
    engine.runFrames(30, 1.0f / 60);
    EXPECT_EQ(controller.currentStateName(), "Selected");
}
