// App events: one analytics component per run, initialisation and its callbacks, and the events
// that reach events.jsonl.

#include "analytics_test_support.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/desktop_app_events.h"
#include "engine/services/platform_services.h"
#include "game/analytics/event_analytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using engine::Engine;
using engine::LogCapture;
using engine::LogLevel;
using engine::SceneObject;

namespace {

constexpr float kFrame = 1.0f / 60;

class EventAnalyticsTest : public ::testing::Test {
  protected:
    EventAnalyticsTest() { services().useDesktopServices(folder.path()); }

    engine::PlatformServices& services() { return engine.system<engine::PlatformServices>(); }
    // Looks the service up on every call, so it still gives the current one after a test has
    // replaced the services. The cast result is dereferenced unchecked, so the desktop service
    // must be the one installed.
    engine::DesktopAppEvents& events() { return *services().appEventsAs<engine::DesktopAppEvents>(); }

    EventAnalytics& makeAnalytics(const std::string& objectName = "Analytics") {
        return engine.createObject(objectName).addComponent<EventAnalytics>();
    }
    // Reads the file from disk again on each call, so a test sees what has been written up to that
    // moment. A line that is not valid JSON makes parse throw and fails the test.
    std::vector<nlohmann::json> written() const {
        std::vector<nlohmann::json> parsed;
        for (const std::string& line : folder.lines("events.jsonl")) {
            parsed.push_back(nlohmann::json::parse(line));
        }
        return parsed;
    }
    // Compares the whole text, so counting "Init Called" does not include "Init Called
    // Successfully", which begins with the same words.
    int countLines(const LogCapture& log, const std::string& text) const {
        int count = 0;
        for (const engine::LogLine& line : log.lines()) {
            count += line.text == text ? 1 : 0;
        }
        return count;
    }

    // The order matters: the engine is destroyed first, while the folder its event service writes
    // to still exists.
    ScratchFolder folder;
    Engine engine;
};

TEST_F(EventAnalyticsTest, TheFirstComponentInitialisesAndReportsTheGameStartOnce) {
    LogCapture log;
    EventAnalytics& analytics = makeAnalytics();
    EXPECT_EQ(EventAnalytics::instance.tryGet(), &analytics);
    EXPECT_TRUE(analytics.sceneObject().keptAcrossLoads());
    EXPECT_TRUE(log.contains(LogLevel::Info, "Init Called"));
    // Creation only asks for initialisation. It completes during the frames run below, which
    // leaves a gap in which events can arrive too early.
    EXPECT_FALSE(events().isInitialised());

    engine.runFrames(3, kFrame);
    EXPECT_TRUE(events().isInitialised());
    EXPECT_EQ(countLines(log, "Init Called Successfully"), 1);
    EXPECT_EQ(events().activations(), 1);
    const auto lines = written();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "game_started");
    EXPECT_EQ(lines[0]["params"], nlohmann::json::object());
    // An event without a sum has no "value" key at all, rather than a null or a zero.
    EXPECT_FALSE(lines[0].contains("value"));
}

TEST_F(EventAnalyticsTest, ALevelEventBeforeInitialisationIsDroppedSilently) {
    EventAnalytics& analytics = makeAnalytics();
    // Created after the component, so the messages of its creation stay out and an empty log means
    // that the dropped event itself said nothing.
    LogCapture log;
    analytics.LogCustomEvent("level_start", "level", 1);
    EXPECT_TRUE(log.lines().empty());
    engine.runFrames(2, kFrame);
    analytics.LogCustomEvent("level_start", "level", 2);
    const auto lines = written();
    ASSERT_EQ(lines.size(), 2u) << "game_started and the second level_start; the first is not queued";
    EXPECT_EQ(lines[1]["event"], "level_start");
    EXPECT_EQ(lines[1]["params"]["level"], 2);
}

