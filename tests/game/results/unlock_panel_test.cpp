// The unlock panel: the bar's range and label for each won level of the first six, the reveal on
// every second of them with its name, sparkles, claim button and decline control, none from
// level 7 on, and LoosIt.
#include "engine/ui/ui_rect.h"
#include "tests/game/results/results_scene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr double kFrame = ResultsScene::kFrame;
// Three stars at 0.1, 0.6 and 1.1 s. Scenes with another star count need a different value.
constexpr double kLast = 1.1; // the last of three stars, after the opening

// One won level and what the panel should show for it. The level is given as stored before the
// win; minSlider and maxSlider are the bar's fill before and after its move, and an empty name
// means that no reward is announced.
struct UnlockRow {
    int levelCount;
    int replayCount;
    int preset; // -1: no display
    float minSlider, maxSlider;
    const char* startLabel;
    bool reveal;
    const char* name;
};

class UnlockTable : public testing::TestWithParam<UnlockRow> {};

// Checks four moments in turn: after the first frame, just before the bar moves, just after it
// stops, and once the reveal's last step is over. The fill must hold still until the second
// moment.
TEST_P(UnlockTable, PreparesTheBarAndRevealsEverySecondReward) {
    const UnlockRow& row = GetParam();
    ResultsScene scene({.stars = 3, .levelCount = row.levelCount, .replayCount = row.replayCount});
    LevelComplete& results = scene.results();
    const bool display = row.preset >= 0;
    // Guards the table itself. A round has ten levels, so LevelCount 3 with ReplayCount 1 is level
    // 14, beyond the six that have a display, while LevelCount 5 in the first round is level 6 and
    // still has one.
    ASSERT_EQ(scene.handler().LevelNo <= 6, display);

    // At the first frame.
    EXPECT_FLOAT_EQ(results.minSlider, row.minSlider);
    EXPECT_FLOAT_EQ(results.maxSlider, row.maxSlider);
    EXPECT_EQ(scene.showcase->activeSelf(), display);
    EXPECT_EQ(results.progressText->sceneObject().activeSelf(), display);
    EXPECT_EQ(results._ModelViewFill->sceneObject().activeSelf(), display);
    EXPECT_EQ(results._ModelViewBG->sceneObject().activeSelf(), display);
    if (display) {
        EXPECT_EQ(results.progressText->text(), row.startLabel);
        EXPECT_FLOAT_EQ(results._ModelViewImageFill->fillAmount(), row.minSlider);
        const engine::SceneObject* model =
            &results._ModelViewPreset[static_cast<size_t>(row.preset)].ObjectPrefab->sceneObject();
        // Both views must report the preset's own template, compared by address: the background
        // view and the filling view on top of it show the same model.
        EXPECT_EQ(results._ModelViewFill->displayedModel(), model);
        EXPECT_EQ(results._ModelViewBG->displayedModel(), model);
        EXPECT_EQ(results._ModelViewFill->displayed().cameraDistance, 2);
    } else {
        EXPECT_FLOAT_EQ(scene.progressBox->getComponent<engine::UiRect>()->size().y, 700);
        EXPECT_EQ(results._ModelViewFill->displayedModel(), nullptr);
    }

    scene.open();
    // The bar moves from 2.5 s after the last star for 0.5 s.
    scene.runUntil(scene.openedAt + kLast + 2.5 - kFrame);
    if (display) {
        EXPECT_FLOAT_EQ(results._ModelViewImageFill->fillAmount(), row.minSlider);
    }
    // The move ends 3.0 s after the last star. The four extra frames allow for the chained waits,
    // each of which can end up to a frame late.
    scene.runUntil(scene.openedAt + kLast + 3.0 + 4 * kFrame);
    EXPECT_EQ(scene.starts("AnimalUnlock").size(), row.reveal ? 1u : 0u);
    EXPECT_EQ(scene.starts("AnimalProgress").size(), row.levelCount <= 5 ? 1u : 0u);
    EXPECT_EQ(scene.logged("unlock reveal"), row.reveal);
    // Rows without a display also log the progress step, so exactly one of the two outcomes is
    // expected for each row.
    EXPECT_EQ(scene.logged("unlock progress"), !row.reveal);
    if (display) {
        EXPECT_FLOAT_EQ(results._ModelViewImageFill->fillAmount(), row.maxSlider);
        // The label is empty after a reveal because the update that reaches 1 clears it instead of
        // leaving "100% PROGRESS".
        EXPECT_EQ(results.progressText->text(), row.reveal ? "" : "50% PROGRESS");
    }
    // The double coin button is held back when a reward is revealed, as the claim button comes up
    // in its place.
    EXPECT_EQ(results.doubleCoinButton->activeSelf(), !row.reveal);

    // Late enough for the slowest step: the decline control is due at 7.5 s and may take 8 more
    // frames, about 7.63 s.
    scene.runUntil(scene.openedAt + kLast + 8);
    EXPECT_EQ(results.animalUnlockText->text(), row.name);
    EXPECT_EQ(results.claimButton->activeSelf(), row.reveal);
    EXPECT_EQ(results.loseText->activeSelf(), row.reveal);
    EXPECT_EQ(results.ps->activeSelf(), row.reveal);
    EXPECT_EQ(results.unlockText->activeSelf(), row.reveal);
    if (row.reveal) {
        EXPECT_EQ(results.bg->color(), engine::Color::white());
        // The reveal shrinks the progress box away and enlarges the showcase, moving it up from y
        // -100 to the middle.
        EXPECT_TRUE(scene.progressBox->transform().localScale() == engine::Vec3::zero());
        EXPECT_TRUE(scene.showcase->transform().localScale() == (engine::Vec3{2.25f, 2.25f, 2.25f}));
        EXPECT_NEAR(scene.showcase->transform().localPosition().y, 0, 1e-3);
        EXPECT_FALSE(results._ModelViewBG->sceneObject().activeSelf());
        EXPECT_TRUE(results.unlockText->transform().localScale() == engine::Vec3::one());
        // The reveal's steps, after the last star.
        const double at = scene.openedAt + kLast;
        // The allowance grows from 4 to 8 frames along the sequence, because each further wait
        // starts from the late end of the one before.
        EXPECT_NEAR(*scene.stepTime("unlock reveal") - at, 3.0, 4 * kFrame);
        EXPECT_NEAR(*scene.stepTime("unlock named") - at, 4.0, 5 * kFrame);
        EXPECT_NEAR(*scene.stepTime("claim shown") - at, 4.5, 6 * kFrame);
        EXPECT_NEAR(*scene.stepTime("decline shown") - at, 7.5, 8 * kFrame);
        // Continue is due 4.25 s after the last star, so it precedes the claim button at 4.5 s
        // even when there is a reveal.
        EXPECT_LT(*scene.stepTime("continue shown"), *scene.stepTime("claim shown"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, UnlockTable,
    testing::Values(UnlockRow{0, 0, 0, 0, 0.5f, "0% PROGRESS", false, ""},
                    UnlockRow{1, 0, 0, 0.5f, 1, "50% PROGRESS", true, "Skate Board"},
                    UnlockRow{2, 0, 1, 0, 0.5f, "0% PROGRESS", false, ""},
                    UnlockRow{3, 0, 1, 0.5f, 1, "50% PROGRESS", true, "Barbed Wire Crawl"},
                    UnlockRow{4, 0, 2, 0, 0.5f, "0% PROGRESS", false, ""},
                    UnlockRow{5, 0, 2, 0.5f, 1, "50% PROGRESS", true, "HURDLE JUMP"},
                    // Level 14 and 17 of a second round: no display; a low index still plays
                    // the progress sound.
                    UnlockRow{3, 1, -1, 0, 0, "", false, ""}, UnlockRow{6, 1, -1, 0, 0, "", false, ""}),
    [](const testing::TestParamInfo<UnlockRow>& info) {
        // The round is part of the name because LevelCount 3 occurs in two rows, and test names
        // within a suite must differ.
        return "LevelCount" + std::to_string(info.param.levelCount) + "Round" +
               std::to_string(info.param.replayCount);
    });

TEST(UnlockPanel, TheLabelCountsInTwoDigitsAndOnlyTheLastUpdateTriggersTheUnlock) {
    ResultsScene scene({.levelCount = 1});
    LevelComplete& results = scene.results();
    results.UpdateSlider(0.07f);
    EXPECT_EQ(results.progressText->text(), "07% PROGRESS");
    results.UpdateSlider(0.9999f);
    EXPECT_EQ(results.progressText->text(), "100% PROGRESS");
    EXPECT_TRUE(scene.starts("AnimalUnlock").empty());
    results.UpdateSlider(1);
    EXPECT_EQ(results.progressText->text(), "");
    EXPECT_EQ(scene.starts("AnimalUnlock").size(), 1u);
}

TEST(UnlockPanel, LoosItReturnsThePanelToTheStateWithoutAnUnlock) {
    for (bool revealed : {true, false}) {
        SCOPED_TRACE(revealed);
        // LevelCount 3 fills the second half of a bar and ends in a reveal; LevelCount 0 stops at
        // half. Each pass builds its own scene with a newly seeded store, so neither depends on
        // the other.
        ResultsScene scene({.levelCount = revealed ? 3 : 0});
        LevelComplete& results = scene.results();
        scene.open();
        scene.runUntil(scene.openedAt + kLast + 8);
        results.LoosIt();
        EXPECT_FALSE(results.unlockText->activeSelf());
        EXPECT_FALSE(results.claimButton->activeSelf());
        EXPECT_FALSE(results.loseText->activeSelf());
        EXPECT_FALSE(results.ps->activeSelf());
        EXPECT_FALSE(results._ModelViewFill->sceneObject().activeSelf());
        EXPECT_EQ(results.progressText->text(), "");
        EXPECT_EQ(results.animalUnlockText->text(), "");
        // After a reveal, LoosIt has to undo real changes here: the button was hidden, the
        // background white and the box scaled to zero. The pass without a reveal checks that the
        // same call leads to the same state.
        EXPECT_TRUE(results.doubleCoinButton->activeSelf());
        EXPECT_EQ(results.bg->color(), (engine::Color{0, 0, 0, 0.9f}));
        EXPECT_TRUE(scene.progressBox->transform().localScale() == engine::Vec3::one());
        // The box does not go back to the 860 it was built with but to 700, the height used when
        // there is no unlock display.
        EXPECT_FLOAT_EQ(scene.progressBox->getComponent<engine::UiRect>()->size().y, 700);
    }
}

} // namespace
