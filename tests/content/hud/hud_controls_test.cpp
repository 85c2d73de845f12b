// What the HUD is made of and what its controls call.

#include "hud_fixture.h"

#include "content/hud/mode_buttons.h"
#include "engine/anim/animation_controller.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace hudtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(HudTest, EveryPartIsSetAndNamedForTheScene) {
    EXPECT_THAT(hud.missingParts(), IsEmpty());
    EXPECT_EQ(engine.findObject("EventSystem"), &hud.eventSystem->sceneObject());
    // The event system found through the engine must be the very one the HUD holds, or keys bound
    // on one would be looked up on another.
    EXPECT_EQ(engine::EventSystem::current(engine), hud.eventSystem.tryGet());
    EXPECT_EQ(hud.title->text(), "MODE DASH");
    EXPECT_EQ(hud.goldText->text(), "0");
    EXPECT_EQ(hud.ControlPanel->name(), "ControlPanel");
    EXPECT_EQ(hud.StatePanel->name(), "StatePanel");
    EXPECT_EQ(hud.TutorialText->name(), "TutorialText");

    // Everything hangs under one screen-space canvas scaled from 1080 × 1920.
    auto* canvas = hud.canvas->getComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->isScreenSpace());
    // The size stays in reference units while the scale is 0.5, so a position in canvas units is
    // half as many screen pixels.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    EXPECT_EQ(canvas->size(), (engine::Vec2{1080, 1920}));
    // These must be direct children of the canvas, which is stricter than isUnder below, where any
    // depth will do.
    for (const engine::SceneObject* part :
         {hud.MainPanel.tryGet(), hud.ControlPanel.tryGet(), hud.StatePanel.tryGet(),
          &hud.OverlayColor->sceneObject(), &hud.FogImages->sceneObject(), hud.ConfettiFire.tryGet()}) {
        EXPECT_EQ(part->parent(), hud.canvas.tryGet()) << part->name();
    }
}

// Climbs the parent chain from the object's parent to the root, whose parent is null. An object
// therefore does not count as being under itself.
bool isUnder(const engine::SceneObject& object, const engine::SceneObject& ancestor) {
    for (const engine::SceneObject* at = object.parent(); at != nullptr; at = at->parent()) {
        if (at == &ancestor) {
            return true;
        }
    }
    return false;
}

TEST_F(HudTest, EachPartSitsOnItsScreen) {
    struct Case {
        const char* name;
        const engine::SceneObject* object;
        const engine::SceneObject* screen;
    };
    // The names are given by hand so that a failure tells the two buttons of a pair apart. Index 0
    // is the button for the setting being on, index 1 for off.
    const Case cases[] = {
        {"title", &hud.title->sceneObject(), hud.MainPanel.tryGet()},
        {"startButton", &hud.startButton->sceneObject(), hud.MainPanel.tryGet()},
        {"soundButtons[0]", hud.soundButtons[0].tryGet(), hud.MainPanel.tryGet()},
        {"soundButtons[1]", hud.soundButtons[1].tryGet(), hud.MainPanel.tryGet()},
        {"vibrationButtons[0]", hud.vibrationButtons[0].tryGet(), hud.MainPanel.tryGet()},
        {"vibrationButtons[1]", hud.vibrationButtons[1].tryGet(), hud.MainPanel.tryGet()},
        {"goldText", &hud.goldText->sceneObject(), hud.MainPanel.tryGet()},
        {"coinIcon", &hud.coinIcon->sceneObject(), hud.MainPanel.tryGet()},
        {"TutorialText", hud.TutorialText.tryGet(), hud.ControlPanel.tryGet()},
        {"LevelSlider", &hud.LevelSlider->sceneObject(), hud.ControlPanel.tryGet()},
        {"LevelCountText", &hud.LevelCountText->sceneObject(), hud.ControlPanel.tryGet()},
        {"NextLevelCountText", &hud.NextLevelCountText->sceneObject(), hud.ControlPanel.tryGet()},
        {"StateText", &hud.StateText->sceneObject(), hud.StatePanel.tryGet()},
        {"retryButton", &hud.retryButton->sceneObject(), hud.StatePanel.tryGet()},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(isUnder(*c.object, *c.screen)) << c.name << " is not on " << c.screen->name();
    }
    // Every settings object carries the button its toggle is bound to.
    for (const auto& pair : {hud.soundButtons, hud.vibrationButtons}) {
        for (const auto& object : pair) {
            EXPECT_NE(object->getComponent<engine::Button>(), nullptr) << object->name();
        }
    }
}

