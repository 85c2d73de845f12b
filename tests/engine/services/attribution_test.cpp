/*
 * Runs the desktop attribution service against a temporary folder and checks what each start
 * leaves behind: the JSON record, the log lines and the driver objects in the scene. The fixture
 * points the services at its folder, and its start-up helper adds a driver before it starts the
 * service, because a start with no driver logs a warning. A log capture has to be opened before
 * the calls it should see. The app token itself must not appear in the record or in the log; only
 * its length may.
 */
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/services/desktop_attribution.h"
#include "engine/services/platform_services.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using testsupport::TempFolder;

namespace servicestest {
namespace {

using engine::AttributionEnvironment;
using engine::AttributionLogLevel;

// Twelve lower-case letters and digits, a form that is accepted without a warning.
constexpr const char* kToken = "q7x2m9k4p1z8";

class AttributionTest : public ::testing::Test {
  protected:
    // Both members are already built when this body runs. GoogleTest makes a new fixture for each
    // test, so start counts begin again from zero.
    AttributionTest() { services().useDesktopServices(folder.path()); }

    engine::PlatformServices& services() { return engine.system<engine::PlatformServices>(); }
    engine::Attribution& sdk() { return services().attribution(); }
    std::filesystem::path record() const { return folder.path() / "attribution.json"; }

    // The game's start-up sequence.
    void startWith(const std::string& token,
                   AttributionEnvironment environment = AttributionEnvironment::Production) {
        // The last argument permits the Suppress log level, and the record repeats it as
        // allowSuppressLogLevel.
        engine::AttributionConfig config(token, environment, true);
        config.setLogLevel(AttributionLogLevel::Info);
        config.setSendInBackground(true);
        // Must come before the start, or the start adds a warning of its own and the tests that
        // count warnings fail. Each call makes one more driver object.
        engine::addAttributionDriver(engine, sdk());
        sdk().start(config);
    }

    // Joins the captured lines so that one search covers the whole log. The line break keeps the
    // end of one line and the start of the next from forming a false match.
    static std::string allText(const engine::LogCapture& log) {
        std::string text;
        for (const auto& line : log.lines()) {
            text += line.text + "\n";
        }
        return text;
    }

    // Declared before the engine, so it is built first and destroyed last: the folder is still
    // there while the engine and its services shut down.
    TempFolder folder;
    engine::Engine engine;
};

TEST_F(AttributionTest, AStartIsRecordedWithTheTokenLengthOnly) {
    engine::LogCapture log;
    startWith(kToken);

    ASSERT_TRUE(std::filesystem::exists(record()));
    const std::string text = testsupport::readFile(record());
    EXPECT_EQ(text.find(kToken), std::string::npos);
    EXPECT_EQ(allText(log).find(kToken), std::string::npos);

    const nlohmann::json json = nlohmann::json::parse(text);
    EXPECT_EQ(json["appTokenLength"], 12);
    EXPECT_EQ(json["environment"], "production");
    EXPECT_EQ(json["logLevel"], "info");
    EXPECT_EQ(json["sendInBackground"], true);
    EXPECT_EQ(json["allowSuppressLogLevel"], true);
    EXPECT_EQ(json["startsThisRun"], 1);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "app token of 12 characters"));
    // No warning means both that the token's form was accepted and that the driver was found.
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

TEST_F(AttributionTest, ATokenOfTheWrongFormIsReportedButNeverShown) {
    // Four ways to be wrong: empty, 16 characters with capitals and hyphens, 11 characters (one
    // short), and the right length but in capitals.
    const std::string tokens[] = {"", "SECRET-TOKEN-XYZ", "q7x2m9k4p1z", "Q7X2M9K4P1Z8"};
    for (const std::string& token : tokens) {
        engine::LogCapture log;
        startWith(token, AttributionEnvironment::Sandbox);
        EXPECT_EQ(log.count(engine::LogLevel::Warning), 1) << token;
        // An empty string is found at position 0 of any text, so the search would fail for the
        // empty token.
        if (!token.empty()) {
            EXPECT_EQ(allText(log).find(token), std::string::npos) << token;
            EXPECT_EQ(testsupport::readFile(record()).find(token), std::string::npos) << token;
        }
        // The file parses as one document and holds this token's length, so each start replaces
        // the record and does not append to it.
        const nlohmann::json json = nlohmann::json::parse(testsupport::readFile(record()));
        EXPECT_EQ(json["appTokenLength"], token.size());
        EXPECT_EQ(json["environment"], "sandbox");
    }
}

TEST_F(AttributionTest, EveryStartMakesAnotherDriverObjectNamedAfterTheService) {
    startWith(kToken);
    startWith(kToken);
    int drivers = 0;
    for (engine::SceneObject* root : engine.roots()) {
        if (root->getComponent<engine::AttributionDriver>() != nullptr) {
            EXPECT_EQ(root->name(), sdk().sdkName());
            ++drivers;
        }
    }
    EXPECT_EQ(drivers, 2);
    EXPECT_EQ(sdk().startCount(), 2);
    // The record follows the count in memory: the second start in the same engine writes 2.
    EXPECT_EQ(nlohmann::json::parse(testsupport::readFile(record()))["startsThisRun"], 2);
}

TEST_F(AttributionTest, AStartWithoutADriverIsReported) {
    engine::LogCapture log;
    // Skips the start-up helper on purpose, so that no driver is added.
    sdk().start(engine::AttributionConfig(kToken, AttributionEnvironment::Production, true));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "without its driver"));
}

TEST_F(AttributionTest, TheLogLevelDecidesWhetherTheStartIsLogged) {
    struct Case {
        bool allowSuppress;
        AttributionLogLevel asked;
        AttributionLogLevel taken;
        bool startLogged;
        int warnings;
    };
    // In the last row Suppress is asked for without permission: the level becomes Info, which
    // costs one warning and lets the start be logged. With permission, Suppress is taken as it is
    // and nothing is logged.
    const Case cases[] = {
        {true, AttributionLogLevel::Info, AttributionLogLevel::Info, true, 0},
        {true, AttributionLogLevel::Verbose, AttributionLogLevel::Verbose, true, 0},
        {true, AttributionLogLevel::Error, AttributionLogLevel::Error, false, 0},
        {true, AttributionLogLevel::Suppress, AttributionLogLevel::Suppress, false, 0},
        {false, AttributionLogLevel::Suppress, AttributionLogLevel::Info, true, 1},
    };
    // One driver serves all five starts, so a warning counted below can only come from the choice
    // of level.
    engine::addAttributionDriver(engine, sdk());
    for (const Case& c : cases) {
        engine::LogCapture log;
        engine::AttributionConfig config(kToken, AttributionEnvironment::Production, c.allowSuppress);
        config.setLogLevel(c.asked);
        EXPECT_EQ(config.logLevel(), c.taken) << engine::toString(c.asked);
        sdk().start(config);
        EXPECT_EQ(log.contains(engine::LogLevel::Info, "started"), c.startLogged)
            << engine::toString(c.asked);
        EXPECT_EQ(log.count(engine::LogLevel::Warning), c.warnings) << engine::toString(c.asked);
    }
}

TEST_F(AttributionTest, AnUnwritableRecordIsAnErrorAndNothingElse) {
    testsupport::writeFile(folder / "file", "x");
    services().useDesktopServices(folder.path() / "file"); // a file where the folder should be
    engine::LogCapture log;
    startWith(kToken);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
    // The start still counts although its record could not be written.
    EXPECT_EQ(sdk().startCount(), 1);
    EXPECT_EQ(allText(log).find(kToken), std::string::npos);
}

} // namespace
} // namespace servicestest
