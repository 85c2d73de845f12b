/*
 * Runs the program inside the test process and checks its exit code, its two output streams and
 * the store it leaves on disk. The later tests skip runProgram: they load the level scene into an
 * engine of their own, send it input through deliverInput and step it by fixed frames, with a
 * store held in memory. The store set through engine::setPrefs is shared by the process, so a test
 * replaces or drops it before relying on a fresh one.
 */
#include "app/program.h"

#include "content/level/level_data.h"
#include "content/scene/level_scene.h"
#include "engine/core/engine.h"
#include "engine/platform/input_event.h"
#include "engine/store/file_store.h"
#include "engine/store/key_value_store.h"
#include "game/level/game_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Gives each test a data folder named after the process id and the test, so that test processes
// running side by side do not meet in one folder. The folder is removed before the test as well as
// after it, because a killed run can leave one behind under a process id that comes round again.
class ProgramTest : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("modedash-program-" + std::to_string(getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Sets the data folder and nothing else; a headless test has to add its own limit, or the run
    // has no end.
    modedash::Options options() const {
        modedash::Options o;
        o.dataDir = folder_.string();
        return o;
    }

    // The fixture never creates this folder, so a test's first run starts without one.
    std::filesystem::path folder_;
};

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the variable is changed, since setenv may invalidate the
        // pointer that getenv returned.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty old_ means the variable was not set, which differs from being set to an empty
        // string, so it is unset again.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would put the old value back a second time, at the wrong moment.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(ProgramTest, HeadlessRunEndsAtItsLimitAndLeavesTheStore) {
    struct Case {
        const char* name;
        std::optional<long long> frames;
        std::optional<double> seconds;
    };
    const Case cases[] = {{"frames", 30, std::nullopt}, {"seconds", std::nullopt, 1.5}};
    // Both cases use the same folder, so the second run also covers opening a store that already
    // exists.
    for (const Case& c : cases) {
        modedash::Options o = options();
        o.testScene = true;
        o.headless = true;
        o.frames = c.frames;
        o.seconds = c.seconds;
        std::ostringstream out, err;
        EXPECT_EQ(modedash::runProgram(o, out, err), 0) << c.name << err.str();
        EXPECT_TRUE(err.str().empty()) << c.name << err.str();
        // The store was opened in the data folder and is still a file after the flush.
        EXPECT_TRUE(std::filesystem::is_regular_file(folder_ / "progress.db")) << c.name;
    }
}

// Counts its frames into the store and, when the program quits, writes the count once more.
class QuitRecorder : public engine::ComponentOf<QuitRecorder> {
  public:
    void onFrame() override { ++frames_; }
    // Needs the program's store to be in place still, so runProgram must notify the components
    // before it lets go of the store.
    void onQuit() override { engine::prefs().setInt("QuitFrames", frames_); }

  private:
    int frames_ = 0;
};

TEST_F(ProgramTest, QuittingNotifiesComponentsAndTheStoreKeepsWhatTheyWrote) {
    modedash::Options o = options();
    o.headless = true;
    o.frames = 42;
    std::ostringstream out, err;
    // Replaces the usual scene with a single object, so the run needs no level and no autopilot.
    const auto scene = [](engine::Engine& e) { e.createObject("Recorder").addComponent<QuitRecorder>(); };
    ASSERT_EQ(modedash::runProgram(o, out, err, scene), 0) << err.str();
    // Read back from disk, as the next launch would.
    engine::setPrefs(nullptr);
    const auto store = engine::openKeyValueStore(folder_);
    ASSERT_TRUE(store->persistent());
    // 42 frames must give exactly 42: the first frame counts, and quitting adds none.
    EXPECT_EQ(store->getInt("QuitFrames"), 42);
}

TEST_F(ProgramTest, OptionsForTheGameSceneAreNamedAsNotApplying) {
    modedash::Options o = options();
    o.testScene = true;
    o.headless = true;
    o.frames = 2;
    o.races = 1;
    std::ostringstream out, err;
    EXPECT_EQ(modedash::runProgram(o, out, err), 0);
    // The notice goes to the normal output and the exit code stays 0, so an option without effect
    // does not fail the run.
    EXPECT_NE(out.str().find("--races"), std::string::npos) << out.str();
}