TEST_F(HudTest, PartsStartShownOrHiddenAsTheLevelFlowExpects) {
    struct Case {
        const char* name;
        const engine::SceneObject* object;
        bool shown;
    };
    const Case cases[] = {
        {"MainPanel", hud.MainPanel.tryGet(), true},
        {"ControlPanel", hud.ControlPanel.tryGet(), false},
        {"StatePanel", hud.StatePanel.tryGet(), false},
        {"ConfettiFire", hud.ConfettiFire.tryGet(), false},
        {"TutorialText", hud.TutorialText.tryGet(), false},
        {"sound on", hud.soundButtons[0].tryGet(), true},
        {"sound off", hud.soundButtons[1].tryGet(), false},
        {"vibration on", hud.vibrationButtons[0].tryGet(), true},
        {"vibration off", hud.vibrationButtons[1].tryGet(), false},
        {"OverlayColor", &hud.OverlayColor->sceneObject(), true},
        {"FogImages", &hud.FogImages->sceneObject(), true},
    };
    for (const Case& c : cases) {
        // activeSelf reads the object's own flag and ignores its parents. TutorialText must thus
        // be hidden by itself, or it would appear as soon as ControlPanel is shown.
        EXPECT_EQ(c.object->activeSelf(), c.shown) << c.name;
    }
    // The overlay is clear until the outcome tints it; neither it nor the fog takes taps.
    EXPECT_EQ(hud.OverlayColor->color().a, 0);
    EXPECT_FALSE(hud.OverlayColor->catchesPointer());
    EXPECT_FALSE(hud.FogImages->catchesPointer());
}

TEST_F(HudTest, ModeButtonsAreHiddenInModeOrderWithThePointerFirst) {
    for (int mode = 1; mode <= content::kModeButtonCount; ++mode) {
        SCOPED_TRACE(mode);
        // Modes count from 1 and the array from 0, so mode 1 is at index 0 and mode 5 at index 4.
        const engine::Button& button = *hud.HandleButton[static_cast<size_t>(mode - 1)];
        const engine::SceneObject& object = button.sceneObject();
        EXPECT_EQ(object.name(), content::modeButtonLook(mode).objectName);
        EXPECT_FALSE(object.activeSelf());
        EXPECT_TRUE(isUnder(object, *hud.ControlPanel));
        ASSERT_GT(object.childCount(), 0);
        // The pointer is found by its index, so a child added to the button before it would break
        // this.
        const engine::SceneObject& pointer = object.child(0);
        EXPECT_EQ(pointer.name(), "Pointer");
        EXPECT_FALSE(pointer.activeSelf());
        EXPECT_NE(pointer.getComponent<engine::Image>(), nullptr);
        EXPECT_NE(object.getComponent<engine::AnimationController>(), nullptr);
    }
    // The loop compares names with modeButtonLook, which would still agree if both were reordered
    // together. Fixed names at both ends pin the order itself.
    EXPECT_EQ(hud.HandleButton[0]->sceneObject().name(), "Skateboard");
    EXPECT_EQ(hud.HandleButton[4]->sceneObject().name(), "HurdleJump");
}

TEST_F(HudTest, ModeButtonControllersDeclareTheirTwoBools) {
    for (const auto& button : hud.HandleButton) {
        SCOPED_TRACE(button->sceneObject().name());
        auto* controller = button->getComponent<engine::AnimationController>();
        ASSERT_NE(controller, nullptr);
        // The component can exist without its controller data, so both pointers are checked before
        // the parameters are read.
        ASSERT_NE(controller->controller(), nullptr) << "controller file not loaded";
        for (const char* name : {"IsSelected", "IsSuggested"}) {
            const int index = controller->controller()->findParameter(name);
            // A missing parameter gives a negative index, which must not reach the vector access
            // below.
            ASSERT_GE(index, 0) << name;
            EXPECT_EQ(controller->controller()->parameters[static_cast<size_t>(index)].type,
                      engine::AnimationParameterType::Bool);
        }
        controller->setBool("IsSuggested", true);
        EXPECT_TRUE(controller->getBool("IsSuggested"));
    }
}

TEST_F(HudTest, TappingEachModeButtonCallsSetPlayerWithItsMode) {
    bindAll();
    showAllModeButtons();
    for (int mode = 1; mode <= content::kModeButtonCount; ++mode) {
        // The recorder keeps adding to its list, so without clearing it the second mode would find
        // the first mode's call as well.
        recorder->calls.clear();
        tap(hud.HandleButton[static_cast<size_t>(mode - 1)]->sceneObject());
        EXPECT_THAT(recorder->calls, ElementsAre("SetPlayer(" + std::to_string(mode) + ")"))
            << "mode " << mode;
    }
}

