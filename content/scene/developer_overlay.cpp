/*
 * Shows live race figures, level buttons and the outlines of vision cones while developer mode is
 * on. The switch event drives it: the first time the mode comes on the widgets are built, and
 * later switches just show or hide them. After that, each late frame rewrites the text and redraws
 * the cones. The cone lines are made once and matched to cones by their order, so build and
 * drawCones must go through the same sequence.
 */
#include "content/scene/developer_overlay.h"

#include "content/course/section_spans.h"
#include "content/hud/hud_elements.h"
#include "content/hud/hud_pictures.h"
#include "content/scene/level_scene.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/ui/button.h"
#include "game/obstacles/vision_cones.h"
#include "game/rig/active_rd.h"
#include "utilities/developer_options.h"

#include <fmt/format.h>

#include <cmath>

namespace content {
namespace {

const char* ragdollName(const PlayerController& racer) {
    const ActiveRD* ragdoll = racer.RD.tryGet();
    if (ragdoll == nullptr) {
        return "-";
    }
    return activeStateName(ragdoll->State);
}

// The first span that contains z wins; "-" stands for open track between sections.
const char* sectionAt(const std::vector<SectionSpan>& spans, float z) {
    for (const SectionSpan& span : spans) {
        if (span.contains(z)) {
            return sectionKindName(span.kind);
        }
    }
    return "-";
}

// Straight pieces in a cone's arc; the arc therefore takes 13 points.
constexpr int kConeSegments = 12;

} // namespace

void DeveloperOverlay::onCreate() {
    // The event is shared and not tied to this component's life, so the callback holds a Ref and
    // does nothing once the overlay is gone. The returned id is kept for onDestroy to unsubscribe
    // with.
    subscription_ = ORLAMO::DeveloperOptions::OnSwitchedDevMode.subscribe(
        [self = engine::Ref<DeveloperOverlay>(this)](bool on) {
            if (DeveloperOverlay* overlay = self.tryGet()) {
                overlay->OnSwitchedDevMode(on);
            }
        });
}

void DeveloperOverlay::onDestroy() {
    ORLAMO::DeveloperOptions::OnSwitchedDevMode.unsubscribe(subscription_);
}

// The text label doubles as the sign that build has run. If Panel was not set, the label stays
// empty and the next switch to on tries again. The flag shown_ is set first because build reads it
// to decide whether the cones start visible.
void DeveloperOverlay::OnSwitchedDevMode(bool on) {
    shown_ = on;
    if (on && !text_) {
        build();
    }
    if (engine::SceneObject* panel = Panel.tryGet()) {
        panel->setActive(on);
    }
    if (engine::SceneObject* cones = conesRoot_.tryGet()) {
        cones->setActive(on && ShowCones);
    }
}

// Takes a level counted from 0, while the log message counts from 1 like the buttons: 3 is
// reported as level 4. The jump is requested before the restart so that it is already in place
// when the flow starts over.
void DeveloperOverlay::JumpToLevel(int level) {
    if (level < 0 || level >= LevelCount) {
        engine::logError("DeveloperOverlay: there is no level {}", level + 1);
        return;
    }
    requestLevelJump(level);
    if (GameHandler* flow = Flow.tryGet()) {
        flow->Restart();
    }
}

void DeveloperOverlay::ToggleCones() {
    ShowCones = !ShowCones;
    if (engine::SceneObject* cones = conesRoot_.tryGet()) {
        // Tests shown_ too, so a call made while developer mode is off changes the setting without
        // showing any cones.
        cones->setActive(shown_ && ShowCones);
    }
}

void DeveloperOverlay::build() {
    engine::SceneObject* panel = Panel.tryGet();
    if (panel == nullptr) {
        engine::logError("DeveloperOverlay: Panel is not set");
        return;
    }
    const HudPictures& pictures = hudPictures();
    engine::SceneObject& card = hud::element(*panel, "Stats", {{0, 1}, {0, 1}, {20, -300}, {760, 520}});
    hud::addImage(card, pictures.card, hud::palette::kShade);
    engine::SceneObject& textObject =
        hud::element(card, "Text", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {720, 490}});
    auto& text = textObject.addComponent<engine::Label>();
    text.setFontSize(30);
    text_ = text;

