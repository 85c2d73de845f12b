// UI layout is kept between frames: it must follow every change it depends on, and cost nothing
// (no layout pass, no write to the transform) while nothing changes.

#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

namespace uitest {
namespace {

using engine::Rectangle;
using engine::Vec2;

// A panel at the bottom-left with a stretched inner frame, a badge at the frame's top-right corner
// and, beside the panel, an unrelated box.
class LayoutCache : public UiScene {
  public:
    using UiScene::engine;
    using UiScene::scaler;
    using UiScene::ui;

    engine::UiRect* panel = nullptr;
    engine::UiRect* frame = nullptr;
    engine::UiRect* badge = nullptr;
    engine::UiRect* other = nullptr;

    void SetUp() override {
        UiScene::SetUp();
        panel = &rect("Panel", {0, 0}, {0, 0}, {0, 0}, {400, 300}, {100, 100});
        frame = &rect("Frame", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &panel->sceneObject());
        frame->stretchToParent();
        badge = &rect("Badge", {1, 1}, {1, 1}, {1, 1}, {50, 40}, {0, 0}, &frame->sceneObject());
        other = &rect("Other", {1, 1}, {1, 1}, {1, 1}, {80, 80}, {-10, -10});
        settle();
    }

    // A frame, and every rectangle read the way the draw list and hit tests read them.
    void settle() {
        engine.frame(1.0f / 60);
        for (const engine::UiRect* area : {panel, frame, badge, other}) {
            if (area != nullptr) {
                area->canvasRect();
            }
        }
    }

