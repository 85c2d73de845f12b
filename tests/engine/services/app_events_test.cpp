/*
 * Runs the desktop events service on a temporary folder and checks what reaches events.jsonl and
 * which callbacks are heard. initialise() answers on a later frame; from then on logAppEvent()
 * appends one JSON line per event, and events logged earlier are dropped. Further tests cover
 * files left damaged by an earlier run, folders and files that cannot be written, and callbacks
 * that throw.
 */
#include "temp_folder.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/desktop_app_events.h"
#include "engine/services/platform_services.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <stdexcept>

namespace servicestest {
namespace {

class AppEventsTest : public ::testing::Test {
  protected:
    // The members declared below are built before this body runs, so the folder and engine are
    // ready.
    AppEventsTest() { services().useDesktopServices(folder.path()); }

    engine::PlatformServices& services() { return engine.system<engine::PlatformServices>(); }
    // Looked up on each call, because useDesktopServices() can put a new service in place and a
    // kept reference could go stale.
    engine::DesktopAppEvents& events() { return *services().appEventsAs<engine::DesktopAppEvents>(); }
    std::vector<std::string> lines() const { return TempFolder::lines(folder.path() / "events.jsonl"); }
    // The frame is needed because initialise() does not complete within the call. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void initialiseNow() {
        events().initialise([] {}, [](bool) {});
        engine.frame(0.016f);
        ASSERT_TRUE(events().isInitialised());
    }

    // Declared before engine and so destroyed after it: the folder outlives the services that
    // write to it.
    TempFolder folder;
    engine::Engine engine;
};

TEST_F(AppEventsTest, CompletionArrivesOnceOnALaterFrame) {
    std::vector<std::pair<unsigned long long, bool>> completions; // frame, initialised
    // Starts initialisation from inside a frame, so that an answer given in that same frame would
    // be noticed.
    struct Starter : engine::ComponentOf<Starter> {
        std::function<void()> start;
        void onFrame() override {
            if (start) {
                start();
                // Cleared after one run, so a second completion could not come from asking twice.
                start = nullptr;
            }
        }
    };
    auto& starter = engine.createObject("Starter").addComponent<Starter>();
    starter.start = [&] {
        events().initialise(
            [&] { completions.emplace_back(engine.time().frameCount, events().isInitialised()); },
            [](bool) {});
    };
    engine.frame(0.016f); // asked during frame 1 ...
    EXPECT_TRUE(completions.empty());
    EXPECT_FALSE(events().isInitialised());
    engine.runFrames(3, 0.016f);
    ASSERT_EQ(completions.size(), 1u); // ... and answered once, in frame 2
    // The second value also shows that isInitialised() is already true while the callback runs.
    EXPECT_EQ(completions[0], std::make_pair(2ull, true));
}

TEST_F(AppEventsTest, EventsBeforeInitialisationAreDropped) {
    events().logAppEvent("level_start", std::nullopt, {{"level", 1}});
    events().initialise([] {}, [](bool) {});
    events().logAppEvent("level_start", std::nullopt, {{"level", 2}}); // still pending
    engine.frame(0.016f);
    events().logAppEvent("level_start", std::nullopt, {{"level", 3}});
    const auto written = lines();
    ASSERT_EQ(written.size(), 1u);
    // Levels 1 and 2 came before the answer, so level 3 is the single line written.
    EXPECT_EQ(nlohmann::json::parse(written[0])["params"]["level"], 3);
}

TEST_F(AppEventsTest, EachEventIsOneFlushedJsonLineWithItsParameters) {
    initialiseNow();
    struct Case {
        std::string name;
        std::optional<double> value;
        engine::EventParameters parameters;
        nlohmann::json expectedParams;
    };
    const std::vector<Case> cases = {
        {"level_fail", std::nullopt, {{"level", 7}}, {{"level", 7}}},
        {"game_started", std::nullopt, {}, nlohmann::json::object()},
        {"purchase",
         2.5,
         {{"item", std::string("board")}, {"first", true}},
         {{"item", "board"}, {"first", true}}},
        {"odd \"name\"\nwith a break", std::nullopt, {{"ratio", 0.25}}, {{"ratio", 0.25}}},
    };
    const std::regex isoUtc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)");
    // The file grows by one line per case, so case i is found on line i. The name with a line
    // break must be escaped to stay on one line.
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        events().logAppEvent(c.name, c.value, c.parameters);
        const auto written = lines(); // read while the service still holds the file: flushed
        ASSERT_EQ(written.size(), i + 1) << c.name;
        const nlohmann::json line = nlohmann::json::parse(written[i]);
        EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(), isoUtc)) << written[i];
        EXPECT_EQ(line["event"], c.name);
        EXPECT_EQ(line["params"], c.expectedParams) << written[i];
        // An event without a value has no such key at all, rather than a null.
        EXPECT_EQ(line.contains("value"), c.value.has_value()) << written[i];
        if (c.value) {
            EXPECT_EQ(line["value"], *c.value);
        }
    }
    // The documented form, field order included.
    const std::string first = lines().at(0);
    // Compared as text, since parsing would hide the order of the fields.
    EXPECT_EQ(first.rfind("{\"time\":\"", 0), 0u) << first;
    EXPECT_NE(first.find("Z\",\"event\":\"level_fail\",\"params\":{\"level\":7}}"), std::string::npos)
        << first;
}