TEST_F(ProgramTest, WithoutADisplayAWindowedRunSaysSoAndExitsWithOne) {
    const ScopedEnv display("DISPLAY", nullptr);
    const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    // This variable can make SDL pick a driver that needs no display, so it has to go along with
    // the two display variables.
    const ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    modedash::Options o = options();
    // Ends the run soon should a window open after all.
    o.frames = 2;
    std::ostringstream out, err;
    EXPECT_EQ(modedash::runProgram(o, out, err), 1);
    const std::string message = err.str();
    EXPECT_NE(message.find("no display"), std::string::npos) << message;
    EXPECT_NE(message.find("--headless"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

} // namespace

// After a win the keys wait for the results screen: Space and Enter go on to the next level once
// the continue button shows, R and the mode keys never do.
TEST(ContinueKeys, AfterAWinSpaceAndEnterPressTheShownContinueButton) {
    for (const char* key : {"Space", "Enter"}) {
        // A new store for each key, so progress saved by the first win cannot affect the second
        // pass.
        engine::setPrefs(std::make_unique<engine::MemoryKeyValueStore>());
        engine::Engine engine;
        content::SceneOptions sceneOptions;
        sceneOptions.assetsFolder = content::assetsDirectory();
        auto registered = content::registerLevelScene(engine, sceneOptions);
        ASSERT_TRUE(registered) << registered.error;
        engine.loadScene(content::kLevelSceneIndex);
        engine.frame(1.0f / 60);
        // This reference turns false once its handler is gone, which is how the checks below see
        // that the level was replaced.
        engine::Ref<GameHandler> before = GameHandler::Instance();
        ASSERT_TRUE(before);
        before->OnStart();
        // The win is reported directly, so no race has to be run.
        before->OnLevelCompleted();
        auto pressKey = [&](const char* name) {
            engine::platform::InputEvent press;
            press.kind = engine::platform::InputKind::KeyDown;
            press.key = name;
            modedash::deliverInput(engine, press, engine::platform::DrawArea::whole({540, 960}));
            press.kind = engine::platform::InputKind::KeyUp;
            modedash::deliverInput(engine, press, engine::platform::DrawArea::whole({540, 960}));
            // One frame after the key is released lets the press take effect before the caller
            // checks the handler.
            engine.frame(1.0f / 60);
        };
        // Before the continue button shows, the key does nothing; the others never do.
        engine.runFor(3.0, 1.0f / 60);
        for (const char* other : {key, "R", "1"}) {
            pressKey(other);
            ASSERT_TRUE(before) << other << " went on before the results screen offered it";
        }
        engine.runFor(4.0, 1.0f / 60);
        for (const char* other : {"R", "1"}) {
            pressKey(other);
            ASSERT_TRUE(before) << other << " went on after a win";
        }
        // The key under test comes last, since it ends the level that the other presses need.
        pressKey(key);
        EXPECT_FALSE(before) << key << " did not go on to the next level";
    }
}

TEST(WindowVisibility, HidingTheWindowStopsGameTimeAndShowingItStartsItAgain) {
    engine::setPrefs(std::make_unique<engine::MemoryKeyValueStore>());
    engine::Engine engine; // the desktop services without a data folder: no event log
    content::SceneOptions sceneOptions;
    sceneOptions.assetsFolder = content::assetsDirectory();
    auto registered = content::registerLevelScene(engine, sceneOptions);
    ASSERT_TRUE(registered) << registered.error;
    engine.loadScene(content::kLevelSceneIndex);
    engine.runFrames(3, 1.0f / 60);
    const auto visibility = [&](engine::platform::InputKind kind) {
        engine::platform::InputEvent event;
        event.kind = kind;
        modedash::deliverInput(engine, event, engine::platform::DrawArea::whole({540, 960}));
    };

    visibility(engine::platform::InputKind::Hidden);
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    const double stopped = engine.time().gameTime;
    // Half a second of frames passes while the window is hidden, and game time must not move at
    // all, hence the exact comparison.
    engine.runFrames(30, 1.0f / 60);
    EXPECT_EQ(engine.time().gameTime, stopped);

    visibility(engine::platform::InputKind::Shown);
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    engine.runFrames(30, 1.0f / 60);
    // 30 frames of 1/60 s add 0.5 s. The hidden half second is not made up, or the sum would be
    // near 1.0; the tolerance absorbs the rounding of 1/60 as a float.
    EXPECT_NEAR(engine.time().gameTime, stopped + 0.5, 1e-4);
}