    struct Snapshot {
        unsigned long long passes[4];
        unsigned long long versions[4];
    };
    Snapshot snapshot() const {
        Snapshot taken{};
        const engine::UiRect* all[] = {panel, frame, badge, other};
        for (size_t i = 0; i < 4; ++i) {
            taken.passes[i] = all[i]->layoutPasses();
            taken.versions[i] = all[i]->transform().version();
        }
        return taken;
    }
};

TEST_F(LayoutCache, FramesWithoutChangesDoNoLayoutAndWriteNoTransform) {
    const Snapshot before = snapshot();
    const std::uint64_t layoutVersion = ui().layoutVersion();
    for (int i = 0; i < 5; ++i) {
        settle();
    }
    // Setting what is there already changes nothing either.
    badge->setAnchors({1, 1}, {1, 1});
    badge->setPivot({1, 1});
    badge->setSize({50, 40});
    badge->setAnchoredPosition({0, 0});
    frame->stretchToParent();
    panel->setSizeDelta({400, 300});
    ui().setScreenSize(kReference);
    settle();

    const Snapshot after = snapshot();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(after.passes[i], before.passes[i]) << "rectangle " << i;
        EXPECT_EQ(after.versions[i], before.versions[i]) << "rectangle " << i;
    }
    EXPECT_EQ(ui().layoutVersion(), layoutVersion);
    EXPECT_EQ(badge->canvasRect(), (Rectangle{450, 360, 50, 40}));
}

TEST_F(LayoutCache, AChangeLaysOutOnlyWhatDependsOnIt) {
    const Snapshot before = snapshot();
    other->setSize({90, 90});
    settle();
    const Snapshot afterOther = snapshot();
    EXPECT_EQ(afterOther.passes[0], before.passes[0]);
    EXPECT_EQ(afterOther.passes[1], before.passes[1]);
    EXPECT_EQ(afterOther.passes[2], before.passes[2]);
    EXPECT_GT(afterOther.passes[3], before.passes[3]);

    // Moving the panel moves its children with it through the transforms alone.
    panel->setAnchoredPosition({200, 100});
    settle();
    const Snapshot afterMove = snapshot();
    EXPECT_EQ(afterMove.passes[1], afterOther.passes[1]);
    EXPECT_EQ(afterMove.passes[2], afterOther.passes[2]);
    EXPECT_EQ(badge->canvasRect(), (Rectangle{550, 360, 50, 40}));
}

struct InvalidationCase {
    const char* name;
    std::function<void(LayoutCache&)> change;
    Rectangle badge; // where the badge is afterwards, in canvas units
};

const InvalidationCase kInvalidations[] = {
    {"the parent's parent grows",
     [](LayoutCache& s) {
         s.panel->setSize({600, 500});
     },
     {650, 560, 50, 40}},
    {"the stretched parent is inset",
     [](LayoutCache& s) {
         s.frame->setOffsetMax({-20, -30});
     },
     {430, 330, 50, 40}},
    {"its own pivot moves",
     [](LayoutCache& s) {
         s.badge->setPivot({0, 0});
     },
     {500, 400, 50, 40}},
    {"its own anchors move",
     [](LayoutCache& s) {
         s.badge->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
     },
     {250, 210, 50, 40}},
    {"a taller window moves the top of the canvas",
     [](LayoutCache& s) {
         s.ui().setScreenSize({540, 1200}); // 1080 × 2400 units
         s.panel->setAnchors({0, 1}, {0, 1});
     },
     {450, 2760, 50, 40}},
    {"the scaler matches the height of a wide window",
     [](LayoutCache& s) {
         s.ui().setScreenSize({1080, 960});
         s.scaler->setMatchWidthOrHeight(1); // half a pixel a unit: 2160 × 1920 units
         s.panel->setAnchors({1, 0}, {1, 0});
     },
     {2610, 360, 50, 40}},
    {"it moves under another panel",
     [](LayoutCache& s) { s.badge->sceneObject().setParent(&s.other->sceneObject(), false); },
     {1020, 1870, 50, 40}},
    {"its parent loses its rectangle",
     [](LayoutCache& s) {
         s.engine.destroy(*std::exchange(s.frame, nullptr)); // the badge now sits at the frame's centre
     },
     {250, 210, 50, 40}},
};

void PrintTo(const InvalidationCase& c, std::ostream* out) {
    *out << c.name;
}

class LayoutCacheFollows : public LayoutCache, public ::testing::WithParamInterface<InvalidationCase> {};

TEST_P(LayoutCacheFollows, EveryChangeTheLayoutDependsOn) {
    GetParam().change(*this);
    settle();
    EXPECT_EQ(badge->canvasRect(), GetParam().badge);
}

INSTANTIATE_TEST_SUITE_P(Changes, LayoutCacheFollows, ::testing::ValuesIn(kInvalidations),
                         [](const ::testing::TestParamInfo<InvalidationCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != 0; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c)) != 0) {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

TEST_F(LayoutCache, TheCanvasAboveFollowsParentsAndEnabledFlags) {
    auto& nestedObject = engine.createObject("Nested", &panel->sceneObject());
    nestedObject.addComponent<engine::UiRect>().stretchToParent();
    auto& nested = nestedObject.addComponent<engine::Canvas>();
    EXPECT_EQ(badge->canvas(), canvas);
    badge->sceneObject().setParent(&nestedObject, false);
    EXPECT_EQ(badge->canvas(), &nested);
    EXPECT_EQ(badge->rootCanvas(), canvas);
    EXPECT_FALSE(nested.isRootCanvas());
    // A nested canvas's size is its rectangle's, and follows it.
    EXPECT_EQ(nested.size(), Vec2(400, 300));
    panel->setSize({500, 200});
    EXPECT_EQ(nested.size(), Vec2(500, 200));

    canvas->setEnabled(false);
    EXPECT_EQ(badge->rootCanvas(), &nested);
    EXPECT_TRUE(nested.isRootCanvas());
    canvas->setEnabled(true);
    nested.setEnabled(false);
    EXPECT_EQ(badge->canvas(), canvas);
    EXPECT_EQ(badge->rootCanvas(), canvas);
}

TEST_F(LayoutCache, AMoveFromOutsideIsReadAfterSettledFrames) {
    // A tween moves the badge's transform directly; the layout reads the move as the new
    // anchored position, however long the badge had been still.
    badge->transform().setPosition({470, 380, 0}); // window pixels: 30 left of and 20 below the corner
    EXPECT_EQ(badge->anchoredPosition(), Vec2(-30, -20));
    settle();
    EXPECT_EQ(badge->canvasRect(), (Rectangle{420, 340, 50, 40}));
    // The parent growing afterwards keeps it at that offset from the corner.
    panel->setSize({500, 300});
    settle();
    EXPECT_EQ(badge->canvasRect(), (Rectangle{520, 340, 50, 40}));
}

TEST_F(LayoutCache, TapsHitAButtonWhereItsParentsLastChangePutIt) {
    // A 50 × 40 button centred on the frame's top-right corner, (500, 400).
    modeButton("Button", 3, {50, 40}, {0, 0}, &frame->sceneObject())
        .sceneObject()
        .getComponent<engine::UiRect>()
        ->setAnchors({1, 1}, {1, 1});
    tap({500, 400});
    ASSERT_EQ(target->calls, (std::vector<std::string>{"SetPlayer(3)"}));

    panel->setSize({600, 300}); // the corner moves 200 units right
    engine.frame(1.0f / 60);
    tap({500, 400});
    EXPECT_EQ(target->calls.size(), 1u) << "the old place still takes taps";
    tap({700, 400});
    EXPECT_EQ(target->calls, (std::vector<std::string>{"SetPlayer(3)", "SetPlayer(3)"}));

    // And at half the window size the same canvas point is half the pixels away.
    tap({700, 400}, {540, 960});
    EXPECT_EQ(target->calls.size(), 3u);
}

} // namespace
} // namespace uitest