TEST_F(HudTest, NumberKeysPressTheModeButtons) {
    bindAll();
    showAllModeButtons();
    for (int mode = 1; mode <= content::kModeButtonCount; ++mode) {
        recorder->calls.clear();
        // With all the buttons shown the key number equals the mode. When some are hidden the two
        // differ, as the tests below show.
        press(std::to_string(mode));
        EXPECT_THAT(recorder->calls, ElementsAre("SetPlayer(" + std::to_string(mode) + ")"))
            << "key " << mode;
    }
}

TEST_F(HudTest, HiddenOrUnpressableModeButtonsIgnoreTapsAndKeys) {
    bindAll();
    hud.MainPanel->setActive(false);
    hud.ControlPanel->setActive(true);
    hud.HandleButton[1]->sceneObject().setActive(true); // only swimming is offered: it takes key 1
    // Keys are matched to the shown buttons while frames run, so a change of visibility needs a
    // frame before a key is pressed.
    engine.frame(1.0f / 60);
    // Key 2 does nothing although swimming is mode 2: keys count the shown buttons, and there is
    // just one.
    press("2");
    press("3");
    tap(hud.HandleButton[0]->sceneObject());
    EXPECT_THAT(recorder->calls, IsEmpty());
    // The button stays shown and keeps key 1, but a button that is not interactable passes on
    // neither the key nor the tap.
    hud.HandleButton[1]->setInteractable(false); // the current mode's button
    press("1");
    tap(hud.HandleButton[1]->sceneObject());
    EXPECT_THAT(recorder->calls, IsEmpty());
    hud.HandleButton[1]->setInteractable(true);
    press("1");
    // Key 1 calls with mode 2, so the mode belongs to the button and not to the key.
    EXPECT_THAT(recorder->calls, ElementsAre("SetPlayer(2)"));
}

TEST_F(HudTest, NumberKeysPressTheShownModeButtonsFromLeftToRightAndEachShowsItsKey) {
    struct Case {
        std::vector<int> offered; // modes, as a level lists them
        std::vector<int> byKey;   // the mode that keys 1, 2, ... press
    };
    // The pair {5, 1} gives {1, 5}: keys follow the buttons' order on screen, not the order in
    // which a level lists its modes.
    const Case cases[] = {{{2, 3}, {2, 3}}, {{1, 4, 5}, {1, 4, 5}}, {{5, 1}, {1, 5}}, {{3}, {3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.offered));
        bindAll();
        hud.MainPanel->setActive(false);
        hud.ControlPanel->setActive(true);
        for (size_t i = 0; i < hud.HandleButton.size(); ++i) {
            const int mode = static_cast<int>(i) + 1;
            // Every button is set to shown or hidden, so those left over from the previous case
            // disappear.
            hud.HandleButton[i]->sceneObject().setActive(
                std::find(c.offered.begin(), c.offered.end(), mode) != c.offered.end());
        }
        engine.frame(1.0f / 60);
        for (size_t key = 1; key <= content::kModeButtonCount; ++key) {
            recorder->calls.clear();
            press(std::to_string(key));
            if (key <= c.byKey.size()) {
                const int mode = c.byKey[key - 1];
                EXPECT_THAT(recorder->calls, ElementsAre("SetPlayer(" + std::to_string(mode) + ")")) << key;
                // Key caps are indexed by mode but show the key. With modes 1, 4 and 5 offered,
                // key 2 presses mode 4 and the cap at index 3 reads "2".
                EXPECT_EQ(hud.modeKeyCaps[static_cast<size_t>(mode - 1)]->text(), std::to_string(key));
                EXPECT_TRUE(hud.modeKeyCaps[static_cast<size_t>(mode - 1)]->isActiveAndEnabled());
            } else {
                // A key used in an earlier case must be released: {1, 4, 5} takes key 3, and the
                // next case with two modes must leave it without effect.
                EXPECT_THAT(recorder->calls, IsEmpty()) << key;
            }
        }
    }
}

