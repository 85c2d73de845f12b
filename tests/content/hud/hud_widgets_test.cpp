// The HUD's per-frame layout helpers: they follow every change of what they copy or arrange, and
// leave everything alone while nothing changes.

#include "hud_fixture.h"

#include "content/hud/hud_widgets.h"
#include "content/hud/mode_buttons.h"
#include "engine/ui/label.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace hudtest {
namespace {

constexpr float kFrame = 1.0f / 60;

// Pairs the gold text's label with its shadow, which hangs under the same parent. The pointers are
// borrowed from the HUD's scene objects. When an ASSERT in SetUp fails, gtest skips the test body,
// so the tests use these pointers without checking them again.
class ShadowTest : public HudTest {
  protected:
    void SetUp() override {
        // The base set-up has to run first, because the next line already reads hud.goldText.
        HudTest::SetUp();
        label = hud.goldText.tryGet();
        ASSERT_NE(label, nullptr);
        engine::SceneObject* shadowObject = label->sceneObject().parent()->findChild("goldTextShadow");
        ASSERT_NE(shadowObject, nullptr);
        shadow = shadowObject->getComponent<engine::Label>();
        shadowRect = shadowObject->getComponent<engine::UiRect>();
        ASSERT_NE(shadow, nullptr);
        ASSERT_NE(shadowRect, nullptr);
        // One frame lets the shadow take over the label's state, so every test starts from a
        // settled pair and not from the first copy.
        engine.frame(kFrame);
    }

    engine::UiRect& labelRect() const { return *label->rect(); }

