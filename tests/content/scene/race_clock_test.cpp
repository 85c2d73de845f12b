// The HUD's race clock through a whole race of level 1: hidden and still before the start tap,
// counting from it on game time (so not through the tutorial pauses), and stopped at the player's finish.

#include "tests/content/scene/scene_fixture.h"

#include "engine/ui/label.h"
#include "utilities/timer.h"

#include <gtest/gtest.h>

namespace {

TEST(RaceClock, CountsTheRaceFromTheStartTapToThePlayersFinish) {
    LevelScene scene(0);
    scene.frames(30);
    ORLAMO::Timer* clock = ORLAMO::Timer::Instance().tryGet();
    ASSERT_NE(clock, nullptr);
    engine::Label* shown = clock->getComponent<engine::Label>();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->enabled()) << "the clock is hidden on the start screen";
    EXPECT_EQ(clock->elapsedSeconds(), 0);

    scene.press("Space");
    const double startedAt = scene.engine.time().gameTime;
    EXPECT_TRUE(shown->isActiveAndEnabled());
    // Level 1 stops game time at each tutorial; pressing the suggested button goes on.
    for (int pauses = 0; pauses < 10 && !scene.player().IsLevelCompleted; ++pauses) {
        ASSERT_TRUE(scene.runUntil(
            [&] { return scene.player().IsLevelCompleted || scene.engine.time().timeScale == 0; }, 60));
        if (scene.engine.time().timeScale == 0) {
            const float before = clock->elapsedSeconds();
            scene.frames(30);
            EXPECT_EQ(clock->elapsedSeconds(), before) << "the clock runs on game time";
            scene.press(scene.keyOf(static_cast<Mode>(scene.suggestedMode())));
        }
    }
    ASSERT_TRUE(scene.player().IsLevelCompleted);
    const double raceSeconds = scene.engine.time().gameTime - startedAt;
    scene.frames(120);
    EXPECT_FALSE(clock->running());
    EXPECT_NEAR(clock->elapsedSeconds(), raceSeconds, 2.5 * LevelScene::kFrame);
    EXPECT_GT(clock->elapsedSeconds(), 15);
    EXPECT_EQ(shown->text(), ORLAMO::Timer::Format(clock->elapsedSeconds()));
    EXPECT_TRUE(shown->isActiveAndEnabled()) << "the time stays on screen after the finish";
}

} // namespace