TEST_F(HudTest, AModeKeyOrKeyCapChangedFromOutsideIsPutBackInTheNextFrame) {
    bindAll();
    showAllModeButtons();
    // These frames let the keys settle with no change of visibility pending. The repair must then
    // come from comparing the actual bindings, not from a button being shown or hidden.
    engine.runFrames(3, 1.0f / 60);
    engine::EventSystem& events = *hud.eventSystem;
    // One key is moved to a wrong button and another is dropped, so both replacing and restoring a
    // binding are covered.
    events.bindKey("2", *hud.HandleButton[4]);
    events.unbindKey("5");
    engine.frame(1.0f / 60);
    EXPECT_EQ(events.boundButton("2"), hud.HandleButton[1].tryGet());
    EXPECT_EQ(events.boundButton("5"), hud.HandleButton[4].tryGet());
    engine.runFrames(3, 1.0f / 60);
    hud.modeKeyCaps[0]->setText("?");
    engine.frame(1.0f / 60);
    EXPECT_EQ(hud.modeKeyCaps[0]->text(), "1");
}

TEST_F(HudTest, AfterAWinTheKeysWaitForTheResultsScreensContinueButton) {
    bindAll();
    // Before the start the start keys start; R has no banner to act on.
    press("Space");
    press("R");
    EXPECT_THAT(recorder->calls, ElementsAre("OnStart"));
    // In the race the start keys do nothing.
    hud.MainPanel->setActive(false);
    hud.ControlPanel->setActive(true);
    engine.frame(1.0f / 60);
    recorder->calls.clear();
    press("Space");
    press("R");
    EXPECT_THAT(recorder->calls, IsEmpty());
    // A win shows the confetti and no banner: nothing goes on until the continue button shows.
    hud.ControlPanel->setActive(false);
    hud.ConfettiFire->setActive(true);
    // The panel is shown while its continue button is still hidden, a state in which the keys must
    // stay quiet.
    hud.results.panel->setActive(true);
    engine.frame(1.0f / 60);
    for (const char* key : {"Space", "Return", "Enter", "R"}) {
        press(key);
    }
    EXPECT_THAT(recorder->calls, IsEmpty());
    hud.results.continueButton->sceneObject().setActive(true);
    engine.frame(1.0f / 60);
    for (const char* key : {"Space", "Return", "Enter", "R"}) {
        recorder->calls.clear();
        press(key);
        // R belongs to the banner, which a win does not show, so it stays without effect. The
        // start keys now call Restart instead of OnStart.
        if (std::string(key) == "R") {
            EXPECT_THAT(recorder->calls, IsEmpty()) << key;
        } else {
            EXPECT_THAT(recorder->calls, ElementsAre("Restart")) << key;
        }
    }
}

TEST_F(HudTest, StartControlAnswersTapsAndItsKeys) {
    bindAll();
    tap(hud.startButton->sceneObject());
    press("Space");
    press("Return");
    press("Enter");
    // Four inputs must give exactly four calls, so a key that fired twice would fail here as well
    // as one that did nothing.
    EXPECT_THAT(recorder->calls, ElementsAre("OnStart", "OnStart", "OnStart", "OnStart"));
}

TEST_F(HudTest, RetryControlRestartsOnlyWhileTheBannerShows) {
    bindAll();
    // The banner is hidden after the build, so R must do nothing until StatePanel is shown and a
    // frame has run.
    press("R");
    EXPECT_THAT(recorder->calls, IsEmpty());
    hud.StatePanel->setActive(true);
    engine.frame(1.0f / 60);
    tap(hud.retryButton->sceneObject());
    press("R");
    EXPECT_THAT(recorder->calls, ElementsAre("Restart", "Restart"));
}

TEST_F(HudTest, BothButtonsOfEachSettingsPairCallTheirToggle) {
    bindAll();
    // Index 0 of each pair is the button shown at the start. The pairs are swapped by hand further
    // down, since a tap here only leaves a call in the recorder.
    tap(*hud.soundButtons[0]);
    tap(*hud.vibrationButtons[0]);
    // The audio manager swaps the pair; the other button of each then takes the tap.
    hud.soundButtons[0]->setActive(false);
    hud.soundButtons[1]->setActive(true);
    hud.vibrationButtons[0]->setActive(false);
    hud.vibrationButtons[1]->setActive(true);
    engine.frame(1.0f / 60);
    tap(*hud.soundButtons[1]);
    tap(*hud.vibrationButtons[1]);
    EXPECT_THAT(recorder->calls, ElementsAre("MuteToggle", "VibrateToggle", "MuteToggle", "VibrateToggle"));
}