    // A column of level buttons down the right edge.
    for (int level = 0; level < LevelCount; ++level) {
        // Buttons are 84 high and 96 apart, which leaves gaps of 12: the first sits at -300, the
        // third at -492.
        const float y = -300 - static_cast<float>(level) * 96;
        engine::Button& button =
            hud::addButton(*panel, "Level" + std::to_string(level + 1), {{1, 1}, {1, 1}, {-20, y}, {150, 84}},
                           pictures.buttonPill, hud::palette::kIndigo);
        hud::addText(button.sceneObject(), "Caption", "L" + std::to_string(level + 1), 42,
                     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 2}, {140, 70}});
        // The method is bound by name, which has to match an entry in makeMethodTable; the level
        // travels with the binding as its argument.
        button.addClickBinding(*this, "JumpToLevel", level);
    }
    engine::Button& cones = hud::addButton(*panel, "Cones", {{0, 1}, {0, 1}, {20, -840}, {260, 90}},
                                           pictures.buttonPill, hud::palette::kOrange);
    hud::addText(cones.sceneObject(), "Caption", "CONES", 44,
                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 2}, {240, 70}});
    cones.addClickBinding(*this, "ToggleCones");

    // One outline and one set of sight lines per cone, drawn in the world.
    engine::SceneObject& root = engine().createObject("DeveloperCones");
    auto material = engine::Material::make("Unlit");
    material->setColor(engine::Color(1, 0.9f, 0.2f, 1));
    // The loop only needs the number of cones, one line renderer for each that exists at this
    // moment.
    for (VisionCone* cone : engine().each<FieldOfView>()) {
        (void)cone;
        auto& line = engine().createObject("Cone", &root).addComponent<engine::LineRenderer>();
        line.startWidth = line.endWidth = 0.08f;
        line.setSharedMaterial(material);
        coneLines_.emplace_back(line);
    }
    root.setActive(shown_ && ShowCones);
    conesRoot_ = root;
}

std::string DeveloperOverlay::describe() const {
    const float ms = frameSeconds_ * 1000;
    // The test for zero avoids a division by zero before any frame time has been measured. A
    // smoothed time of 20 ms reads as 50 fps.
    std::string text = fmt::format("frame {:.1f} ms ({:.0f} fps)", ms, ms > 0 ? 1000 / ms : 0.0f);
    const GameHandler* flow = Flow.tryGet();
    const std::vector<SectionSpan> spans = activeSectionSpans(engine());
    // The first entry of Racers is taken as the player's runner, and its position picks the
    // section shown.
    const PlayerController* player = Racers.empty() ? nullptr : Racers.front().tryGet();
    text += fmt::format("\nlevel {}  section {}", flow != nullptr ? flow->LevelNo : 0,
                        player != nullptr ? sectionAt(spans, player->transform().position().z) : "-");
    for (const auto& ref : Racers) {
        const PlayerController* racer = ref.tryGet();
        if (racer == nullptr) {
            continue;
        }
        text += fmt::format("\n#{} {:<12} {:5.1f}  z {:6.1f}  {}{}", racer->ID, modeName(racer->CurrentMode),
                            racer->ForwardSpeed, racer->transform().position().z, ragdollName(*racer),
                            racer->IsLevelCompleted ? "  done" : "");
    }
    return text;
}

void DeveloperOverlay::drawCones() {
    size_t index = 0;
    for (VisionCone* cone : engine().each<FieldOfView>()) {
        // Cones that appeared after build have no line and are left out.
        if (index >= coneLines_.size()) {
            break;
        }
        // The index moves on even if the line is gone, so the cones that follow keep their own
        // lines.
        engine::LineRenderer* line = coneLines_[index++].tryGet();
        if (line == nullptr) {
            continue;
        }
        // The outline: eye, an arc at the radius across the opening, back to the eye; then a
        // spoke from the eye to each thing it sees.
        const engine::Vec3 eye = cone->transform().position() + engine::Vec3{0, 1, 0};
        std::vector<engine::Vec3> points{eye};
        // Runs to kConeSegments inclusive so that both edges are drawn. With a view angle of 90
        // the steps go from -45 through 0 at i = 6 to 45 at i = 12.
        for (int i = 0; i <= kConeSegments; ++i) {
            const float angle =
                -cone->viewAngle / 2 + cone->viewAngle * static_cast<float>(i) / kConeSegments;
            points.push_back(eye + cone->DirFromAngle(angle, false) * cone->viewRadius);
        }
        points.push_back(eye);
        // The outline and the sight lines are one unbroken line, so every spoke returns to the eye
        // before the next begins.
        for (const auto& seen : cone->visibleTargets) {
            if (const engine::Transform* target = seen.tryGet()) {
                points.push_back(target->position() + engine::Vec3{0, 1, 0});
                points.push_back(eye);
            }
        }
        line->setPositions(std::move(points));
    }
}

void DeveloperOverlay::onLateFrame() {
    const float real = engine().time().realDeltaTime;
    // Moves a tenth of the way to the newest frame time, which steadies the figure: from 20 ms,
    // one frame of 120 ms shows as 30 ms. It runs while the overlay is hidden too, so the average
    // is already settled when it opens.
    frameSeconds_ += (real - frameSeconds_) * 0.1f;
    if (!shown_) {
        return;
    }
    if (engine::Label* text = text_.tryGet()) {
        text->setText(describe());
    }
    if (ShowCones) {
        drawCones();
    }
}

// The names here are the ones build passes to addClickBinding, so a rename has to be made in both
// places.
engine::MethodTable DeveloperOverlay::makeMethodTable() {
    return engine::MethodTable()
        .add("OnSwitchedDevMode", &DeveloperOverlay::OnSwitchedDevMode)
        .add("JumpToLevel", &DeveloperOverlay::JumpToLevel)
        .add("ToggleCones", &DeveloperOverlay::ToggleCones);
}

} // namespace content