TEST_F(EventAnalyticsTest, LevelEventsBecomeOneLineWithOneIntegerParameter) {
    EventAnalytics& analytics = makeAnalytics();
    engine.runFrames(2, kFrame);
    // The negative level shows that numbers are passed on as they are, without a range check.
    const struct {
        const char* event;
        int level;
    } cases[] = {{"level_fail", 7}, {"level_start", 1}, {"level_complete", 12}, {"level_fail", -3}};
    for (const auto& c : cases) {
        analytics.LogCustomEvent(c.event, "level", c.level);
        // No frame runs between the call and this read, so the event has to be in the file as soon
        // as LogCustomEvent returns.
        const nlohmann::json line = written().back();
        EXPECT_EQ(line["event"], c.event);
        ASSERT_TRUE(line["params"].is_object());
        EXPECT_EQ(line["params"].size(), 1u);
        EXPECT_TRUE(line["params"]["level"].is_number_integer()) << line.dump();
        EXPECT_EQ(line["params"]["level"], c.level);
        EXPECT_FALSE(line.contains("value")) << "no value to sum is given";
        EXPECT_TRUE(line["time"].is_string());
    }
    // One line for game_started and one for each of the four cases, 5 in all, so no call wrote a
    // line twice.
    EXPECT_EQ(written().size(), 1u + std::size(cases));
}

TEST_F(EventAnalyticsTest, TheHideCallbackStopsGameTimeAndGivesBackExactlyOne) {
    makeAnalytics();
    engine.runFrames(2, kFrame);
    // Starting scales other than 1 tell a fixed return value from a remembered one: 2.5 goes to 0
    // when the game is covered and comes back as 1, and so does a scale that was already 0.
    for (float before : {1.0f, 0.5f, 0.0f, 2.5f}) {
        engine.setTimeScale(before);
        events().setGameShown(false);
        EXPECT_EQ(engine.time().timeScale, 0.0f) << "from " << before;
        const double gameTime = engine.time().gameTime;
        engine.runFrames(5, kFrame);
        // Exact comparison of doubles is right here, since a time scale of 0 must add nothing at
        // all over the five frames.
        EXPECT_EQ(engine.time().gameTime, gameTime) << "game time stands still while covered";
        events().setGameShown(true);
        EXPECT_EQ(engine.time().timeScale, 1.0f) << "the previous " << before << " is not remembered";
    }
}

TEST_F(EventAnalyticsTest, AReloadedCopyRemovesItsOwnObjectAndTheFirstKeepsServing) {
    engine.registerScene(0, "Level", [](Engine& e) {
        e.createObject("Analytics").addComponent<EventAnalytics>();
        // A second object without analytics shows that the scene really was rebuilt, and that the
        // surplus copy removes its own object and not its neighbours.
        e.createObject("Course");
    });
    LogCapture log;
    engine.loadScene(0);
    engine.runFrames(2, kFrame);
    // This pointer is compared after each reload, which works because the first component's object
    // is kept across loads.
    EventAnalytics* first = EventAnalytics::instance.tryGet();
    ASSERT_NE(first, nullptr);

    for (int reload = 0; reload < 2; ++reload) {
        engine.reloadActiveScene();
        engine.runFrames(2, kFrame);
        EXPECT_EQ(EventAnalytics::instance.tryGet(), first);
        // Checks the components themselves as well as the objects: a copy left on some other
        // object would appear in this list.
        EXPECT_EQ(engine.each<EventAnalytics>().toVector(), std::vector<EventAnalytics*>{first});
        int analyticsObjects = 0;
        for (SceneObject* root : engine.roots()) {
            analyticsObjects += root->name() == "Analytics" ? 1 : 0;
        }
        EXPECT_EQ(analyticsObjects, 1);
        EXPECT_NE(engine.findObject("Course"), nullptr);
    }
    EXPECT_EQ(countLines(log, "Init Called"), 1);
    // The copies find the service ready, yet they must leave before they reach the branch that
    // activates the app.
    EXPECT_EQ(countLines(log, "App Activated"), 0);
    EXPECT_EQ(written().size(), 1u) << "game_started is sent once a run";
}

