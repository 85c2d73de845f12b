// What keeps the HUD readable in the race and after it: the mode buttons' captions against
// every colour of the course behind them, the selected button's mark, the start screen's level
// title, and the results screen's parts kept apart.

#include "hud_fixture.h"

#include "content/course/course_builder.h"
#include "content/hud/mode_buttons.h"
#include "content/hud/results_screen.h"
#include "engine/anim/animation_controller.h"
#include "engine/ui/graphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace hudtest {
namespace {

// Measures how readable the HUD is by working on the colours and window rectangles of its
// elements, without drawing an image. The helpers blend a translucent plate over a background and
// turn two colours into a contrast ratio, which the tests hold to at least 4.5. The fixture builds
// a new HUD for each test. A test then changes texts, active flags or animation flags, runs one or
// more frames so that the HUD can react, and measures afterwards.
constexpr float kFrame = 1.0f / 60;

// The comparisons are strict, so rectangles that merely share an edge do not overlap: with a
// spanning 0 to 10 and b starting at 10, 10 < 10 is false.
bool overlaps(const engine::Rectangle& a, const engine::Rectangle& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Relative luminance of an sRGB colour, as the usual contrast measure defines it.
float luminance(engine::Color c) {
    // Undoes the sRGB curve for one channel in the range 0 to 1; 0.5 becomes about 0.21, so
    // averaging the stored values would overrate mid greys.
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    // The weights add up to 1, which puts white at 1 and black at 0. Alpha is ignored, so a
    // translucent colour has to go through over() first.
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

// The order of the arguments does not matter, because the lighter colour goes on top of the
// fraction. The result runs from 1 for equal colours to 1.05 / 0.05 = 21 for white against black.
float contrast(engine::Color a, engine::Color b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Treats the lower colour as opaque and ignores its alpha, so the result has alpha 1. Black at
// alpha 0.5 over white gives 0.5 in each channel.
engine::Color over(engine::Color top, engine::Color below) {
    const float a = top.a;
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1};
}

// A missing graphic records a failure but does not stop the test; the clear colour is returned so
// that the caller can carry on without a null pointer.
engine::Color colorOf(const engine::SceneObject& object) {
    const auto* graphic = object.getComponent<engine::Graphic>();
    EXPECT_NE(graphic, nullptr) << object.name();
    return graphic != nullptr ? graphic->color() : engine::Color::clear();
}

TEST_F(HudTest, ModeCaptionsStandOutOnEveryColourOfTheCourse) {
    const content::CourseLook look = content::CourseLook::make();
    struct Behind {
        const char* name;
        engine::Color color;
    };
    // Water is blended over its basin because the bed shows through it. White and black are added
    // as the two extremes of brightness, beyond the course's own materials.
    const std::vector<Behind> behind = {
        {"track", look.track->color()},    {"lane line", look.laneLine->color()},
        {"grass", look.grass->color()},    {"water", over(look.water->color(), look.basin->color())},
        {"wall", look.wall->color()},      {"wall cap", look.wallCap->color()},
        {"ramp", look.ramp->color()},      {"ramp lip", look.lip->color()},
        {"mud", look.mud->color()},        {"finish arch", look.arch->color()},
        {"white", engine::Color::white()}, {"black", engine::Color::black()},
    };
    // Modes count from 1 while the button array counts from 0, hence the mode - 1.
    for (int mode = 1; mode <= content::kModeButtonCount; ++mode) {
        const engine::SceneObject& button = hud.HandleButton[static_cast<size_t>(mode - 1)]->sceneObject();
        const engine::SceneObject* plate = button.findChild("CaptionPlate");
        const engine::SceneObject* caption = button.findChild("Caption");
        ASSERT_NE(plate, nullptr);
        ASSERT_NE(caption, nullptr);
        // The plate lies under the whole caption.
        const engine::Rectangle text = screenRect(*caption);
        const engine::Rectangle under = screenRect(*plate);
        EXPECT_LE(std::abs(text.center().y - under.center().y), under.height * 0.2f);
        for (const Behind& b : behind) {
            // The caption is seen against the plate with the course showing through, so the
            // contrast is taken against that blend and not against the plate's colour alone.
            const engine::Color background = over(colorOf(*plate), b.color);
            EXPECT_GE(contrast(colorOf(*caption), background), 4.5f)
                << content::modeButtonLook(mode).caption << " on " << b.name;
        }
    }
}

// Selects mode 2 and leaves mode 5 alone, so the same run shows the mark on one button and its
// absence on another.
TEST_F(HudTest, TheSelectedButtonWearsAWhiteRingOnADarkBand) {
    showAllModeButtons();
    engine::SceneObject& swim = hud.HandleButton[1]->sceneObject();
    engine::SceneObject& jump = hud.HandleButton[4]->sceneObject();
    swim.getComponent<engine::AnimationController>()->setBool("IsSelected", true);
    // Thirty frames of 1/60 second give the animation half a second to reach its final scale.
    engine.runFrames(30, kFrame);
    for (const char* part : {"SelectedRing", "SelectedFrame"}) {
        // The mark is shown and hidden through its scale: near 1 when selected, near 0 when not.
        EXPECT_GT(swim.findChild(part)->transform().localScale().x, 0.9f) << part;
        EXPECT_LT(jump.findChild(part)->transform().localScale().x, 0.01f) << part;
    }
    const engine::Color ring = colorOf(*swim.findChild("SelectedRing"));
    const engine::Color band = colorOf(*swim.findChild("SelectedFrame"));
    // The band is translucent as far as over() is concerned, so the ring is tested with the
    // brightest backdrop behind it and with the button's own colour.
    EXPECT_GE(contrast(ring, over(band, engine::Color::white())), 4.5f);
    EXPECT_GE(contrast(ring, over(band, content::modeButtonLook(2).color)), 4.5f);
}

// Only the badge's text is set here; the title has to pick it up during the next frame. The second
// value proves that the title keeps following and is not filled in just once.
TEST_F(HudTest, TheStartScreenNamesTheLevelTheBadgeShows) {
    hud.LevelCountText->setText("7");
    engine.frame(kFrame);
    EXPECT_EQ(hud.levelTitle->text(), "LEVEL 7");
    hud.LevelCountText->setText("10");
    engine.frame(kFrame);
    EXPECT_EQ(hud.levelTitle->text(), "LEVEL 10");
    const engine::Rectangle level = screenRect(hud.levelTitle->sceneObject());
    EXPECT_FALSE(overlaps(level, screenRect(hud.title->sceneObject())));
    EXPECT_FALSE(overlaps(level, screenRect(hud.startButton->sceneObject())));
    // The start control stays in the lowest third, clear of the runners at the start.
    EXPECT_LT(screenRect(hud.startButton->sceneObject()).y +
                  screenRect(hud.startButton->sceneObject()).height,
              kWindowHeight / 3);
}

TEST_F(HudTest, TheResultsScreensPartsNeverTouch) {
    const content::ResultsScreenParts& results = hud.results;
    hud.MainPanel->setActive(false);
    results.panel->setActive(true);
    // Everything that can be on screen at once, at its full size: the reveal of the longest
    // reward name with its claim and decline controls, and the continue button.
    for (engine::SceneObject* part :
         {results.unlockText.tryGet(), &results.claimButton->sceneObject(),
          &results.loseButton->sceneObject(), &results.continueButton->sceneObject(),
          &results.resultText->sceneObject()}) {
        // The unlock text comes from tryGet(), which may yield null; the other entries are
        // addresses of existing objects.
        if (part != nullptr) {
            part->setActive(true);
            part->transform().setLocalScale(engine::Vec3::one());
        }
    }
    results.resultText->setText("PERFECT !");
    results.animalUnlockText->setText("Barbed Wire Crawl");
    engine.frame(kFrame);

    // The mirror's parent is measured, so the check covers the counter as a group and not just its
    // number.
    const engine::SceneObject& counter = *results.goldMirror->sceneObject().parent();
    struct Pair {
        std::string name;
        const engine::SceneObject* a;
        const engine::SceneObject* b;
    };
    // The pairs join neighbours down the column, from title to reward name, CLAIM, NO, THANKS and
    // CONTINUE; parts further apart are not compared directly.
    std::vector<Pair> pairs;
    for (int i = 0; i < content::kResultsStarCount; ++i) {
        const engine::SceneObject* star = &results.stars->child(i);
        pairs.push_back({"coin counter / star " + std::to_string(i + 1), &counter, star});
        pairs.push_back(
            {"combo text / star " + std::to_string(i + 1), &results.resultText->sceneObject(), star});
    }
    pairs.push_back(
        {"title / reward name", results.unlockText.tryGet(), &results.animalUnlockText->sceneObject()});
    pairs.push_back({"reward name / CLAIM", &results.animalUnlockText->sceneObject(),
                     &results.claimButton->sceneObject()});
    pairs.push_back(
        {"CLAIM / NO, THANKS", &results.claimButton->sceneObject(), &results.loseButton->sceneObject()});
    pairs.push_back({"NO, THANKS / CONTINUE", &results.loseButton->sceneObject(),
                     &results.continueButton->sceneObject()});
    // EXPECT lets the loop go on after a failure, so one run reports all the colliding pairs by
    // name.
    for (const Pair& pair : pairs) {
        EXPECT_FALSE(overlaps(screenRect(*pair.a), screenRect(*pair.b))) << pair.name;
    }
}

} // namespace
} // namespace hudtest