    engine::Label* label = nullptr;
    engine::Label* shadow = nullptr;
    engine::UiRect* shadowRect = nullptr;
};

TEST_F(ShadowTest, AShadowWhoseTextStaysTheSameCostsNoLayoutAndNoWrite) {
    // An unchanged position alone could not tell an idle shadow from one that is laid out again to
    // the same place. The pass count and the transform's version are therefore recorded as well,
    // and both must stand still over ten frames.
    const unsigned long long passes = shadowRect->layoutPasses();
    const unsigned long long version = shadowRect->transform().version();
    const engine::Vec2 position = shadowRect->anchoredPosition();
    engine.runFrames(10, kFrame);
    EXPECT_EQ(shadowRect->layoutPasses(), passes);
    EXPECT_EQ(shadowRect->transform().version(), version);
    EXPECT_EQ(shadowRect->anchoredPosition(), position);
}

TEST_F(ShadowTest, AShadowFollowsItsTextSizeAnchorsPlaceAndScale) {
    // All the changes are made before a single frame, so the shadow has to pick up the whole set
    // in one update and cannot spread it over several.
    label->setText("98765");
    label->setFontSize(label->fontSize() * 2);
    labelRect().setSize(labelRect().size() + engine::Vec2{40, 10});
    labelRect().setAnchors({0.25f, 0.5f}, {0.25f, 0.5f});
    labelRect().setAnchoredPosition(labelRect().anchoredPosition() + engine::Vec2{30, -12});
    label->transform().setLocalScale({1.2f, 1.2f, 1});
    engine.frame(kFrame);

    EXPECT_EQ(shadow->text(), "98765");
    EXPECT_EQ(shadow->fontSize(), label->fontSize());
    EXPECT_EQ(shadowRect->size(), labelRect().size());
    EXPECT_EQ(shadowRect->anchorMin(), engine::Vec2(0.25f, 0.5f));
    EXPECT_EQ(shadowRect->anchorMax(), engine::Vec2(0.25f, 0.5f));
    const engine::Rectangle text = labelRect().screenRect();
    const engine::Rectangle under = shadowRect->screenRect();
    // The screen rectangles are compared within a tolerance because they are computed through
    // anchors, size and scale, while the values copied as they are must match exactly.
    EXPECT_NEAR(under.width, text.width, 1e-3f);
    EXPECT_NEAR(under.height, text.height, 1e-3f);
    EXPECT_GT(under.x, text.x); // a little right of and below the text
    EXPECT_LT(under.y, text.y);
    EXPECT_FLOAT_EQ(shadowRect->transform().localScale().x, 1.2f);

    // A move of the label's transform from outside (a tween) is followed too.
    const engine::Rectangle before = shadowRect->screenRect();
    // This writes to the transform directly and goes past the rect's setAnchoredPosition, so a
    // follower that watched only the rect's setters would miss it.
    label->transform().setLocalPosition(label->transform().localPosition() + engine::Vec3{0, 20, 0});
    engine.frame(kFrame);
    EXPECT_GT(shadowRect->screenRect().y, before.y);
}

// After frames with nothing to copy, any one change of what the shadow copies, or of the
// shadow itself, is followed in the next frame.
struct ShadowChange {
    const char* name;
    // Each case gets the label, its shadow and the follower component, so that it can change the
    // source, the copy or the follower's settings. Arguments a case does not need stay unnamed.
    std::function<void(engine::Label& label, engine::Label& shadow, content::TextShadow& follower)> change;
};

// The cases run one after another on the same scene and nothing is reset between them, so each
// change lands on top of the earlier ones. The checks therefore compare the shadow with the
// label's and the follower's current values and not with fixed numbers.
TEST_F(ShadowTest, AnyOneChangeAfterIdleFramesIsFollowed) {
    using Label = engine::Label;
    const std::vector<ShadowChange> changes = {
        {"text", [](Label& l, Label&, content::TextShadow&) { l.setText("4321"); }},
        {"fontSize", [](Label& l, Label&, content::TextShadow&) { l.setFontSize(l.fontSize() + 7); }},
        {"alignment",
         [](Label& l, Label&, content::TextShadow&) {
             l.setAlignment(Label::HorizontalAlignment::Right, Label::VerticalAlignment::Bottom);
         }},
        {"fading",
         [](Label& l, Label&, content::TextShadow&) {
             engine::Color c = l.color();
             // Only the alpha changes, since the shadow takes its red from ShadowColor but
             // multiplies its alpha by the label's. In the shadowColor case further down the label
             // still has 0.25, so the shadow's alpha must come to 0.5 * 0.25 = 0.125.
             c.a = 0.25f;
             l.setColor(c);
         }},
        {"size",
         [](Label& l, Label&, content::TextShadow&) {
             l.rect()->setSize({333, 77});
         }},
        {"anchors",
         [](Label& l, Label&, content::TextShadow&) {
             // Here the two anchors differ, so the rect stretches with its parent. That is why the
             // loop below compares sizeDelta, the value that is set, and not the resulting size.
             l.rect()->setAnchors({0.1f, 0.2f}, {0.3f, 0.4f});
         }},
        {"pivot",
         [](Label& l, Label&, content::TextShadow&) {
             l.rect()->setPivot({0, 1});
         }},
        {"anchoredPosition",
         [](Label& l, Label&, content::TextShadow&) {
             l.rect()->setAnchoredPosition({-41, 17});
         }},
        {"outsideMove",
         [](Label& l, Label&, content::TextShadow&) {
             l.transform().setLocalPosition(l.transform().localPosition() + engine::Vec3{9, -4, 0});
         }},
        {"scale",
         [](Label& l, Label&, content::TextShadow&) {
             l.transform().setLocalScale({1.5f, 0.5f, 1});
         }},
        {"rotation",
         [](Label& l, Label&, content::TextShadow&) {
             l.transform().setLocalEulerAngles({0, 0, 12});
         }},
        {"shadowTextOverwritten", [](Label&, Label& s, content::TextShadow&) { s.setText("stray"); }},
        {"shadowMoved",
         [](Label&, Label& s, content::TextShadow&) {
             // The label has not changed in this case, so comparing the label with its last seen
             // state is not enough: the follower must also notice that its own rect was moved and
             // put it back.
             s.rect()->setAnchoredPosition({500, 500});
         }},
        {"offset",
         [](Label&, Label&, content::TextShadow& f) {
             // The offset is added to the label's anchored position, so this one puts the shadow 3
             // to the left of the label and 8 above it.
             f.Offset = {-3, 8};
         }},
        {"shadowColor",
         [](Label&, Label&, content::TextShadow& f) {
             f.ShadowColor = {1, 0, 0, 0.5f};
         }},
    };
    // The follower component sits on the shadow's own object, not on the label's.
    auto* follower = shadow->sceneObject().getComponent<content::TextShadow>();
    ASSERT_NE(follower, nullptr);
    for (const ShadowChange& change : changes) {
        SCOPED_TRACE(change.name);
        // The idle frames let the follower settle into having nothing to do, so the change must
        // wake it up again within the one frame that follows.
        engine.runFrames(3, kFrame);
        change.change(*label, *shadow, *follower);
        engine.frame(kFrame);

        EXPECT_EQ(shadow->text(), label->text());
        EXPECT_EQ(shadow->fontSize(), label->fontSize());
        EXPECT_EQ(shadow->horizontalAlignment(), label->horizontalAlignment());
        EXPECT_EQ(shadow->verticalAlignment(), label->verticalAlignment());
        EXPECT_FLOAT_EQ(shadow->color().r, follower->ShadowColor.r);
        EXPECT_FLOAT_EQ(shadow->color().a, follower->ShadowColor.a * label->color().a);
        engine::UiRect& theirs = labelRect();
        EXPECT_EQ(shadowRect->anchorMin(), theirs.anchorMin());
        EXPECT_EQ(shadowRect->anchorMax(), theirs.anchorMax());
        EXPECT_EQ(shadowRect->pivot(), theirs.pivot());
        EXPECT_EQ(shadowRect->sizeDelta(), theirs.sizeDelta());
        EXPECT_EQ(shadowRect->anchoredPosition(), theirs.anchoredPosition() + follower->Offset);
        EXPECT_EQ(shadow->transform().localScale(), label->transform().localScale());
        EXPECT_EQ(shadow->transform().localRotation(), label->transform().localRotation());
    }
}

TEST_F(HudTest, AButtonRowLaysOutOnlyWhenItsButtonsChange) {
    showAllModeButtons();
    std::vector<engine::UiRect*> rects;
    for (auto& button : hud.HandleButton) {
        rects.push_back(button->sceneObject().getComponent<engine::UiRect>());
    }
    std::vector<unsigned long long> passes;
    std::vector<engine::Vec2> positions;
    for (const engine::UiRect* rect : rects) {
        passes.push_back(rect->layoutPasses());
        positions.push_back(rect->anchoredPosition());
    }
    engine.runFrames(10, kFrame);
    for (size_t i = 0; i < rects.size(); ++i) {
        EXPECT_EQ(rects[i]->layoutPasses(), passes[i]) << "button " << i + 1;
        EXPECT_EQ(rects[i]->anchoredPosition(), positions[i]) << "button " << i + 1;
    }
    // Hiding the middle button closes the gap: the outer ones move in, symmetrically.
    hud.HandleButton[2]->sceneObject().setActive(false);
    engine.frame(kFrame);
    EXPECT_GT(rects[0]->anchoredPosition().x, positions[0].x);
    EXPECT_LT(rects[4]->anchoredPosition().x, positions[4].x);
    // The row is centred on x = 0, so its two outer buttons must stand at opposite values.
    EXPECT_NEAR(rects[0]->anchoredPosition().x, -rects[4]->anchoredPosition().x, 1e-3f);

    // After idle frames, a wider button, a button moved from outside and a new spacing are each
    // laid out again in the next frame.
    auto* row = rects[0]->sceneObject().parent()->getComponent<content::ButtonRow>();
    ASSERT_NE(row, nullptr);
    const auto symmetric = [&] {
        EXPECT_NEAR(rects[0]->anchoredPosition().x, -rects[4]->anchoredPosition().x, 1e-3f);
    };
    engine.runFrames(3, kFrame);
    const float left = rects[0]->anchoredPosition().x;
    rects[1]->setSize(rects[1]->size() + engine::Vec2{60, 0});
    engine.frame(kFrame);
    // The row grows by 60 and stays centred, so each end moves out by half of that: the leftmost
    // button goes 30 further left.
    EXPECT_NEAR(rects[0]->anchoredPosition().x, left - 30, 1e-3f);
    symmetric();
    engine.runFrames(3, kFrame);
    const engine::Vec2 placed = rects[3]->anchoredPosition();
    rects[3]->transform().setLocalPosition(rects[3]->transform().localPosition() + engine::Vec3{25, 0, 0});
    engine.frame(kFrame);
    // Unlike a new width, a move from outside is not kept: the row puts the button back where it
    // had placed it.
    EXPECT_NEAR(rects[3]->anchoredPosition().x, placed.x, 1e-3f);
    engine.runFrames(3, kFrame);
    const float spread = rects[4]->anchoredPosition().x - rects[0]->anchoredPosition().x;
    // Spacing is a plain field with no setter to announce the change, so the row has to find out
    // by itself that the value is different.
    row->Spacing += 10;
    engine.frame(kFrame);
    // The middle button is still hidden, so four buttons with three gaps are left, and 10 more per
    // gap widens the row by 30. With all five shown it would be 40.
    EXPECT_NEAR(rects[4]->anchoredPosition().x - rects[0]->anchoredPosition().x, spread + 30, 1e-3f);
    symmetric();
}

} // namespace
} // namespace hudtest
