// How the HUD looks: the mode buttons' states, where things sit on the screen, the text shadows
// and the pictures.

#include "hud_fixture.h"

#include "content/hud/hud_pictures.h"
#include "content/hud/hud_widgets.h"
#include "content/hud/mode_buttons.h"
#include "engine/anim/animation_controller.h"
#include "engine/ui/canvas.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

namespace hudtest {
namespace {

// Checks the HUD's appearance through scales, window rectangles, the draw list and picture pixels.
// The layout tests build on the fixture's HUD: they activate panels or set the animation flags
// IsSelected and IsSuggested, run frames, and only then measure, since layout and animation are
// brought up to date by the frame. Tests of moving elements sample many frames, because a single
// frame could miss the widest point of a pulse. The picture tests need no HUD and read pixels
// directly.
constexpr float kFrame = 1.0f / 60;

bool overlaps(const engine::Rectangle& a, const engine::Rectangle& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Edges are inclusive, so a rectangle that ends exactly at 540 or 960 still counts as inside.
bool insideWindow(const engine::Rectangle& r) {
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= kWindowWidth && r.y + r.height <= kWindowHeight;
}

// Lets the x axis stand for the whole scale. It is the local scale, so scaling applied by a parent
// is not included.
float scaleOf(const engine::SceneObject& object) {
    return object.transform().localScale().x;
}

// Adds access by mode number to the fixture, so that the tests can speak of modes 1 to
// kModeButtonCount while the array starts at 0.
class ModeButtonLook : public HudTest {
  protected:
    // The mode must be at least 1: with 0, the cast would turn -1 into a huge index.
    engine::SceneObject& button(int mode) {
        return hud.HandleButton[static_cast<size_t>(mode - 1)]->sceneObject();
    }
    engine::AnimationController& controller(int mode) {
        return *button(mode).getComponent<engine::AnimationController>();
    }
    // Runs half a second of frames, enough for the transitions tested here to end before anything
    // is measured.
    void settle() { engine.runFrames(30, kFrame); }
};

// Drives one button through a chain of states and checks its size and its three marks in each.
// Button 1 serves as the control that must stay at scale 1.
TEST_F(ModeButtonLook, EachStateChangesTheButtonVisibly) {
    showAllModeButtons();
    settle();
    engine::SceneObject& swim = button(2);
    engine::SceneObject& ring = *swim.findChild("SelectedRing");
    engine::SceneObject& band = *swim.findChild("SelectedFrame");
    engine::SceneObject& glow = *swim.findChild("SuggestedGlow");
    enum class Size { Rest, Raised, Pulsing };
    struct Step {
        const char* name;
        bool selected, suggested;
        Size size; // of the button over a second in the state
        bool ringShown, glowShown;
    };
    // The order matters: each step starts from the state the previous one left, so the ways back
    // are tested as well as the ways in. When both flags are set, the suggestion wins: the ring
    // and band disappear, the glow shows and the button pulses.
    const Step steps[] = {
        {"rest", false, false, Size::Rest, false, false},
        {"selected", true, false, Size::Raised, true, false},
        {"suggested", false, true, Size::Pulsing, false, true},
        {"suggested while selected", true, true, Size::Pulsing, false, true},
        {"back to selected after the tutorial", true, false, Size::Raised, true, false},
        {"back to rest", false, false, Size::Rest, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Both flags are written in every step, so none is carried over from the step before.
        controller(2).setBool("IsSelected", step.selected);
        controller(2).setBool("IsSuggested", step.suggested);
        settle();
        // The starting values lie outside the expected scales, so the first sampled frame replaces
        // both. Sixty frames cover one second, and the gap between low and high tells a steady
        // size from a pulsing one.
        float low = 10, high = 0;
        for (int frame = 0; frame < 60; ++frame) {
            engine.frame(kFrame);
            low = std::min(low, scaleOf(swim));
            high = std::max(high, scaleOf(swim));
        }
        switch (step.size) {
        case Size::Rest:
            EXPECT_FLOAT_EQ(low, 1.0f);
            EXPECT_FLOAT_EQ(high, 1.0f);
            break;
        case Size::Raised:
            // A raised button has to be larger than at rest and hold still. A constant 1.08
            // passes, while a swing from 1.04 to 1.08 fails the second check.
            EXPECT_GT(low, 1.03f);
            EXPECT_LT(high - low, 0.01f);
            break;
        case Size::Pulsing:
            // A pulse may grow the button but hardly shrink it below its resting size. Swinging
            // between 1.0 and 1.08 gives a difference of 0.08 and passes.
            EXPECT_GE(low, 0.99f);
            EXPECT_GT(high - low, 0.05f);
            break;
        }
        // The two checks together rule out a half-shown mark: a ring stuck at 0.5 fails the first
        // when it should be visible and the second when it should be hidden. The scales are read
        // after the last sampled frame.
        EXPECT_EQ(scaleOf(ring) > 0.9f, step.ringShown) << scaleOf(ring);
        EXPECT_EQ(scaleOf(ring) < 0.01f, !step.ringShown) << scaleOf(ring);
        EXPECT_EQ(scaleOf(band) > 0.9f, step.ringShown) << scaleOf(band);
        EXPECT_EQ(scaleOf(band) < 0.01f, !step.ringShown) << scaleOf(band);
        EXPECT_EQ(scaleOf(glow) > 0.8f, step.glowShown) << scaleOf(glow);
        EXPECT_EQ(scaleOf(glow) < 0.01f, !step.glowShown) << scaleOf(glow);
        // The other buttons are untouched.
        EXPECT_FLOAT_EQ(scaleOf(button(1)), 1.0f);
    }
}

TEST_F(ModeButtonLook, ButtonsSitInsideTheScreenAndApartInEveryState) {
    showAllModeButtons();
    // Worst neighbours: a selected button popping up next to a pulsing suggested one.
    controller(2).setBool("IsSelected", true);
    // Mode 3 pulses between two selected neighbours, so its growth is tested against enlarged
    // buttons on both sides.
    controller(3).setBool("IsSuggested", true);
    controller(4).setBool("IsSelected", true);
    // There is no settle() beforehand, so the frames of the transition are checked too. Ninety
    // frames cover one and a half seconds, and the ASSERTs stop at the first bad frame, whose
    // number is in the message.
    for (int frame = 0; frame < 90; ++frame) {
        engine.frame(kFrame);
        for (int mode = 1; mode <= content::kModeButtonCount; ++mode) {
            const engine::Rectangle rect = screenRect(button(mode));
            ASSERT_TRUE(insideWindow(rect)) << "mode " << mode << " at frame " << frame;
            // Mode 1 has no left neighbour. For the others the comparison is strict, so two
            // buttons that just touch fail as well.
            if (mode > 1) {
                const engine::Rectangle left = screenRect(button(mode - 1));
                ASSERT_LT(left.x + left.width, rect.x)
                    << "modes " << mode - 1 << " and " << mode << " at frame " << frame;
            }
        }
        // The glow is a child with a rectangle of its own, so the button checks above say nothing
        // about its reach.
        const engine::Rectangle glow = screenRect(*button(3).findChild("SuggestedGlow"));
        ASSERT_FALSE(overlaps(glow, screenRect(button(2)))) << "frame " << frame;
        ASSERT_FALSE(overlaps(glow, screenRect(button(4)))) << "frame " << frame;
    }
}

TEST_F(ModeButtonLook, ShownButtonsAreCentredInModeOrder) {
    struct Case {
        const char* name;
        std::vector<int> offered;
    };
    const Case cases[] = {{"water and wall", {2, 3}},
                          {"one mode", {4}},
                          {"all five", {1, 2, 3, 4, 5}},
                          {"skateboard, swimming, climbing", {1, 2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int mode = 1; mode <= content::kModeButtonCount; ++mode) {
            // Sets all the buttons, including those not offered, because the same HUD serves all
            // the cases and would otherwise keep buttons from the previous one.
            button(mode).setActive(std::find(c.offered.begin(), c.offered.end(), mode) != c.offered.end());
        }
        hud.ControlPanel->setActive(true);
        // The row is laid out again during this frame; measuring earlier could read the positions
        // of the previous case.
        engine.frame(kFrame);
        const engine::Rectangle first = screenRect(button(c.offered.front()));
        const engine::Rectangle last = screenRect(button(c.offered.back()));
        // Takes the middle between the first button's left edge and the last one's right edge.
        // Buttons 100 wide at 160 and 280 give (160 + 280 + 100) / 2 = 270, half of the 540
        // window. With a single mode, both are the same button.
        EXPECT_NEAR((first.x + last.x + last.width) / 2, kWindowWidth / 2, 0.5f);
        // Starts at the second button, so the case with one mode skips the comparison. The offered
        // lists must be in ascending order, since each button has to lie to the right of the one
        // before it.
        for (size_t i = 1; i < c.offered.size(); ++i) {
            const engine::Rectangle left = screenRect(button(c.offered[i - 1]));
            const engine::Rectangle right = screenRect(button(c.offered[i]));
            EXPECT_GT(right.x, left.x + left.width);
            EXPECT_FLOAT_EQ(right.y, left.y);
        }
    }
}

TEST_F(ModeButtonLook, TutorialPointerAndCaptionClearTheButtons) {
    showAllModeButtons();
    hud.TutorialText->setActive(true);
    for (int mode = 1; mode <= content::kModeButtonCount; ++mode) {
        // The pointer is reached as the button's first child, so this test depends on the order of
        // the button's children.
        button(mode).child(0).setActive(true);
        // All the buttons pulse at once, so each pointer is checked while its button changes size.
        controller(mode).setBool("IsSuggested", true);
    }
    const engine::Rectangle caption = screenRect(*hud.TutorialText);
    for (int frame = 0; frame < 60; ++frame) {
        engine.frame(kFrame);
        for (int mode = 1; mode <= content::kModeButtonCount; ++mode) {
            const engine::Rectangle own = screenRect(button(mode));
            const engine::Rectangle pointer = screenRect(button(mode).child(0));
            // With y growing upwards, the sum is the button's top edge, and one pixel of overlap
            // is tolerated: a button from 100 to 200 needs a pointer starting at 199 or higher.
            ASSERT_GE(pointer.y, own.y + own.height - 1)
                << "the pointer of mode " << mode << " covers its button";
            ASSERT_FALSE(overlaps(pointer, caption))
                << "the pointer of mode " << mode << " covers the caption";
            ASSERT_TRUE(insideWindow(pointer));
        }
    }
}

TEST_F(HudTest, ScreensKeepTheirPartsApartAndOnScreen) {
    struct Case {
        const char* name;
        const engine::SceneObject* a;
        const engine::SceneObject* b;
    };
    const engine::SceneObject& gold = *hud.MainPanel->findChild("Gold");
    // The pairs mix parts of several panels. Objects are held as plain pointers and measured
    // later, after the panels have been switched on and a frame has run. The level badge is taken
    // as the first child of the level text's parent.
    const Case startScreen[] = {
        {"title / start", &hud.title->sceneObject(), &hud.startButton->sceneObject()},
        {"title / sound", &hud.title->sceneObject(), hud.soundButtons[0].tryGet()},
        {"level title / sound", &hud.levelTitle->sceneObject(), hud.soundButtons[0].tryGet()},
        {"level title / gold", &hud.levelTitle->sceneObject(), &gold},
        {"place / progress", &hud.place->sceneObject(), &hud.LevelSlider->sceneObject()},
        {"place / level badge", &hud.place->sceneObject(),
         &hud.LevelCountText->sceneObject().parent()->child(0)},
        {"place / caption", &hud.place->sceneObject(), hud.TutorialText.tryGet()},
        {"title / gold", &hud.title->sceneObject(), &gold},
        {"sound / vibration", hud.soundButtons[0].tryGet(), hud.vibrationButtons[0].tryGet()},
        {"vibration / gold", hud.vibrationButtons[0].tryGet(), &gold},
        {"coin / vibration", &hud.coinIcon->sceneObject(), hud.vibrationButtons[0].tryGet()},
        {"start / gold", &hud.startButton->sceneObject(), &gold},
        {"state text / retry", &hud.StateText->sceneObject(), &hud.retryButton->sceneObject()},
        {"progress / caption", &hud.LevelSlider->sceneObject(), hud.TutorialText.tryGet()},
        {"level badge / slider", &hud.LevelCountText->sceneObject().parent()->child(0),
         &hud.LevelSlider->sceneObject()},
    };
    // The panels are shown together, which never asks whether they share the screen in play but
    // lets a single frame lay out all the pairs.
    hud.ControlPanel->setActive(true);
    hud.StatePanel->setActive(true);
    hud.TutorialText->setActive(true);
    engine.frame(kFrame);
    for (const Case& c : startScreen) {
        EXPECT_FALSE(overlaps(screenRect(*c.a), screenRect(*c.b))) << c.name;
        EXPECT_TRUE(insideWindow(screenRect(*c.a))) << c.name;
        EXPECT_TRUE(insideWindow(screenRect(*c.b))) << c.name;
    }
    // A big start control: at least a fifth of the screen wide and tall enough for a thumb.
    const engine::Rectangle start = screenRect(hud.startButton->sceneObject());
    EXPECT_GE(start.width, kWindowWidth / 2);
    EXPECT_GE(start.height, kWindowHeight / 10);
}

TEST_F(HudTest, ShadowsFollowTheirTexts) {
    hud.goldText->setText("1250");
    // Text and scale are changed on the label alone; the checks below expect the shadow to have
    // copied both after one frame.
    hud.goldText->transform().setLocalScale({1.3f, 1.3f, 1.3f});
    engine.frame(kFrame);
    const engine::SceneObject& label = hud.goldText->sceneObject();
    // The shadow is a sibling of its text, not a child, so it has to be looked up through the
    // parent.
    const engine::SceneObject* shadowObject = label.parent()->findChild("goldTextShadow");
    ASSERT_NE(shadowObject, nullptr);
    const auto* shadow = shadowObject->getComponent<engine::Label>();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->text(), "1250");
    EXPECT_EQ(shadow->fontSize(), hud.goldText->fontSize());
    EXPECT_FLOAT_EQ(shadowObject->transform().localScale().x, 1.3f);
    // Drawn just before its text, a little below it, in a dark colour.
    const auto items = engine.system<engine::UiSystem>().drawList();
    // Searches by label pointer and not by text, because the shadow and its label both read
    // "1250".
    const auto find = [&](const engine::Label* wanted) {
        return std::find_if(items.begin(), items.end(),
                            [&](const engine::UiDrawItem& item) { return item.label == wanted; });
    };
    const auto text = find(hud.goldText.tryGet());
    const auto under = find(shadow);
    ASSERT_NE(text, items.end());
    ASSERT_NE(under, items.end());
    // Consecutive order numbers mean that nothing is drawn between the two. A larger gap could let
    // another element cover the shadow but not the text.
    EXPECT_EQ(under->order + 1, text->order);
    EXPECT_LT(under->bounds.y, text->bounds.y);
    // The three channels together must stay below 1, where white would give 3.
    EXPECT_LT(shadow->color().r + shadow->color().g + shadow->color().b, 1.0f);

    // The shadow disappears with its text and fades with it.
    hud.goldText->setEnabled(false);
    engine.frame(kFrame);
    const auto hidden = engine.system<engine::UiSystem>().drawList();
    EXPECT_TRUE(std::none_of(hidden.begin(), hidden.end(),
                             [&](const engine::UiDrawItem& item) { return item.label == shadow; }));
    EXPECT_FALSE(shadow->enabled());
    hud.goldText->setEnabled(true);
    engine::Color faded = hud.goldText->color();
    faded.a = 0.5f;
    hud.goldText->setColor(faded);
    // Read before the frame, in which the shadow takes over the new fade. The shadow keeps its own
    // alpha and multiplies it by the text's: 0.6 would become 0.3.
    const float before = shadow->color().a;
    engine.frame(kFrame);
    EXPECT_TRUE(shadow->enabled());
    EXPECT_NEAR(shadow->color().a, before * 0.5f, 1e-4f);
}

TEST_F(HudTest, StartScreenDrawsItsTextsOverTheWorld) {
    engine.frame(kFrame);
    const auto items = engine.system<engine::UiSystem>().drawList();
    std::vector<std::string> texts;
    for (const engine::UiDrawItem& item : items) {
        if (item.kind == engine::UiDrawItem::Kind::Label) {
            texts.push_back(item.text);
        }
    }
    // Other texts are allowed in the list, and shadows may repeat a text, so the test asks for a
    // superset and not for an exact match.
    EXPECT_THAT(texts, ::testing::IsSupersetOf({"MODE DASH", "PLAY", "0"}));
    // Nothing of the hidden screens is drawn.
    for (const engine::UiDrawItem& item : items) {
        EXPECT_NE(item.text, "RETRY");
        EXPECT_NE(item.text, "SWIM");
    }
}

// Coverage of a picture: the share of pixels that are mostly opaque.
float coverage(const engine::Texture& picture) {
    int solid = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // The limit is strict: a pixel with an alpha of exactly 0.5 does not count as solid.
            solid += picture.pixel(x, y).a > 0.5f ? 1 : 0;
        }
    }
    // The casts prevent integer division, which would turn partial coverage into 0. One solid
    // pixel in a 2 × 2 picture gives 0.25. The picture must have at least one pixel.
    return static_cast<float>(solid) / static_cast<float>(picture.width() * picture.height());
}

TEST(HudPictures, ModeIconsAreDistinctShapesInsideTheirSquare) {
    const content::HudPictures& pictures = content::hudPictures();
    for (int mode = 1; mode <= content::kModeButtonCount; ++mode) {
        SCOPED_TRACE(mode);
        const engine::Texture& icon = *pictures.modeIcons[static_cast<size_t>(mode - 1)];
        const float covered = coverage(icon);
        // The two limits reject an icon that is almost empty and one that fills its square like a
        // plain block.
        EXPECT_GT(covered, 0.08f);
        EXPECT_LT(covered, 0.6f);
        // A clear border, so the icon never touches the button's rim.
        for (int i = 0; i < icon.width(); ++i) {
            // One index walks all four edges, which relies on the icon being as high as it is
            // wide.
            ASSERT_LT(icon.pixel(i, 0).a, 0.05f);
            ASSERT_LT(icon.pixel(i, icon.height() - 1).a, 0.05f);
            ASSERT_LT(icon.pixel(0, i).a, 0.05f);
            ASSERT_LT(icon.pixel(icon.width() - 1, i).a, 0.05f);
        }
        // Comparing with earlier modes alone visits each pair once; mode 3 is held against 1 and
        // 2.
        for (int other = 1; other < mode; ++other) {
            const engine::Texture& earlier = *pictures.modeIcons[static_cast<size_t>(other - 1)];
            int differing = 0;
            for (int y = 0; y < icon.height(); ++y) {
                for (int x = 0; x < icon.width(); ++x) {
                    // Only alpha is compared, so two icons of the same shape in different colours
                    // would count as equal.
                    differing += std::abs(icon.pixel(x, y).a - earlier.pixel(x, y).a) > 0.5f ? 1 : 0;
                }
            }
            // More than a twentieth of the pixels must differ. For a 64 × 64 icon the integer
            // division gives 4096 / 20 = 204, so 205 pixels are needed.
            EXPECT_GT(differing, icon.width() * icon.height() / 20) << "modes " << other << " and " << mode;
        }
    }
    // Modes 0 and 6 lie just outside the range 1 to 5, and the function answers them with null.
    EXPECT_EQ(content::drawModeIcon(0, 32), nullptr);
    EXPECT_EQ(content::drawModeIcon(6, 32), nullptr);
}

TEST(HudPictures, ButtonsAreRaisedAndTheFogFadesIn) {
    const content::HudPictures& pictures = content::hudPictures();
    // The rim under a button's face is darker than the face.
    const engine::Texture& disc = *pictures.buttonDisc;
    const engine::Color face = disc.pixel(disc.width() / 2, disc.height() / 2);
    // Row 0 is the bottom, so this pixel sits two rows above the lower edge, in the same column as
    // the face sample.
    const engine::Color rim = disc.pixel(disc.width() / 2, 2);
    EXPECT_GT(face.r, rim.r + 0.2f);
    // The corner must be fully transparent, since a round disc does not reach it.
    EXPECT_FLOAT_EQ(disc.pixel(0, 0).a, 0);
    // The fog is clear at the bottom (row 0) and strong at the top.
    const engine::Texture& fog = *pictures.fog;
    EXPECT_LT(fog.pixel(0, 0).a, 0.05f);
    EXPECT_GT(fog.pixel(0, fog.height() - 1).a, 0.6f);
}

} // namespace
} // namespace hudtest
