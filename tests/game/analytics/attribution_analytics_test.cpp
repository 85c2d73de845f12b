// Install attribution at start-up with the app token of the build settings.

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/attribution.h"
#include "engine/services/desktop_attribution.h"
#include "engine/services/platform_services.h"
#include "game/analytics/attribution_analytics.h"
#include "game/analytics/build_settings.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

using engine::Engine;
using engine::LogCapture;
using engine::LogLevel;
using testsupport::readFile;
using testsupport::TempFolder;

namespace {

constexpr float kFrame = 1.0f / 60;
// Twelve characters long, the number the stored record's token length is compared with below, so a
// token of another length needs that expectation changed too.
constexpr const char* kToken = "k3y9token7ab";

// Looks for the secret as a substring and ignores the level of a line, so a token buried inside a
// longer message is found as well.
bool logMentions(const LogCapture& log, const std::string& secret) {
    for (const engine::LogLine& line : log.lines()) {
        if (line.text.find(secret) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Points the desktop services at a temporary folder before a test body runs, so the attribution
// record can be read back from there. The build settings are set through a free function and not
// through the engine, which is why the destructor puts empty ones back before the next test.
class AttributionAnalyticsTest : public ::testing::Test {
  protected:
    AttributionAnalyticsTest() { services().useDesktopServices(folder.path()); }
    ~AttributionAnalyticsTest() override { setBuildSettings({}); }

    engine::PlatformServices& services() { return engine.system<engine::PlatformServices>(); }
    engine::Attribution& sdk() { return services().attribution(); }
    // Counts root objects that have both the service's own name and an AttributionDriver; a root
    // with just one of the two adds nothing. The findSystem lookup relies on the constructor
    // having already requested the services.
    int driverObjects() const {
        int count = 0;
        for (engine::SceneObject* root : engine.roots()) {
            count += root->name() == engine.findSystem<engine::PlatformServices>()->attribution().sdkName() &&
                             root->getComponent<engine::AttributionDriver>() != nullptr
                         ? 1
                         : 0;
        }
        return count;
    }

    // Declared before the engine so that it is destroyed after it: the folder is still there while
    // the engine shuts down.
    TempFolder folder;
    Engine engine;
};

TEST_F(AttributionAnalyticsTest, TheFirstFrameStartsTheServiceWithTheBuildsToken) {
    setBuildSettings({kToken, {}});
    LogCapture log;
    engine.createObject("Attribution").addComponent<AttributionAnalytics>();
    EXPECT_EQ(sdk().startCount(), 0) << "nothing happens at creation";
    engine.frame(kFrame);
    EXPECT_EQ(sdk().startCount(), 1);
    EXPECT_EQ(driverObjects(), 1);

    const std::string record = readFile(folder / "attribution.json");
    const nlohmann::json parsed = nlohmann::json::parse(record);
    EXPECT_EQ(parsed["environment"], "production");
    EXPECT_EQ(parsed["logLevel"], "info");
    EXPECT_EQ(parsed["sendInBackground"], true);
    EXPECT_EQ(parsed["allowSuppressLogLevel"], true);
    EXPECT_EQ(parsed["appTokenLength"], 12);
    // The raw text is searched, not the parsed fields, so the token must not appear anywhere in
    // the record; its length may.
    EXPECT_EQ(record.find(kToken), std::string::npos);
    EXPECT_FALSE(logMentions(log, kToken));
    EXPECT_EQ(log.count(LogLevel::Warning), 0) << "a well-formed token and a driver in the scene";

    engine.runFrames(5, kFrame);
    EXPECT_EQ(sdk().startCount(), 1) << "started on the first frame only";
}

TEST_F(AttributionAnalyticsTest, WithoutATokenItWarnsOnceARunAndDoesNotStart) {
    setBuildSettings({});
    LogCapture log;
    engine.registerScene(
        0, "Level", [](Engine& e) { e.createObject("Attribution").addComponent<AttributionAnalytics>(); });
    engine.loadScene(0);
    engine.runFrames(3, kFrame);
    // The reload builds a second component, so a single warning at the end shows that the memory
    // of having warned outlives the component.
    engine.reloadActiveScene(); // the next level
    engine.runFrames(3, kFrame);
    EXPECT_EQ(sdk().startCount(), 0);
    EXPECT_EQ(driverObjects(), 0);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "not started"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "attribution.json"));
}

TEST_F(AttributionAnalyticsTest, EveryStartOfItsSceneStartsTheServiceAgain) {
    setBuildSettings({kToken, {}});
    engine.registerScene(
        0, "Level", [](Engine& e) { e.createObject("Attribution").addComponent<AttributionAnalytics>(); });
    engine.loadScene(0);
    engine.runFrames(2, kFrame);
    engine.reloadActiveScene();
    engine.runFrames(2, kFrame);
    EXPECT_EQ(sdk().startCount(), 2);
    EXPECT_EQ(driverObjects(), 1) << "the first driver object went with the first scene";
    // The count in the record runs on across the reload: one start for each of the two scene
    // loads.
    EXPECT_EQ(nlohmann::json::parse(readFile(folder / "attribution.json"))["startsThisRun"], 2);
}

} // namespace
