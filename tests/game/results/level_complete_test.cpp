// The results screen's timed sequence on game time: stars, combo texts and sounds, the coin
// count-up, the coin burst, the crediting of the coins to the balance and the store, the continue
// button; and the win that opens it.
#include "engine/store/key_value_store.h"
#include "game/audio/audio_manager.h"
#include "tests/game/results/results_scene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr double kFrame = ResultsScene::kFrame;

// A step may land up to a frame late for each wait chained before it (waits end on frame
// boundaries), never early.
void expectAt(const ResultsScene& scene, const std::string& step, double expected, int chained) {
    const std::optional<double> at = scene.stepTime(step);
    ASSERT_TRUE(at.has_value()) << step << " never happened";
    const double offset = *at - scene.openedAt;
    EXPECT_GE(offset, expected - 1e-6) << step;
    EXPECT_LE(offset, expected + chained * kFrame + 1e-6) << step;
}

struct SequenceCase {
    int stars;
    std::vector<std::string> combos; // the combo text after each star
};

class ResultsSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(ResultsSequence, StarsCoinsCreditAndContinueComeAtTheirGameTimes) {
    const SequenceCase& c = GetParam();
    ResultsScene scene({.stars = c.stars, .coinAddPerStar = 10, .levelCount = 0, .storedGold = 40});
    GameHandler& handler = scene.handler();
    ASSERT_EQ(handler.gold, 40);
    LevelComplete& results = scene.results();
    scene.open();
    EXPECT_TRUE(scene.panel->activeSelf());

    const double last = 0.1 + 0.5 * (c.stars - 1);
    for (int i = 0; i < c.stars; ++i) {
        const double at = 0.1 + 0.5 * i;
        scene.runUntil(scene.openedAt + at + 2 * kFrame);
        // Star i is earned, with its combo text and its coins, and the next one is not yet.
        expectAt(scene, "star " + std::to_string(i + 1), at, 2);
        EXPECT_EQ(results.stars->child(i).getComponent<engine::Image>()->color(), engine::Color::white());
        if (i + 1 < c.stars) {
            EXPECT_NE(results.stars->child(i + 1).getComponent<engine::Image>()->color(),
                      engine::Color::white());
        }
        EXPECT_EQ(results.resultText->text(), c.combos[static_cast<size_t>(i)]);
        EXPECT_EQ(results.coinText->text(), "+" + std::to_string(20 * (i + 1)));
        EXPECT_EQ(scene.starts("Combo" + std::to_string(i + 1)).size(), i < 3 ? 1u : 0u);
        EXPECT_TRUE(results.earnCoins->activeSelf());
        EXPECT_EQ(handler.gold, 40) << "credited before the last star";
    }
    EXPECT_TRUE(results.starPs->activeSelf());
    EXPECT_EQ(results.doublecoinText->text(), std::to_string(600 * c.stars));

    scene.runUntil(scene.openedAt + last + 2.3);
    EXPECT_EQ(handler.gold, 40);
    EXPECT_EQ(engine::prefs().getInt("Gold"), 40);
    scene.runUntil(scene.openedAt + last + 2.35 + 3 * kFrame);
    EXPECT_EQ(handler.gold, 40 + 20 * c.stars);
    EXPECT_EQ(engine::prefs().getInt("Gold"), 40 + 20 * c.stars);
    EXPECT_EQ(handler.goldText->text(), std::to_string(40 + 20 * c.stars));
    EXPECT_FALSE(scene.continueButton->sceneObject().activeSelf());

    scene.runUntil(scene.openedAt + last + 4.25 + 5 * kFrame);
    EXPECT_TRUE(scene.continueButton->sceneObject().activeSelf());

    expectAt(scene, "coins fly", last + 0.1, 3);
    expectAt(scene, "coins credited, gold " + std::to_string(40 + 20 * c.stars), last + 2.35, 3);
    expectAt(scene, "continue shown", last + 4.25, 5);
    EXPECT_EQ(scene.starts("CoinSpawn").size(), 10u);
    EXPECT_EQ(scene.starts("IncCoin").size(), 1u);
    EXPECT_EQ(scene.starts("AnimalProgress").size(), 1u); // LevelCount 0 has a reward to fill
    // The coins of the burst all reached the counter and were hidden there.
    int coins = 0;
    for (engine::SceneObject* coin : scene.coinArea->children()) {
        ++coins;
        EXPECT_FALSE(coin->activeSelf());
    }
    EXPECT_EQ(coins, 20); // the animator's own first-frame burst and the win's
}

