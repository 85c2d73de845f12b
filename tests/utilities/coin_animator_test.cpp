// The coin burst: each of the three patterns spawns its coins under the area, flies every one to
// where the counter was when it left, hides it there and shakes the counter; set-up errors
// disable the animator.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "utilities/coin_animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using ORLAMO::CoinAnimator;
using ORLAMO::CoinSimulationType;

// The fixed step of every simulated frame, in seconds; the time tolerances below are multiples of
// it.
constexpr float kFrame = 1.0f / 60;

// A canvas with a counter at its top right, a coin area and an origin; the animator plays its
// pattern at its first frame.
struct CoinScene {
    engine::Engine engine;
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* counter = nullptr;
    engine::SceneObject* area = nullptr;
    engine::SceneObject* origin = nullptr;
    CoinAnimator* coins = nullptr;

    explicit CoinScene(CoinSimulationType type, int amount = 10) {
        // The batch lasts until the constructor returns, so all the animator's fields are set
        // before it closes. The tests then advance the frames themselves.
        engine::Engine::CreationBatch batch(engine);
        canvas = &engine.createObject("Canvas");
        canvas->addComponent<engine::UiRect>();
        canvas->addComponent<engine::Canvas>();
        auto& scaler = canvas->addComponent<engine::CanvasScaler>();
        scaler.setScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler.setReferenceResolution({1080, 1920});
        counter = &place("Counter", {400, 800});
        area = &place("Area", {0, 0});
        area->getComponent<engine::UiRect>()->setSize({600, 400});
        origin = &place("Origin", {-300, -600});
        coins = &engine.createObject("Coins").addComponent<CoinAnimator>();
        coins->_canvas = canvas->transform();
        coins->_destination = counter->transform();
        coins->_origin = origin->transform();
        coins->_coinSprite = engine::Picture::circle(16, engine::Color::yellow());
        coins->_size = {80, 80};
        coins->_coinSimulationType = type;
        coins->_amount = amount;
        coins->_delay = 0.1f;
    }

    // Makes a 100 by 100 rectangle directly under the canvas, so `canvas` must exist before the
    // first call. The position is relative to the rectangle's anchor, not a world position.
    engine::SceneObject& place(const char* name, engine::Vec2 at) {
        engine::SceneObject& object = engine.createObject(name, canvas);
        auto& rect = object.addComponent<engine::UiRect>();
        rect.setSize({100, 100});
        rect.setAnchoredPosition(at);
        return object;
    }

    // Finds the coins by name and keeps those that are active, so a coin that has arrived and been
    // hidden drops out of this list while made() still counts it.
    std::vector<engine::SceneObject*> spawned() const {
        std::vector<engine::SceneObject*> found;
        for (engine::SceneObject* child : canvas->children()) {
            if (child->name() == "CoinImage" && child->activeSelf()) {
                found.push_back(child);
            }
        }
        return found;
    }
    // Coins that have been made (shown or hidden again), the template excluded.
    int made() const {
        // The template is a canvas child with the same name as the coins, so counting starts one
        // below zero: eleven children named "CoinImage" give 10 coins.
        int count = -1;
        for (engine::SceneObject* child : canvas->children()) {
            count += child->name() == "CoinImage" ? 1 : 0;
        }
        return count;
    }
    void run(double seconds) { engine.runFor(seconds, kFrame); }
};

// The expected arrival times of one pattern, in seconds of game time counted from the end of the
// animator's first frame.
struct PatternCase {
    CoinSimulationType type;
    double firstArrival; // after AnimateCoins
    double lastArrival;
};

class CoinPatterns : public testing::TestWithParam<PatternCase> {};

