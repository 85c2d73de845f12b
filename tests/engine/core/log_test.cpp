/*
 * Checks how the log thins out repeated lines on their way to the output. A line is written when
 * first seen, further copies are only counted, and the count is written as one "repeated" line
 * when a new line or flushLog() releases it. The fixture replaces the output with a function that
 * collects the lines in a vector, while LogCapture watches the same calls before any thinning.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::LogLevel;

namespace {

// Records what reaches the output for one test, and puts standard error back afterwards.
class LogOutputTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::setLogToStderr(true);
        // The function holds this, so TearDown() has to remove it before the fixture is destroyed.
        // A level other than Error or Warning gets the prefix "I ".
        engine::setLogOutput([this](LogLevel level, std::string_view text) {
            written.push_back((level == LogLevel::Error     ? "E "
                               : level == LogLevel::Warning ? "W "
                                                            : "I ") +
                              std::string(text));
        });
    }
    void TearDown() override { engine::setLogOutput({}); }

    std::vector<std::string> written;
};

} // namespace

TEST_F(LogOutputTest, AnErrorRaisedEveryFrameIsWrittenOnceAndThenCounted) {
    engine::LogCapture capture;
    for (int frame = 0; frame < 1000; ++frame) {
        engine::logError("Slider on \"{}\": value is not a number", "LevelSlider");
    }
    EXPECT_EQ(written, (std::vector<std::string>{"E Slider on \"LevelSlider\": value is not a number"}));
    // A line not seen before releases the held count ahead of itself: one line was written and 999
    // were held, which makes the 1000.
    engine::logInfo("Race over");
    EXPECT_EQ(written, (std::vector<std::string>{
                           "E Slider on \"LevelSlider\": value is not a number",
                           "E Slider on \"LevelSlider\": value is not a number (repeated 999 times)",
                           "I Race over",
                       }));
    EXPECT_EQ(capture.count(LogLevel::Error), 1000) << "captures see every line";
}

TEST_F(LogOutputTest, InterleavedRepeatsAreCountedApartAndReportedAtTheFlush) {
    // Each of the three lines is written in the first round and held in the next two, hence
    // "repeated 2 times", reported in the order they first appeared.
    for (int frame = 0; frame < 3; ++frame) {
        engine::logError("A");
        engine::logWarning("B");
        engine::logWarning("A"); // the same text at another level is another line
    }
    // B was only seen as a warning, so as an error it is new and is written in full after the held
    // counts.
    engine::logError("B");
    engine::flushLog();
    engine::flushLog(); // nothing is held back any more
    EXPECT_EQ(written, (std::vector<std::string>{
                           "E A",
                           "W B",
                           "W A",
                           "E A (repeated 2 times)",
                           "W B (repeated 2 times)",
                           "W A (repeated 2 times)",
                           "E B",
                       }));
    written.clear();
    // The flush reported the counts but did not forget the lines, so this one is still a repeat.
    engine::logWarning("B");
    engine::flushLog();
    EXPECT_EQ(written, (std::vector<std::string>{"W B (repeated 1 time)"}));
}

TEST_F(LogOutputTest, OnlyTheLastFewDistinctLinesAreHeldForCounting) {
    engine::logWarning("first");
    for (int i = 0; i < 8; ++i) {
        engine::logInfo("line {}", i);
    }
    engine::logWarning("first"); // pushed out by eight newer lines: written again
    engine::logInfo("line 7");   // still among the recent ones: counted
    EXPECT_EQ(written.size(), 10u);
    EXPECT_EQ(written.front(), "W first");
    EXPECT_EQ(written.back(), "W first");
}

TEST_F(LogOutputTest, NothingIsWrittenOrHeldWhileStandardErrorIsOff) {
    engine::setLogToStderr(false);
    engine::logError("quiet");
    engine::logError("quiet");
    engine::setLogToStderr(true);
    // Had the two lines been counted while the output was off, this flush would write them.
    engine::flushLog();
    EXPECT_TRUE(written.empty());
}
