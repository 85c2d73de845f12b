#include "ui_fixture.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace uitest {
namespace {

using engine::Vec2;
using Calls = std::vector<std::string>;

// Destroys an object when its operation is called, as a scene reload would.
class Destroyer : public engine::ComponentOf<Destroyer> {
  public:
    engine::Ref<engine::SceneObject> victim;
    void Destroy() {
        if (victim) {
            engine().destroy(*victim);
        }
    }
    static engine::MethodTable makeMethodTable() {
        return engine::MethodTable().add("Destroy", &Destroyer::Destroy);
    }
};

class EventSystemTest : public UiScene {
  protected:
    // Five mode buttons, 200 × 200, in a row along the bottom of the canvas; button i (mode i)
    // is centred at x = 180 × i - 60, y = 140.
    std::vector<engine::Button*> modeRow() {
        std::vector<engine::Button*> buttons;
        for (int mode = 1; mode <= 5; ++mode) {
            engine::Button& button =
                modeButton("Mode" + std::to_string(mode), mode, {160, 160}, {180.0f * mode - 600, -820});
            buttons.push_back(&button);
        }
        return buttons;
    }
    static Vec2 centreOf(int mode) { return {180.0f * mode - 60, 140}; }
};

TEST_F(EventSystemTest, ATapOnAModeButtonCallsItsBindingWithItsModeNumber) {
    modeRow();
    for (int mode : {3, 1, 5, 2, 4}) {
        tap(centreOf(mode));
    }
    EXPECT_EQ(target->calls,
              (Calls{"SetPlayer(3)", "SetPlayer(1)", "SetPlayer(5)", "SetPlayer(2)", "SetPlayer(4)"}));
    // Between the buttons nothing is hit.
    tap({centreOf(1).x + 90, 140});
    EXPECT_EQ(target->calls.size(), 5u);
}

TEST_F(EventSystemTest, InputWaitsForTheNextFrame) {
    modeRow();
    events->pointerDown(windowPixel(centreOf(2)), kReference);
    events->pointerUp(windowPixel(centreOf(2)), kReference);
    EXPECT_EQ(events->queuedInputCount(), 2u);
    EXPECT_TRUE(target->calls.empty());
    engine.frame(1.0f / 60);
    EXPECT_EQ(target->calls, (Calls{"SetPlayer(2)"}));
    EXPECT_EQ(events->queuedInputCount(), 0u);
}

TEST_F(EventSystemTest, PointerPositionsAreMappedFromTheWindowSize) {
    modeRow();
    // A 540 × 960 window: the same buttons sit at half the pixel coordinates.
    const Vec2 small{540, 960};
    tap(centreOf(4), small);
    EXPECT_EQ(target->calls, (Calls{"SetPlayer(4)"}));
    EXPECT_EQ(ui().screenSize(), small);
    // Window pixels count from the top: a tap near the top of the window misses the row.
    events->pointerDown({centreOf(4).x * 0.5f, 70}, small);
    events->pointerUp({centreOf(4).x * 0.5f, 70}, small);
    engine.frame(1.0f / 60);
    EXPECT_EQ(target->calls.size(), 1u);
}

TEST_F(EventSystemTest, HiddenDisabledOrUnpressableButtonsGetNoClick) {
    struct Case {
        const char* name;
        void (*spoil)(engine::Button&);
        bool clickableFromCode; // only the pointer needs the image
    };
    const Case cases[] = {
        {"object hidden", [](engine::Button& b) { b.sceneObject().setActive(false); }, false},
        {"parent hidden", [](engine::Button& b) { b.sceneObject().parent()->setActive(false); }, false},
        {"button disabled", [](engine::Button& b) { b.setEnabled(false); }, false},
        {"image disabled", [](engine::Button& b) { b.getComponent<engine::Image>()->setEnabled(false); },
         true},
        {"not pressable", [](engine::Button& b) { b.setInteractable(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& holder =
            rect(std::string("holder ") + c.name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {1080, 1920}, {0, 0});
        engine::Button& button = modeButton("button", 2, {200, 200}, {0, 0}, &holder.sceneObject());
        c.spoil(button);
        target->calls.clear();
        tap({540, 960});
        EXPECT_TRUE(target->calls.empty());
        // Through code the same rules hold.
        EXPECT_EQ(button.click(), c.clickableFromCode);
        EXPECT_EQ(target->calls.size(), c.clickableFromCode ? 1u : 0u);
        engine.destroy(holder.sceneObject());
    }
}

TEST_F(EventSystemTest, ADisabledCanvasNeitherDrawsNorTakesTaps) {
    modeButton("button", 3, {200, 200}, {0, 0});
    canvas->setEnabled(false);
    tap({540, 960});
    EXPECT_TRUE(target->calls.empty());
    EXPECT_TRUE(ui().drawList().empty());
    canvas->setEnabled(true);
    canvas->setCatchesPointer(false); // drawn, but taps go through
    tap({540, 960});
    EXPECT_TRUE(target->calls.empty());
    EXPECT_EQ(ui().drawList().size(), 1u);
    canvas->setCatchesPointer(true);
    tap({540, 960});
    EXPECT_EQ(target->calls, (Calls{"SetPlayer(3)"}));
}

TEST_F(EventSystemTest, CoveredButtonsGetNoClick) {
    engine::Button& button = modeButton("button", 1, {200, 200}, {0, 0});
    // A later sibling lies on top.
    engine::Image& panel = box("panel", {400, 400});
    tap({540, 960});
    EXPECT_TRUE(target->calls.empty());
    // A panel that does not catch the pointer lets the tap through.
    panel.setCatchesPointer(false);
    tap({540, 960});
    EXPECT_EQ(target->calls, (Calls{"SetPlayer(1)"}));

    // A canvas with a higher sort order covers it even when it comes first in the hierarchy.
    auto& overlayObject = engine.createObject("Overlay");
    engine.clone(overlayObject); // an unrelated object, so the overlay is not simply last
    auto& overlay = overlayObject.addComponent<engine::Canvas>();
    overlay.setSortOrder(5);
    canvas->setSortOrder(0);
    auto& cover = engine.createObject("cover", &overlayObject).addComponent<engine::UiRect>();
    cover.setSize({2000, 2000});
    cover.sceneObject().addComponent<engine::Image>();
    target->calls.clear();
    tap({540, 960});
    EXPECT_TRUE(target->calls.empty());
    // Lower it beneath the button's canvas and the button is on top again.
    overlay.setSortOrder(-1);
    tap({540, 960});
    EXPECT_EQ(target->calls, (Calls{"SetPlayer(1)"}));
    (void)button;
}

TEST_F(EventSystemTest, TheLaterOfOverlappingSiblingsTakesTheTap) {
    modeButton("first", 1, {200, 200}, {0, 0});
    modeButton("second", 2, {200, 200}, {100, 0});
    tap({560, 960}); // inside both
    tap({460, 960}); // inside the first only
    EXPECT_EQ(target->calls, (Calls{"SetPlayer(2)", "SetPlayer(1)"}));
}

TEST_F(EventSystemTest, AClickNeedsPressAndReleaseOnTheSameButton) {
    modeRow();
    events->pointerDown(windowPixel(centreOf(1)), kReference);
    events->pointerUp(windowPixel(centreOf(2)), kReference);
    engine.frame(1.0f / 60);
    EXPECT_TRUE(target->calls.empty());

    // A button that stops being pressable while held gets no click.
    std::vector<engine::Button*> row = modeRow();
    events->pointerDown(windowPixel(centreOf(3)), kReference);
    engine.frame(1.0f / 60);
    row[2]->setInteractable(false);
    events->pointerUp(windowPixel(centreOf(3)), kReference);
    engine.frame(1.0f / 60);
    EXPECT_TRUE(target->calls.empty());
}

TEST_F(EventSystemTest, CaptionsAndIconsOnAButtonLeaveItPressable) {
    engine::Button& button = modeButton("button", 4, {200, 200}, {0, 0});
    auto& caption = rect("caption", {0, 0}, {1, 1}, {0.5f, 0.5f}, {200, 200}, {0, 0}, &button.sceneObject());
    caption.sceneObject().addComponent<engine::Label>().setText("SWIM");
    // An icon catches the pointer, and the press goes up to its button.
    engine::Image& icon = box("icon", {100, 100}, {0, 0}, &button.sceneObject());
    EXPECT_EQ(ui().graphicAt({540, 960}), &icon);
    tap({540, 960});
    tap({540, 1040}); // on the caption, outside the icon
    EXPECT_EQ(target->calls, (Calls{"SetPlayer(4)", "SetPlayer(4)"}));
}

TEST_F(EventSystemTest, BoundKeysPressButtonsThroughTheSamePath) {
    std::vector<engine::Button*> row = modeRow();
    for (int mode = 1; mode <= 5; ++mode) {
        events->bindKey(std::to_string(mode), *row[static_cast<size_t>(mode - 1)]);
    }
    events->bindKey(32, *row[0]); // by code
    events->keyDown("3");
    engine.frame(1.0f / 60);
    EXPECT_TRUE(target->calls.empty()); // pressed, not yet clicked
    EXPECT_TRUE(row[2]->isPressed());
    events->keyDown("3"); // a repeat while held
    events->keyUp("3");
    events->keyDown(32);
    events->keyUp(32);
    events->keyDown("9"); // unbound
    events->keyUp("9");
    engine.frame(1.0f / 60);
    EXPECT_EQ(target->calls, (Calls{"SetPlayer(3)", "SetPlayer(1)"}));

    // Hidden and unpressable buttons ignore their keys, as they ignore taps.
    row[1]->sceneObject().setActive(false);
    row[3]->setInteractable(false);
    events->keyDown("2");
    events->keyUp("2");
    events->keyDown("4");
    events->keyUp("4");
    engine.frame(1.0f / 60);
    EXPECT_EQ(target->calls.size(), 2u);

    // Binding a key again replaces its button.
    events->bindKey("5", *row[0]);
    EXPECT_EQ(events->boundButton("5"), row[0]);
    events->unbindKey("1");
    EXPECT_EQ(events->boundButton("1"), nullptr);
}

TEST_F(EventSystemTest, PressAndReleaseBindingsFollowTheHold) {
    engine::Button& hidden = modeButton("hidden control", 1, {200, 200}, {0, 0});
    hidden.clearBindings();
    hidden.addPressBinding(*target, "SetIsDown", true);
    hidden.addReleaseBinding(*target, "SetIsDown", false);
    events->pointerDown(windowPixel({540, 960}), kReference);
    engine.frame(1.0f / 60);
    EXPECT_EQ(target->calls, (Calls{"SetIsDown(true)"}));
    // Released off the control: no click, but the hold still ends.
    events->pointerUp(windowPixel({100, 100}), kReference);
    engine.frame(1.0f / 60);
    EXPECT_EQ(target->calls, (Calls{"SetIsDown(true)", "SetIsDown(false)"}));
}

TEST_F(EventSystemTest, AChordHoldsAButtonWhileAllItsKeysAreDown) {
    engine::Button& hidden = modeButton("hidden control", 1, {200, 200}, {0, 0});
    hidden.clearBindings();
    hidden.addPressBinding(*target, "SetIsDown", true);
    hidden.addReleaseBinding(*target, "SetIsDown", false);
    hidden.addClickBinding(*target, "OnStart");
    events->bindChord({"Left Ctrl", "D"}, hidden);
    auto step = [&](bool down, const char* key) {
        down ? events->keyDown(key) : events->keyUp(key);
        engine.frame(1.0f / 60);
    };
    step(true, "D");
    EXPECT_TRUE(target->calls.empty()) << "one key of two holds nothing";
    step(true, "Left Ctrl");
    EXPECT_EQ(target->calls, (Calls{"SetIsDown(true)"}));
    step(false, "D");
    EXPECT_EQ(target->calls, (Calls{"SetIsDown(true)", "SetIsDown(false)"})) << "released without a click";
    step(false, "Left Ctrl");
    EXPECT_EQ(target->calls.size(), 2u);
}

TEST_F(EventSystemTest, BadBindingsAreLoggedAndSkipped) {
    engine::Button& button = modeButton("button", 1, {200, 200}, {0, 0});
    button.addClickBinding(*target, "NoSuchOperation");
    button.addClickBinding(*target, "SetPlayer", "two");
    auto& doomed = engine.createObject("doomed").addComponent<Target>();
    button.addClickBinding(doomed, "OnStart");
    button.addClickBinding(*target, "OnStart");
    engine.destroy(doomed.sceneObject());
    engine::LogCapture log;
    tap({540, 960});
    // The good bindings run, in order, around the bad ones.
    EXPECT_EQ(target->calls, (Calls{"SetPlayer(1)", "OnStart()"}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "NoSuchOperation"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "SetPlayer"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "gone"));
}

TEST_F(EventSystemTest, InputAfterAClickThatDestroysTheEventSystemIsDropped) {
    engine::Button& button = modeButton("restart", 1, {200, 200}, {0, 0});
    button.clearBindings();
    auto& destroyer = engine.createObject("Destroyer").addComponent<Destroyer>();
    destroyer.victim = events->sceneObject().ref();
    button.addClickBinding(destroyer, "Destroy");
    button.addClickBinding(*target, "OnStart");
    events->pointerDown(windowPixel({540, 960}), kReference);
    events->pointerUp(windowPixel({540, 960}), kReference);
    events->pointerDown(windowPixel({540, 960}), kReference);
    events->pointerUp(windowPixel({540, 960}), kReference);
    engine.frame(1.0f / 60);
    EXPECT_EQ(target->calls, (Calls{"OnStart()"}));
    EXPECT_EQ(engine::EventSystem::current(engine), nullptr);
    engine.frame(1.0f / 60);
}

TEST_F(EventSystemTest, TwoFingersPressTwoButtonsAtOnce) {
    modeRow();
    events->pointerDown(windowPixel(centreOf(1)), kReference, 0);
    events->pointerDown(windowPixel(centreOf(5)), kReference, 1);
    events->pointerUp(windowPixel(centreOf(5)), kReference, 1);
    events->pointerUp(windowPixel(centreOf(1)), kReference, 0);
    engine.frame(1.0f / 60);
    EXPECT_EQ(target->calls, (Calls{"SetPlayer(5)", "SetPlayer(1)"}));
}

TEST_F(EventSystemTest, ACopiedButtonCallsTheCopyOfATargetInsideItsTree) {
    // A panel whose button is bound to a component of the same panel.
    auto& panel = rect("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {1080, 1920}, {0, 0});
    auto& inner = engine.createObject("Inner", &panel.sceneObject()).addComponent<Target>();
    engine::Button& button = modeButton("button", 2, {200, 200}, {0, 0}, &panel.sceneObject());
    button.clearBindings();
    button.addClickBinding(inner, "SetPlayer", 2);
    engine::SceneObject& copy = engine.clone(panel.sceneObject(), canvasObject);
    panel.sceneObject().setActive(false);
    tap({540, 960});
    auto* copiedInner = copy.findChild("Inner")->getComponent<Target>();
    EXPECT_EQ(copiedInner->calls, (Calls{"SetPlayer(2)"}));
    EXPECT_TRUE(inner.calls.empty());
}

TEST_F(EventSystemTest, CurrentFindsTheActiveEventSystem) {
    EXPECT_EQ(engine::EventSystem::current(engine), events);
    events->sceneObject().setActive(false);
    EXPECT_EQ(engine::EventSystem::current(engine), nullptr);
}

} // namespace
} // namespace uitest