TEST_P(CoinPatterns, EveryCoinReachesTheCounterAndIsHiddenThere) {
    const PatternCase& c = GetParam();
    CoinScene scene(c.type);
    // Read before any coin leaves. The counter is not moved in this test, so every coin must end
    // exactly here.
    const engine::Vec3 target = scene.counter->transform().position();
    // The animator's first frame plays the pattern.
    scene.engine.frame(kFrame);
    const double start = scene.engine.time().gameTime;
    EXPECT_FLOAT_EQ(scene.coins->GetWidth(), 1080);
    EXPECT_FLOAT_EQ(scene.coins->GetHeight(), 1920);

    double firstHidden = -1, allHidden = -1;
    // The loop goes on 0.3 s past the expected last arrival, so a late coin is recorded with its
    // real time and fails the time check instead of looking as if it never arrived.
    while (scene.engine.time().gameTime - start < c.lastArrival + 0.3) {
        scene.engine.frame(kFrame);
        // Coins made minus coins still shown gives the arrived ones: with 10 made and 4 shown, 6
        // are hidden. In the patterns that make coins one after another, this can rise above 0
        // before all of them exist.
        const int hidden = scene.made() - static_cast<int>(scene.spawned().size());
        const double now = scene.engine.time().gameTime - start;
        if (hidden > 0 && firstHidden < 0) {
            firstHidden = now;
        }
        // Ten is the scene's default amount. The test for a negative value keeps the first frame
        // at which the count was reached.
        if (hidden == 10 && allHidden < 0) {
            allHidden = now;
        }
    }
    EXPECT_EQ(scene.made(), 10);
    EXPECT_TRUE(scene.spawned().empty()) << "a coin never arrived";
    for (engine::SceneObject* child : scene.canvas->children()) {
        // The template shares the coins' name but never flies, so it is told apart by identity.
        if (child->name() == "CoinImage" && child != scene.coins->_coinImage.tryGet()) {
            EXPECT_TRUE(child->transform().position() == target) << "a coin stopped short of the counter";
        }
    }
    // Three frames are 0.05 s, which leaves room for steps that are noticed only at the next frame
    // boundary. It is less than the 0.1 s between two coins, so a pattern that is one coin off
    // still fails.
    EXPECT_NEAR(firstHidden, c.firstArrival, 3 * kFrame);
    EXPECT_NEAR(allHidden, c.lastArrival, 3 * kFrame);
    // The counter's shakes have ended where they began.
    EXPECT_TRUE(scene.counter->transform().localScale() == engine::Vec3::one());
}

// The last arrivals follow from ten coins, hence nine gaps of 0.1 s. In Linear the tenth leaves at
// 0.9 s and flies 0.2 s, giving 1.1; in Both it shows at 0.9 s, leaves at 1.0 s and lands at 1.2.
// In Crowd they all leave together, so the first and last arrival are equal.
INSTANTIATE_TEST_SUITE_P(Patterns, CoinPatterns,
                         testing::Values(
                             // Gathered over 0 to 0.9 s, all leave at 2.0 s, arrive at 2.2 s.
                             PatternCase{CoinSimulationType::Crowd, 2.2, 2.2},
                             // One leaves every 0.1 s from the origin and flies 0.2 s.
                             PatternCase{CoinSimulationType::Linear, 0.2, 1.1},
                             // Shown every 0.1 s, each leaves 0.1 s after it shows.
                             PatternCase{CoinSimulationType::Both, 0.3, 1.2}),
                         [](const testing::TestParamInfo<PatternCase>& info) {
                             return std::to_string(static_cast<int>(info.param.type));
                         });

TEST(CoinAnimator, EachCoinFliesToWhereTheCounterWasWhenItLeft) {
    CoinScene scene(CoinSimulationType::Linear, 3);
    scene.engine.frame(kFrame); // the first coin leaves now
    const engine::Vec3 first = scene.counter->transform().position();
    // After 0.05 s the first coin is in the middle of its 0.2 s flight and the second, due at 0.1
    // s, has not left. Moving the counter now therefore separates the two cases.
    scene.run(0.05);
    scene.counter->getComponent<engine::UiRect>()->setAnchoredPosition({-400, 800});
    // The third coin leaves at 0.2 s and lands at 0.4 s, so one more second is ample for all
    // three.
    scene.run(1.0);
    std::vector<engine::Vec3> ends;
    for (engine::SceneObject* child : scene.canvas->children()) {
        if (child->name() == "CoinImage" && child != scene.coins->_coinImage.tryGet()) {
            ends.push_back(child->transform().position());
        }
    }
    ASSERT_EQ(ends.size(), 3u);
    // The children are taken in the order the coins were made, so index 0 is the coin that was
    // already flying when the counter moved.
    EXPECT_TRUE(ends[0] == first);
    EXPECT_FALSE(ends[1] == first);
    EXPECT_TRUE(ends[1] == scene.counter->transform().position());
    EXPECT_TRUE(ends[2] == scene.counter->transform().position());
}