INSTANTIATE_TEST_SUITE_P(
    Stars, ResultsSequence,
    testing::Values(SequenceCase{1, {"NICE !"}}, SequenceCase{2, {"NICE !", "GREAT !"}},
                    SequenceCase{3, {"NICE !", "GREAT !", "PERFECT !"}},
                    SequenceCase{5, {"NICE !", "GREAT !", "PERFECT !", "PERFECT !", "PERFECT !"}}),
    [](const testing::TestParamInfo<SequenceCase>& info) {
        return std::to_string(info.param.stars) + "Stars";
    });

TEST(ResultsScreen, ASecondOpeningReplaysTheSequenceButCreditsNothingMore) {
    ResultsScene scene({.stars = 3, .coinAddPerStar = 10});
    scene.open();
    scene.runUntil(scene.openedAt + 6);
    ASSERT_EQ(scene.handler().gold, 60);
    scene.open();
    scene.runUntil(scene.openedAt + 6);
    EXPECT_EQ(scene.results().coinText->text(), "+120"); // the badge counts on
    EXPECT_EQ(scene.handler().gold, 60);
    EXPECT_EQ(engine::prefs().getInt("Gold"), 60);
    EXPECT_EQ(scene.starts("IncCoin").size(), 1u);
}

TEST(ResultsScreen, NoStarsShowNothingCreditNothingAndNeverOfferContinue) {
    ResultsScene scene({.stars = 0, .coinAddPerStar = 10});
    scene.open();
    scene.runUntil(scene.openedAt + 8);
    EXPECT_FALSE(scene.logged("star 1"));
    EXPECT_FALSE(scene.continueButton->sceneObject().activeSelf());
    EXPECT_EQ(scene.handler().gold, 0);
}

// The win: the level flow stores the coins the screen will credit together with the level
// progress, and opens the screen 1.25 s later; the screen then stores the same balance.
TEST(ResultsScreen, AWinStoresItsCoinsWithItsProgressAndOpensTheScreenLater) {
    ResultsScene scene({.stars = 3, .coinAddPerStar = 10, .levelCount = 4, .storedGold = 15});
    GameHandler& handler = scene.handler();
    handler.OnStart();
    const double wonAt = scene.engine.time().gameTime;
    handler.OnLevelCompleted();
    EXPECT_EQ(engine::prefs().getInt("LevelCount"), 5);
    EXPECT_EQ(engine::prefs().getInt("Gold"), 75);
    EXPECT_EQ(handler.gold, 15); // shown when the screen credits them

    scene.runUntil(wonAt + 1.2);
    EXPECT_FALSE(scene.panel->activeSelf());
    scene.runUntil(wonAt + 1.25 + 2 * kFrame);
    EXPECT_TRUE(scene.panel->activeSelf());
    scene.openedAt = wonAt + 1.25;
    expectAt(scene, "opened", 0, 1);

    scene.runUntil(wonAt + 8);
    EXPECT_EQ(handler.gold, 75);
    EXPECT_EQ(engine::prefs().getInt("Gold"), 75);
}

// The coins are worked out once, at the win: the screen counts up to and credits the figure the
// win stored, even when the scene's setting changes in between.
TEST(ResultsScreen, TheScreenCountsAndCreditsTheCoinsTheWinStored) {
    ResultsScene scene({.stars = 3, .coinAddPerStar = 10, .levelCount = 2, .storedGold = 15});
    GameHandler& handler = scene.handler();
    handler.OnStart();
    const double wonAt = scene.engine.time().gameTime;
    handler.OnLevelCompleted();
    ASSERT_EQ(engine::prefs().getInt("Gold"), 75);
    scene.results().coinAddPerStar = 50;

    scene.runUntil(wonAt + 8);
    EXPECT_EQ(scene.results().coinText->text(), "+60");
    EXPECT_EQ(handler.gold, 75);
    EXPECT_EQ(engine::prefs().getInt("Gold"), 75);
}

TEST(ResultsScreen, WithoutAnAudioDeskOrCoinAnimatorTheSequenceStillCreditsAndContinues) {
    ResultsScene scene({.stars = 2, .coinAddPerStar = 5});
    scene.engine.destroy(scene.coins());
    scene.engine.destroy(*scene.engine.first<AudioManager>());
    scene.engine.frame(ResultsScene::kFrame);
    scene.open();
    scene.runUntil(scene.openedAt + 6);
    EXPECT_EQ(scene.handler().gold, 20);
    EXPECT_TRUE(scene.continueButton->sceneObject().activeSelf());
}

} // namespace
