// The results screen's panel in the HUD: laid out as its controller expects, hidden until a win,
// and the keys that continue: Space and Enter press the shown claim or continue button, nothing
// else, and the start control before the race.
#include "tests/content/hud/hud_fixture.h"

#include <gmock/gmock.h>

namespace {

using hudtest::HudTest;
using testing::ElementsAre;
using testing::IsEmpty;

TEST_F(HudTest, TheResultsPanelIsBuiltHiddenInTheShapeItsControllerReads) {
    const content::ResultsScreenParts& results = hud.results;
    EXPECT_THAT(results.missingParts(), IsEmpty());
    engine::SceneObject& panel = *results.panel;
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(&panel.child(0), &results.background->sceneObject());
    EXPECT_EQ(&panel.child(1).child(0), results.stars.tryGet());
    EXPECT_EQ(&panel.child(1).child(1), results.progressBox.tryGet());
    EXPECT_EQ(&panel.child(1).child(2), results.showcase.tryGet());
    EXPECT_EQ(results.stars->childCount(), content::kResultsStarCount);
    EXPECT_EQ(results.starPs->childCount(), content::kResultsStarCount);
    // The results panel lies over every other screen and takes the taps meant for them.
    EXPECT_EQ(hud.canvas->children().back(), &panel);
    EXPECT_TRUE(results.background->catchesPointer());
    for (const engine::SceneObject* part :
         {results.earnCoins.tryGet(), results.unlockText.tryGet(), results.doubleCoinButton.tryGet(),
          &results.claimButton->sceneObject(), &results.loseButton->sceneObject(),
          &results.continueButton->sceneObject(), results.ps.tryGet(), results.starPs.tryGet()}) {
        EXPECT_FALSE(part->activeSelf()) << part->name();
    }
}

TEST_F(HudTest, SpaceAndEnterPressTheShownClaimOrContinueButtonAndNothingElse) {
    bindAll();
    hud.MainPanel->setActive(false); // the race has started
    engine.frame(1.0f / 60);
    for (const char* key : {"Space", "Return", "Enter"}) {
        EXPECT_EQ(hud.eventSystem->boundButton(key), nullptr) << key;
    }
    press("Space");
    EXPECT_THAT(recorder->calls, IsEmpty());

    const content::ResultsScreenParts& results = hud.results;
    results.panel->setActive(true);
    engine.frame(1.0f / 60);
    press("Space");
    press("R"); // the loss banner's key does nothing after a win
    EXPECT_THAT(recorder->calls, IsEmpty());

    results.continueButton->sceneObject().setActive(true);
    engine.frame(1.0f / 60);
    EXPECT_EQ(hud.eventSystem->boundButton("Enter"), results.continueButton.tryGet());
    press("Enter");
    EXPECT_THAT(recorder->calls, ElementsAre("Restart"));

    results.claimButton->sceneObject().setActive(true);
    results.claimButton->transform().setLocalScale(engine::Vec3::one());
    engine.frame(1.0f / 60);
    EXPECT_EQ(hud.eventSystem->boundButton("Space"), results.claimButton.tryGet());
    press("Space");
    EXPECT_THAT(recorder->calls, ElementsAre("Restart", "Restart"));

    // The decline control answers taps only.
    results.loseButton->sceneObject().setActive(true);
    engine.frame(1.0f / 60);
    tap(results.loseButton->sceneObject());
    EXPECT_THAT(recorder->calls, ElementsAre("Restart", "Restart", "LoosIt"));
}

} // namespace