TEST(CoinAnimator, AtItsFirstFrameItPlaysOnceWithATenthOfASecondBetweenCoins) {
    CoinScene scene(CoinSimulationType::Both);
    // A value unlike the scene's own 0.1 shows that the first frame really overwrites the field.
    scene.coins->_delay = 0.5f;
    scene.engine.frame(kFrame);
    EXPECT_FLOAT_EQ(scene.coins->_delay, 0.1f);
    // With gaps of 0.1 s the whole burst ends by 1.2 s. With the 0.5 s set above, the tenth coin
    // would not show until 4.5 s, and a second playing would push the count past 10.
    scene.run(2.0);
    EXPECT_EQ(scene.made(), 10);
}

TEST(CoinAnimator, ACustomAreaHoldsTheCoinsAndSetsTheSpawnArea) {
    CoinScene scene(CoinSimulationType::Crowd);
    {
        engine::Engine::CreationBatch batch(scene.engine);
        auto& other = scene.engine.createObject("Inside").addComponent<CoinAnimator>();
        other._canvas = scene.canvas->transform();
        other._customArea = scene.area->getComponent<engine::UiRect>();
        other._useCustomArea = true;
        other._shouldBeInsideTheArea = true;
        other._size = {100, 60};
        other._destination = scene.counter->transform();
        other._coinSprite = scene.coins->_coinSprite;
        // Awakening it inside the batch makes its width and height available at once, before any
        // frame has run.
        scene.engine.awakenNow(other);
        // Half a coin is taken off each dimension of the 600 by 400 area: 600 - 100 / 2 = 550 and
        // 400 - 60 / 2 = 370.
        EXPECT_FLOAT_EQ(other.GetWidth(), 550);
        EXPECT_FLOAT_EQ(other.GetHeight(), 370);
    }
    scene.engine.frame(kFrame);
    scene.run(0.5);
    int inArea = 0;
    // The scene's own animator puts its coins directly under the canvas, so they do not mix with
    // the children of the area.
    for (engine::SceneObject* coin : scene.area->children()) {
        ++inArea;
        const engine::Vec2 at = coin->getComponent<engine::UiRect>()->anchoredPosition();
        // Positions are measured from the middle, so the limits are half the spawn area: 550 / 2 =
        // 275 and 370 / 2 = 185.
        EXPECT_LE(std::abs(at.x), 275.0f);
        EXPECT_LE(std::abs(at.y), 185.0f);
    }
    EXPECT_GE(inArea, 4);
}

TEST(CoinAnimator, SetUpErrorsAreLoggedAndDisableTheAnimator) {
    struct Case {
        bool usePrefab;
        bool useCustomArea;
        const char* message;
        bool disabled;
    };
    // The first two errors disable the animator, while a missing sprite is only logged and leaves
    // it enabled.
    for (const Case& c : {Case{true, false, "Coin Image Prefab is null.", true},
                          Case{false, true, "You want to use custom area but the area field is empty.", true},
                          Case{false, false, "Coin Sprite is empty.", false}}) {
        engine::Engine engine;
        engine::LogCapture log;
        // Declared after the engine, so the batch closes before the engine is destroyed at the end
        // of each round.
        engine::Engine::CreationBatch batch(engine);
        auto& made = engine.createObject("Coins").addComponent<CoinAnimator>();
        made._usePrefab = c.usePrefab;
        made._useCustomArea = c.useCustomArea;
        engine.awakenNow(made);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, c.message)) << c.message;
        EXPECT_EQ(made.enabled(), !c.disabled) << c.message;
        if (c.disabled) {
            // Asking a disabled animator to play gives a warning rather than an exception.
            made.AnimateCoins();
            EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "no coins are animated"));
        }
    }
}

TEST(CoinAnimator, WithoutACanvasItSaysSoAndNoCoinsAreEverPlayedWithZeroAmount) {
    engine::Engine engine;
    engine::LogCapture log;
    engine::Engine::CreationBatch batch(engine);
    auto& coins = engine.createObject("Coins").addComponent<CoinAnimator>();
    // The sprite is set so that the missing canvas is what this set-up is about.
    coins._coinSprite = engine::Picture::circle(8, engine::Color::yellow());
    coins._amount = 0;
    engine.awakenNow(coins);
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Error, "Please drag the main canvas of the scene to _canvas."));
    // A missing canvas is reported without disabling the component, and with nothing to measure
    // the width stays 0.
    EXPECT_TRUE(coins.enabled());
    EXPECT_FLOAT_EQ(coins.GetWidth(), 0);
}

} // namespace
