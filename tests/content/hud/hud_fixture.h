#pragma once
// A HUD built in a bare engine with a 540 × 960 window, a target component that records the
// operations the controls call, and helpers that tap an element at its centre.

#include "content/hud/hud_layout.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hudtest {

inline constexpr float kWindowWidth = 540;
inline constexpr float kWindowHeight = 960;

// Stands in for the level flow controller, the player's runner, the audio manager and the results
// screen at once.
class Recorder : public engine::ComponentOf<Recorder> {
  public:
    std::vector<std::string> calls;

    void OnStart() { calls.push_back("OnStart"); }
    void Restart() { calls.push_back("Restart"); }
    void SetPlayer(int mode) { calls.push_back("SetPlayer(" + std::to_string(mode) + ")"); }
    void MuteToggle() { calls.push_back("MuteToggle"); }
    void VibrateToggle() { calls.push_back("VibrateToggle"); }
    void LoosIt() { calls.push_back("LoosIt"); }

    static engine::MethodTable makeMethodTable() {
        return engine::MethodTable()
            .add("OnStart", &Recorder::OnStart)
            .add("Restart", &Recorder::Restart)
            .add("SetPlayer", &Recorder::SetPlayer)
            .add("MuteToggle", &Recorder::MuteToggle)
            .add("VibrateToggle", &Recorder::VibrateToggle)
            .add("LoosIt", &Recorder::LoosIt);
    }
};

// A component with no operations at all.
class Mute : public engine::ComponentOf<Mute> {};

class HudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.system<engine::UiSystem>().setScreenSize({kWindowWidth, kWindowHeight});
        hud = content::buildHud(engine);
        recorder = &engine.createObject("Targets").addComponent<Recorder>();
    }

    void bindAll() { ASSERT_TRUE(content::bindHud(hud, {recorder, recorder, recorder, recorder})); }

    // The element's rectangle in window pixels, (0, 0) at the bottom-left.
    static engine::Rectangle screenRect(const engine::SceneObject& object) {
        const auto* rect = object.getComponent<engine::UiRect>();
        EXPECT_NE(rect, nullptr) << object.name();
        return rect != nullptr ? rect->screenRect() : engine::Rectangle{};
    }

    // A press and a release at the element's centre, given as the window reports them (y down),
    // handled in the next frame.
    void tap(const engine::SceneObject& object) {
        const engine::Vec2 centre = screenRect(object).center();
        const engine::Vec2 window{centre.x, kWindowHeight - centre.y};
        hud.eventSystem->pointerDown(window, {kWindowWidth, kWindowHeight});
        hud.eventSystem->pointerUp(window, {kWindowWidth, kWindowHeight});
        engine.frame(1.0f / 60);
    }

    void press(const std::string& key) {
        hud.eventSystem->keyDown(key);
        hud.eventSystem->keyUp(key);
        engine.frame(1.0f / 60);
    }

    // Shows the in-race panel with every mode button, as a level offering all five modes does.
    void showAllModeButtons() {
        hud.MainPanel->setActive(false);
        hud.ControlPanel->setActive(true);
        for (auto& button : hud.HandleButton) {
            button->sceneObject().setActive(true);
        }
        engine.frame(1.0f / 60);
    }

    engine::Engine engine;
    content::HudParts hud;
    Recorder* recorder = nullptr;
};

} // namespace hudtest
