// Developer mode in the level scene: the key chord held for five seconds opens the login, the
// password set for the run switches the overlay on, the overlay shows the racers and draws the
// computer runners' cones, and its level buttons reload the scene on another level.

#include "tests/content/scene/scene_fixture.h"

#include "engine/render/line_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "game/obstacles/vision_cones.h"
#include "utilities/developer_options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ORLAMO::DeveloperOptions;

// The password is set before each test body builds its scene and replaced with an empty value
// afterwards. SetPassword is static and not tied to a scene, so without the reset a password could
// carry over into whichever test runs next in the same process.
class DeveloperMode : public testing::Test {
  protected:
    void SetUp() override { DeveloperOptions::SetPassword(kPassword); }
    void TearDown() override { DeveloperOptions::SetPassword({}); }

    static DeveloperOptions& options(LevelScene& scene) { return *scene.engine.first<DeveloperOptions>(); }

    // Presses the chord through the event system, plays the frames, releases the keys and plays
    // one more frame so that the release is seen too. The cast drops any fraction of a frame and
    // the added one makes up for it, so the hold is not shorter than asked for.
    static void holdChord(LevelScene& scene, float seconds) {
        engine::EventSystem* events = engine::EventSystem::current(scene.engine);
        for (const char* key : {"Left Ctrl", "Left Shift", "D"}) {
            events->keyDown(key);
        }
        scene.frames(static_cast<int>(seconds / LevelScene::kFrame) + 1);
        for (const char* key : {"Left Ctrl", "Left Shift", "D"}) {
            events->keyUp(key);
        }
        scene.frames(1);
    }

    // Types the text and clicks the card's button, leaving the caller to check whether the login
    // was accepted. A failed ASSERT here returns from this helper only, so the calling test
    // carries on with its own checks.
    static void login(LevelScene& scene, const std::string& typed) {
        DeveloperOptions& developer = options(scene);
        developer._passwordInputField->setText(typed);
        engine::SceneObject* card = developer._loginPanel->findChild("Card");
        ASSERT_NE(card, nullptr);
        engine::SceneObject* button = card->findChild("LoginButton");
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->getComponent<engine::Button>()->click());
    }

    static constexpr const char* kPassword = "level-maker-key";
};

TEST_F(DeveloperMode, TheChordAndThePasswordShowTheOverlayWithTheRunnersCones) {
    LevelScene scene(3); // no tutorial stops its race
    scene.frames(2);
    DeveloperOptions& developer = options(scene);
    engine::SceneObject* overlay = scene.engine.findObject("DeveloperOverlay");
    ASSERT_NE(overlay, nullptr);
    holdChord(scene, 4);
    EXPECT_FALSE(developer._loginPanel->activeSelf());
    // Held time adds up across a release: 4 s falls short of the five needed, and 1.1 s more
    // brings the total to about 5.1 s.
    holdChord(scene, 1.1f);
    ASSERT_TRUE(developer._loginPanel->activeSelf()) << "4 s and 1 s of holding open the login";

    // Only the last letter differs from kPassword, so a comparison of length or of the beginning
    // would wrongly accept it. A refused login keeps the panel open and empties the field for the
    // next try.
    login(scene, "level-maker-kez");
    EXPECT_TRUE(developer._loginPanel->activeSelf());
    EXPECT_EQ(developer._passwordInputField->text(), "");
    login(scene, kPassword);
    EXPECT_FALSE(developer._loginPanel->activeSelf());
    EXPECT_TRUE(developer._devModeOffButton->activeSelf());

    scene.press("Space");
    scene.frames(120);
    engine::SceneObject* panel = scene.engine.findObject("HudCanvas")->findChild("DeveloperOverlay");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeSelf());
    const auto* text = panel->findChild("Stats")->findChild("Text")->getComponent<engine::Label>();
    // The scene was built with index 3, and the overlay counts levels from one.
    EXPECT_NE(text->text().find("level 4"), std::string::npos) << text->text();
    EXPECT_NE(text->text().find("#4 "), std::string::npos) << text->text();

    // The runners start abreast, outside one another's cones; once the first section has drawn
    // them apart, a computer runner sees someone ahead.
    EXPECT_TRUE(scene.runUntil(
        [&] {
            for (FieldOfView* cone : scene.engine.each<FieldOfView>()) {
                if (!cone->visibleTargets.empty()) {
                    return true;
                }
            }
            return false;
        },
        30));
    EXPECT_TRUE(panel->findChild("Cones")->getComponent<engine::Button>()->click());
    scene.frames(2);
    engine::SceneObject* cones = scene.engine.findObject("DeveloperCones");
    ASSERT_NE(cones, nullptr);
    EXPECT_TRUE(cones->activeSelf());
    auto* line = cones->getComponentInChildren<engine::LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_GE(line->positionCount(), 15);

    // No frame is played between the click and the checks, so the click itself has to hide both
    // the panel and the cones.
    EXPECT_TRUE(developer._devModeOffButton->getComponent<engine::Button>()->click());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(cones->activeSelf());
}

TEST_F(DeveloperMode, ALevelButtonReloadsTheSceneOnThatLevel) {
    LevelScene scene(0);
    scene.frames(2);
    holdChord(scene, 5.1f);
    login(scene, kPassword);
    engine::SceneObject* panel = scene.engine.findObject("HudCanvas")->findChild("DeveloperOverlay");
    ASSERT_NE(panel, nullptr);
    // The button's number counts from one, so Level5 leads to LevelNo 5 and to index 4 in Levels.
    // The panel was found before the reload and is not used after the click.
    EXPECT_TRUE(panel->findChild("Level5")->getComponent<engine::Button>()->click());
    scene.frames(2);
    EXPECT_EQ(scene.handler().LevelNo, 5);
    EXPECT_TRUE(scene.handler().Levels[4]->activeSelf());
}

} // namespace
