/*
 * Passes command lines to modedash::parseOptions and checks its two outcomes: filled options, or
 * no options with a message and an exit code. Each test goes through the local parse helper, which
 * puts the program name in front, so the tests spell out the arguments alone. Accepted lines pin
 * defaults and values, refused ones pin code 2 and a one-line message, and --help also yields no
 * options but code 0. The tests share no state, so they can run in any order.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using modedash::Autoplay;
using modedash::ParsedOptions;

ParsedOptions parse(std::vector<std::string> args) {
    // This insertion has to come before the pointers are collected, because it may move the
    // strings and leave earlier c_str() results dangling.
    args.insert(args.begin(), "modedash");
    std::vector<const char*> argv;
    argv.reserve(args.size());
    // The loop variable must be a reference: with a copy, the stored pointer would refer to a
    // string that dies at the end of its turn.
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    // This argv has no closing null pointer, unlike the one main receives, so the parser has to go
    // by the count. The pointers die with args on return, so the result must own the text it
    // keeps.
    return modedash::parseOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(OptionsTest, DefaultsOpenThePortraitWindow) {
    const ParsedOptions parsed = parse({});
    // An ASSERT, since the lines below dereference the options and must not run without them.
    ASSERT_TRUE(parsed.options);
    EXPECT_FALSE(parsed.options->headless);
    EXPECT_EQ(parsed.options->width, 540);
    EXPECT_EQ(parsed.options->height, 960);
    EXPECT_EQ(parsed.options->autoplay, Autoplay::Off);
    // These five have no default: the joined expression is false only when none of them counts as
    // set.
    EXPECT_FALSE(parsed.options->frames || parsed.options->seconds || parsed.options->races ||
                 parsed.options->seed || parsed.options->level);
    EXPECT_FALSE(parsed.options->testScene);
}

TEST(OptionsTest, ReadsEveryOption) {
    // Options that exclude each other cannot share a line, so this test parses three: --screenshot
    // is refused beside --headless, and --replay beside --level or --seed.
    const ParsedOptions parsed = parse({"--headless", "--races", "3", "--seconds", "12.5", "--frames", "900",
                                        "--seed", "4294967295", "--data-dir", "/tmp/x y", "--level", "3",
                                        "--width", "720", "--height", "1280", "--fullscreen"});
    ASSERT_TRUE(parsed.options) << parsed.message;
    const modedash::Options& o = *parsed.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.races, 3);
    EXPECT_DOUBLE_EQ(*o.seconds, 12.5);
    EXPECT_EQ(o.frames, 900);
    // 4294967295 is the largest 32-bit unsigned value, so a parse through a signed int would show
    // here.
    EXPECT_EQ(o.seed, 4294967295u);
    // The space stays inside one argument, because no shell splits this list.
    EXPECT_EQ(o.dataDir, "/tmp/x y");
    EXPECT_EQ(o.level, 3);
    EXPECT_FALSE(o.testScene);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_TRUE(o.fullscreen);

    const ParsedOptions shot =
        parse({"--screenshot", "a.png", "--screenshot-at", "2.5", "--test-scene", "--trace", "t.jsonl"});
    ASSERT_TRUE(shot.options) << shot.message;
    EXPECT_EQ(shot.options->screenshot, "a.png");
    EXPECT_EQ(shot.options->trace, "t.jsonl");
    EXPECT_DOUBLE_EQ(shot.options->screenshotAt, 2.5);
    EXPECT_TRUE(shot.options->testScene);

    const ParsedOptions recorded = parse({"--record", "r.jsonl", "--replay", "old.jsonl"});
    ASSERT_TRUE(recorded.options) << recorded.message;
    EXPECT_EQ(recorded.options->record, "r.jsonl");
    EXPECT_EQ(recorded.options->replay, "old.jsonl");
}

// The style is joined to the option by an equals sign. In the last case a bare --autoplay is
// followed by another option, which must not be taken for its style.
TEST(OptionsTest, AutoplayTakesAnOptionalStyle) {
    struct Case {
        std::vector<std::string> args;
        Autoplay expected;
    };
    const Case cases[] = {
        {{"--autoplay"}, Autoplay::Right},       {{"--autoplay=right"}, Autoplay::Right},
        {{"--autoplay=idle"}, Autoplay::Idle},   {{"--autoplay=wrong"}, Autoplay::Wrong},
        {{"--autoplay=human"}, Autoplay::Human}, {{"--autoplay", "--headless"}, Autoplay::Right},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = parse(c.args);
        ASSERT_TRUE(parsed.options) << c.args[0] << ": " << parsed.message;
        EXPECT_EQ(parsed.options->autoplay, c.expected) << c.args[0];
    }
}

TEST(OptionsTest, BadInputStopsWithOneLineAndCodeTwo) {
    // Some entries hold good values in a bad combination: --screenshot-at 3 is refused for lack of
    // --screenshot, and --races 2 does not count as an end for a headless run without an
    // autopilot.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--frames", "abc"},
        {"--frames", "0"},
        {"--frames"},
        {"--races", "-2"},
        {"--seconds", "0"},
        {"--seconds", "nan"},
        {"--seconds", "inf"},
        {"--seed", "-5"},
        {"--seed", "99999999999"},
        {"--level", "-1"},
        {"--level", "0"},
        {"--width", "10"},
        {"--height", "100000"},
        {"--autoplay=fast"},
        {"--screenshot-at", "3"},
        {"--screenshot", "a.png", "--screenshot-at", "-1"},
        {"--screenshot", "a.png", "--headless"},
        {"--screenshot", ""},
        {"--trace", ""},
        {"--trace"},
        {"--record", ""},
        {"--replay", ""},
        // A replay brings its own presses, level and seed.
        {"--replay", "r.jsonl", "--autoplay"},
        {"--replay", "r.jsonl", "--level", "2"},
        {"--replay", "r.jsonl", "--seed", "3"},
        {"stray"},
        // Headless with nobody to press PLAY and no end.
        {"--headless"},
        {"--headless", "--races", "2"},
        {"--headless", "--test-scene"},
    };
    for (const auto& args : cases) {
        const ParsedOptions parsed = parse(args);
        EXPECT_FALSE(parsed.options) << args[0];
        EXPECT_EQ(parsed.exitCode, 2) << args[0];
        // rfind with position 0 can match only at the very start, so this tests the prefix without
        // searching the rest.
        EXPECT_EQ(parsed.message.rfind("modedash: ", 0), 0u) << parsed.message;
        // The message may not even end in a line break.
        EXPECT_EQ(parsed.message.find('\n'), std::string::npos) << parsed.message;
    }
}

TEST(OptionsTest, AHeadlessRunNeedsTheAutopilotOrAnEnd) {
    // The range-for keeps the temporary outer vector alive for the whole loop, so args can be a
    // reference. Each list needs at least two entries, because the failure text reads args[1].
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--headless", "--autoplay"},
                                               {"--headless", "--autoplay=idle", "--races", "1"},
                                               {"--headless", "--frames", "10"},
                                               {"--headless", "--seconds", "2"},
                                               {"--headless", "--replay", "r.jsonl"},
                                               {"--headless", "--test-scene", "--frames", "1"}}) {
        const ParsedOptions parsed = parse(args);
        EXPECT_TRUE(parsed.options) << args[1] << ": " << parsed.message;
    }
    // The refusal has to name both ways out, the autopilot and a limit.
    const ParsedOptions refused = parse({"--headless"});
    EXPECT_NE(refused.message.find("--autoplay"), std::string::npos) << refused.message;
    EXPECT_NE(refused.message.find("--frames"), std::string::npos) << refused.message;
}

TEST(OptionsTest, HelpListsEveryOption) {
    const ParsedOptions parsed = parse({"--help"});
    EXPECT_FALSE(parsed.options);
    // Help gives no options, just like an error, so only the exit code tells the two apart.
    EXPECT_EQ(parsed.exitCode, 0);
    for (const char* option :
         {"--headless",      "--autoplay", "--races",  "--seconds", "--frames",     "--seed",
          "--data-dir",      "--level",    "--width",  "--height",  "--fullscreen", "--screenshot",
          "--screenshot-at", "--trace",    "--record", "--replay",  "--test-scene", "--help",
          "right",           "wrong",      "idle"}) {
        EXPECT_NE(parsed.message.find(option), std::string::npos) << option;
    }
    // And the keys of a windowed game.
    for (const char* key : {"Keys:", "Space", "Enter", "1, 2", "R ", "M, V", "Esc"}) {
        EXPECT_NE(parsed.message.find(key), std::string::npos) << key;
    }
}

} // namespace