TEST_F(EventAnalyticsTest, ACreationThatFindsTheServiceReadyOnlyActivatesTheApp) {
    EventAnalytics& first = makeAnalytics();
    engine.runFrames(2, kFrame);
    engine.destroy(first.sceneObject());
    // Checked without running a frame, so the instance has to be cleared by the destruction
    // itself. Otherwise the next component would take itself for a copy.
    EXPECT_FALSE(EventAnalytics::instance);

    // A fresh capture leaves out the first component's messages, so the counts below belong to the
    // second one alone.
    LogCapture log;
    EventAnalytics& second = makeAnalytics();
    engine.runFrames(2, kFrame);
    EXPECT_EQ(EventAnalytics::instance.tryGet(), &second);
    EXPECT_EQ(countLines(log, "App Activated"), 1);
    EXPECT_EQ(countLines(log, "Init Called"), 0);
    // One activation came from the first component's initialisation and one from the second
    // component's creation.
    EXPECT_EQ(events().activations(), 2);
    EXPECT_EQ(written().size(), 1u) << "no second game_started";
}

TEST_F(EventAnalyticsTest, AFailedInitialisationIsLoggedOnceAndLaterEventsAreDropped) {
    // Has to come before makeAnalytics, because the component asks for initialisation as soon as
    // it is created.
    services().useDesktopServices({}); // no folder: the service cannot initialise
    LogCapture log;
    EventAnalytics& analytics = makeAnalytics();
    engine.runFrames(3, kFrame);
    EXPECT_FALSE(events().isInitialised());
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Failed to Initialize"));
    EXPECT_EQ(countLines(log, "Init Called Successfully"), 0);
    EXPECT_EQ(EventAnalytics::instance.tryGet(), &analytics);
    EXPECT_EQ(events().activations(), 0);

    // Drops the failure message already counted, so the empty log below speaks only for the event
    // and the frames after it.
    log.clear();
    analytics.LogCustomEvent("level_fail", "level", 7);
    engine.runFrames(3, kFrame);
    EXPECT_EQ(events().eventsWritten(), 0);
    EXPECT_TRUE(log.lines().empty()) << "no retry, no message per dropped event";
}

TEST_F(EventAnalyticsTest, OperationsCallableByName) {
    EventAnalytics& analytics = makeAnalytics();
    engine.runFrames(2, kFrame);
    EXPECT_TRUE(analytics.call("LogGame_startedEvent"));
    // The first line is the game_started that initialisation sends by itself, the second comes
    // from the call by name.
    EXPECT_EQ(written().size(), 2u);
    LogCapture log;
    EXPECT_TRUE(analytics.call("InitAnalytics"));
    // The service is ready by now, so calling InitAnalytics again takes the short way and
    // activates the app instead of initialising it.
    EXPECT_EQ(countLines(log, "App Activated"), 1);
}

// A service that records every call as it comes, initialised only when the test says so, and
// that would pass on events whether initialised or not: what the component itself sends.
class RecordingAppEvents final : public engine::AppEvents {
  public:
    // Holds its own copies of the name and parameters, so a test can inspect them after the
    // sender's temporaries are gone.
    struct Sent {
        std::string name;
        std::optional<double> valueToSum;
        engine::EventParameters parameters;
    };

    bool isInitialised() const override { return initialised; }
    // Only stores the callbacks. Nothing completes until the test calls finish, so a test can act
    // in the gap between request and result.
    void initialise(std::function<void()> onComplete, std::function<void(bool)> onGameShown) override {
        ++initialiseCalls;
        complete = std::move(onComplete);
        shown = std::move(onGameShown);
    }
    void activateApp() override { calls.push_back("activate"); }
    // Records each event twice: calls keeps its place among the activations, and sent keeps its
    // full content.
    void logAppEvent(std::string_view name, std::optional<double> valueToSum,
                     const engine::EventParameters& parameters) override {
        calls.push_back("event " + std::string(name));
        sent.push_back({std::string(name), valueToSum, parameters});
    }