TEST_F(HudTest, SettingsKeysFollowTheShownButtonOfTheirPair) {
    bindAll();
    press("M");
    press("V");
    EXPECT_THAT(recorder->calls, ElementsAre("MuteToggle", "VibrateToggle"));
    EXPECT_EQ(hud.eventSystem->boundButton("M"), hud.soundButtons[0]->getComponent<engine::Button>());

    hud.soundButtons[0]->setActive(false);
    hud.soundButtons[1]->setActive(true);
    engine.frame(1.0f / 60);
    EXPECT_EQ(hud.eventSystem->boundButton("M"), hud.soundButtons[1]->getComponent<engine::Button>());
    // The pairs are followed separately: swapping the sound buttons moves M to the other button
    // and leaves V where it was.
    EXPECT_EQ(hud.eventSystem->boundButton("V"), hud.vibrationButtons[0]->getComponent<engine::Button>());
    recorder->calls.clear();
    press("M");
    EXPECT_THAT(recorder->calls, ElementsAre("MuteToggle"));

    // The toggles live on the start screen: once it is gone the keys do nothing.
    hud.MainPanel->setActive(false);
    engine.frame(1.0f / 60);
    recorder->calls.clear();
    press("M");
    press("V");
    EXPECT_THAT(recorder->calls, IsEmpty());
}

TEST_F(HudTest, ResultBannerSwallowsTapsMeantForWhatLiesBelow) {
    bindAll();
    showAllModeButtons();
    hud.StatePanel->setActive(true);
    engine.frame(1.0f / 60);
    // This button is shown, bound and would call SetPlayer(1), so the banner above it is what
    // stops the tap.
    tap(hud.HandleButton[0]->sceneObject());
    EXPECT_THAT(recorder->calls, IsEmpty());
}

TEST_F(HudTest, BindingAgainReplacesTheBindings) {
    bindAll();
    bindAll();
    tap(hud.startButton->sceneObject());
    EXPECT_THAT(recorder->calls, ElementsAre("OnStart"));
    // Looks at the list itself as well as at the calls: a second entry would make one tap call
    // SetPlayer twice.
    ASSERT_EQ(hud.HandleButton[2]->clickBindings().size(), 1u);
    EXPECT_EQ(hud.HandleButton[2]->clickBindings()[0].method, "SetPlayer");
}

TEST_F(HudTest, TargetsWithoutTheOperationsLeaveTheirControlsUnboundWithAnError) {
    auto& mute = engine.createObject("Other").addComponent<Mute>();
    // The capture has to exist before bindHud runs, or the messages checked below would not be
    // recorded.
    engine::LogCapture log;
    // The first target lacks OnStart and Restart, the recorder offers SetPlayer, and the target
    // for the sound toggle is null. One failure makes the result false but does not stop the
    // binding of the rest.
    EXPECT_FALSE(content::bindHud(hud, {&mute, recorder, nullptr}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "no operation \"OnStart\""));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "no operation \"Restart\""));
    // A target that is absent gives a warning, while one that is present but lacks the operation
    // gives an error.
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "no target for the sound toggle"));
    EXPECT_TRUE(hud.startButton->clickBindings().empty());
    EXPECT_TRUE(hud.retryButton->clickBindings().empty());
    EXPECT_TRUE(hud.soundButtons[0]->getComponent<engine::Button>()->clickBindings().empty());

    // The controls of the good target are bound all the same.
    showAllModeButtons();
    press("4");
    tap(hud.startButton->sceneObject()); // start screen hidden: nothing
    EXPECT_THAT(recorder->calls, ElementsAre("SetPlayer(4)"));
}

TEST(HudBuild, MissingControllerFileIsReportedAndTheRestIsBuilt) {
    engine::Engine engine;
    engine::LogCapture log;
    content::HudSettings settings;
    settings.modeButtonController = "/nonexistent/mode_button.json";
    const content::HudParts hud = content::buildHud(engine, settings);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "mode_button.json"));
    // missingParts does not count the animation controller's file, so a HUD built without it is
    // still reported as complete.
    EXPECT_THAT(hud.missingParts(), IsEmpty());
}

TEST(HudBuild, MissingPartsAreNamed) {
    engine::Engine engine;
    content::HudParts hud = content::buildHud(engine);
    // Destroying the panel takes the objects under it along, so StateText and retryButton are
    // missing too. Resetting goldText merely empties the reference.
    engine.destroy(*hud.StatePanel);
    hud.goldText.reset();
    // The names come in a fixed order and not in the order of loss: goldText is first although
    // StatePanel was destroyed before it was reset.
    EXPECT_THAT(hud.missingParts(), ElementsAre("goldText", "StatePanel", "StateText", "retryButton"));
}

} // namespace
} // namespace hudtest