TEST_F(AppEventsTest, BytesThatAreNotUtf8StillMakeAValidLine) {
    initialiseNow();
    // 0xff and 0xfe never occur in UTF-8, and 0xc3 opens a two-byte sequence that is not finished
    // here.
    events().logAppEvent("bad\xff\xfe", std::nullopt, {{"k\xc3", 1}});
    events().logAppEvent("after", std::nullopt, {});
    const auto written = lines();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_TRUE(nlohmann::json::accept(written[0])) << written[0];
    // The parameter with the damaged key is still there, not dropped.
    EXPECT_EQ(nlohmann::json::parse(written[0])["params"].size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(written[1])["event"], "after");
}

TEST_F(AppEventsTest, EventsAreAppendedToWhatEarlierRunsWrote) {
    {
        // The block closes the stream, so the text is on disk before the service starts.
        std::ofstream earlier(folder.path() / "events.jsonl");
        earlier << "{\"time\":\"2026-01-01T00:00:00Z\",\"event\":\"old\",\"params\":{}}\n";
    }
    initialiseNow();
    events().logAppEvent("new", std::nullopt, {});
    const auto written = lines();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(written[0])["event"], "old");
    EXPECT_EQ(nlohmann::json::parse(written[1])["event"], "new");
}

TEST_F(AppEventsTest, ALastLineCutShortByACrashIsRepairedBeforeTheNextEvent) {
    const std::string old = R"({"time":"2026-01-01T00:00:00Z","event":"old","params":{}})";
    const std::string unended = R"({"time":"2026-01-01T00:00:01Z","event":"unended","params":{}})";
    // One state of the file at start-up. Names are compared in order, so both a lost event and a
    // leftover fragment would show.
    struct Case {
        const char* label;
        std::string earlier;             // what an earlier run left in the file
        std::vector<std::string> events; // the events in the file after one more, in order
        int warnings;
    };
    // A fragment or trailing zeros are removed with one warning, while a complete event that
    // merely lacks its line end is kept and ended without one.
    const Case cases[] = {
        {"torn last line", old + "\n" + R"({"time":"2026-01-01T00:0)", {"old", "new"}, 1},
        {"only a torn line", R"({"ti)", {"new"}, 1},
        {"zeros after the last line", old + "\n" + std::string(12, '\0'), {"old", "new"}, 1},
        {"a whole last event without its line end", old + "\n" + unended, {"old", "unended", "new"}, 0},
        {"sound file", old + "\n", {"old", "new"}, 0},
        {"empty file", "", {"new"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        {
            // The cases share one path, so the old content is cut away; binary mode puts the
            // bytes, zeros included, on disk as given.
            std::ofstream earlier(folder.path() / "events.jsonl", std::ios::binary | std::ios::trunc);
            earlier << c.earlier;
        }
        // Installs the services again after the file is prepared, so that start-up meets this
        // case's content.
        services().useDesktopServices(folder.path());
        engine::LogCapture log;
        initialiseNow();
        events().logAppEvent("new", std::nullopt, {});
        std::vector<std::string> names;
        for (const std::string& line : lines()) {
            // With exceptions turned off, parse() returns a discarded value for broken text, which
            // then fails the is_object() check.
            const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
            ASSERT_TRUE(entry.is_object()) << "not a whole event: " << line;
            names.push_back(entry["event"]);
        }
        EXPECT_EQ(names, c.events);
        EXPECT_EQ(log.count(engine::LogLevel::Warning), c.warnings);
        const std::string text = TempFolder::text(folder.path() / "events.jsonl");
        // A closing line end lets the next event begin on a line of its own.
        EXPECT_TRUE(text.ends_with("\n")) << text;
    }
}

TEST_F(AppEventsTest, WithoutAUsableFolderInitialisationFailsWithAWarning) {
    struct Case {
        const char* label;
        // Prepares the case under the given base folder and returns the path to hand to the
        // services.
        std::function<std::filesystem::path(const std::filesystem::path&)> folderFor;
    };
    const Case cases[] = {
        {"no folder", [](const std::filesystem::path&) { return std::filesystem::path(); }},
        {"events file is a folder",
         [](const std::filesystem::path& base) {
             // A directory under the file's own name prevents the events file from being opened
             // for writing.
             std::filesystem::create_directories(base / "blocked" / "events.jsonl");
             return base / "blocked";
         }},
    };
    for (const Case& c : cases) {
        services().useDesktopServices(c.folderFor(folder.path()));
        engine::LogCapture log;
        bool completed = false;
        events().initialise([&] { completed = true; }, [](bool) {});
        engine.frame(0.016f);
        // Completion is reported on failure too, so a caller has to ask isInitialised() to learn
        // the outcome.
        EXPECT_TRUE(completed) << c.label;
        EXPECT_FALSE(events().isInitialised()) << c.label;
        EXPECT_EQ(log.count(engine::LogLevel::Warning), 1) << c.label;
        events().logAppEvent("level_start", std::nullopt, {{"level", 1}}); // dropped, quietly
        // Still one line, the warning from start-up: a dropped event adds nothing to the log.
        EXPECT_EQ(log.lines().size(), 1u) << c.label;
    }
}

TEST_F(AppEventsTest, AFailingWriteIsLoggedOnceAndTheGameGoesOn) {
    std::error_code error;
    // On Linux this device can be opened, but writes to it fail as on a full disk. Initialisation
    // therefore succeeds and the failure comes with the events.
    std::filesystem::create_symlink("/dev/full", folder.path() / "events.jsonl", error);
    if (error) {
        GTEST_SKIP() << "no /dev/full to write to";
    }
    initialiseNow();
    engine::LogCapture log;
    for (int level = 1; level <= 5; ++level) {
        events().logAppEvent("level_start", std::nullopt, {{"level", level}});
        engine.frame(0.016f);
    }
    // Five events fail but one error is logged, so a full disk does not flood the log.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
    EXPECT_EQ(events().eventsWritten(), 0);
}

TEST_F(AppEventsTest, TheProgramHidingTheGameReachesTheHideShowCallback) {
    std::vector<bool> heard;
    events().initialise([] {}, [&](bool shown) { heard.push_back(shown); });
    // The callback is already registered but stays silent until initialisation completes, which is
    // why two values are heard and not three.
    events().setGameShown(false); // not initialised yet: nobody to tell
    engine.frame(0.016f);
    events().setGameShown(false);
    events().setGameShown(true);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(AppEventsTest, WithoutAnEventsFileTheHideShowCallbackIsStillHeard) {
    // Built directly with an empty folder path and the engine's clock. The engine does not run
    // this instance, so update() is called by hand after a frame has moved the time on.
    engine::DesktopAppEvents service(engine.time(), {});
    std::vector<bool> heard;
    service.initialise([] {}, [&](bool shown) { heard.push_back(shown); });
    engine::LogCapture log;
    engine.frame(0.016f);
    service.update();
    // Initialisation has been answered, though with failure, and that is enough for hide and show
    // to be passed on.
    ASSERT_FALSE(service.isInitialised());
    service.setGameShown(false);
    service.setGameShown(true);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(AppEventsTest, ACallbackThatThrowsIsLoggedAndTheFrameGoesOn) {
    events().initialise([] { throw std::runtime_error("handle of a destroyed object"); },
                        [](bool) { throw std::runtime_error("gone"); });
    engine::LogCapture log;
    EXPECT_NO_THROW(engine.frame(0.016f));
    // An exception from the completion callback does not undo the initialisation.
    EXPECT_TRUE(events().isInitialised());
    EXPECT_NO_THROW(events().setGameShown(false));
    // One error from each of the two callbacks.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 2);
}

} // namespace
} // namespace servicestest