    // Needs an earlier initialise, as calling an empty std::function throws. The result is set
    // before the callback runs, so the callback can read it from isInitialised. Moving the
    // callback into a local first lets it call initialise again without overwriting the function
    // that is being executed.
    void finish(bool success) {
        initialised = success;
        std::function<void()> callback = std::move(complete);
        complete = nullptr;
        callback();
    }

    bool initialised = false;
    int initialiseCalls = 0;
    std::function<void()> complete;
    std::function<void(bool)> shown;
    std::vector<std::string> calls;
    std::vector<Sent> sent;
};

class EventAnalyticsCallsTest : public ::testing::Test {
  protected:
    EventAnalyticsCallsTest() {
        auto made = std::make_unique<RecordingAppEvents>();
        // The plain pointer is taken before ownership moves to the engine's services. It stays
        // valid as long as they keep this object.
        service = made.get();
        engine.system<engine::PlatformServices>().setAppEvents(std::move(made));
    }

    Engine engine;
    RecordingAppEvents* service = nullptr;
};

TEST_F(EventAnalyticsCallsTest, NothingIsSentBeforeTheServiceIsReady) {
    EventAnalytics& analytics = engine.createObject("Analytics").addComponent<EventAnalytics>();
    // No frame has run, so the request must come from creation itself. This also guarantees that
    // finish has a callback to call.
    ASSERT_EQ(service->initialiseCalls, 1);
    LogCapture log;
    analytics.LogCustomEvent("level_start", "level", 1);
    EXPECT_TRUE(service->calls.empty()) << "dropped by the component, not left to the service";
    EXPECT_TRUE(log.lines().empty());

    service->finish(true);
    // The order is part of the check: the app is activated before the first event is sent.
    EXPECT_EQ(service->calls, (std::vector<std::string>{"activate", "event game_started"}));
    EXPECT_TRUE(log.contains(LogLevel::Info, "Init Called Successfully"));
    ASSERT_EQ(service->sent.size(), 1u);
    EXPECT_FALSE(service->sent[0].valueToSum);
    EXPECT_TRUE(service->sent[0].parameters.empty());

    analytics.LogCustomEvent("level_fail", "level", 7);
    ASSERT_EQ(service->sent.size(), 2u);
    const RecordingAppEvents::Sent& fail = service->sent[1];
    EXPECT_EQ(fail.name, "level_fail");
    EXPECT_FALSE(fail.valueToSum);
    ASSERT_EQ(fail.parameters.size(), 1u);
    const auto level = fail.parameters.find("level");
    ASSERT_NE(level, fail.parameters.end());
    // Checks the stored type before std::get, which would throw if the level had been passed on as
    // another alternative, such as a double.
    ASSERT_TRUE(std::holds_alternative<int>(level->second));
    EXPECT_EQ(std::get<int>(level->second), 7);
}

TEST_F(EventAnalyticsCallsTest, AFailedInitialisationSendsNothingAndIsNotRetried) {
    EventAnalytics& analytics = engine.createObject("Analytics").addComponent<EventAnalytics>();
    LogCapture log;
    service->finish(false);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(service->calls.empty()) << "no activation and no game_started";
    analytics.LogCustomEvent("level_complete", "level", 2);
    // Frames give a retry the chance to happen; without them the count of one request would prove
    // little.
    engine.runFrames(5, kFrame);
    EXPECT_TRUE(service->calls.empty());
    EXPECT_EQ(service->initialiseCalls, 1);
}

TEST_F(EventAnalyticsCallsTest, CallbacksArrivingAfterTheComponentIsGoneAreHarmless) {
    EventAnalytics& analytics = engine.createObject("Analytics").addComponent<EventAnalytics>();
    // The analytics reference must not be used after this. The service still holds both callbacks,
    // as it would if the platform answered late.
    engine.destroy(analytics.sceneObject());
    engine.frame(kFrame);
    service->finish(true);
    // With a live component this would set the time scale to 0, so the scale of 1 below shows that
    // the callback did nothing.
    service->shown(false);
    EXPECT_TRUE(service->calls.empty());
    EXPECT_EQ(engine.time().timeScale, 1.0f);
}

} // namespace
