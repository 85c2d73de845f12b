#pragma once
// Two small helpers the HUD layout uses.
//
// TextShadow keeps a dark copy of a label a few units below and to the right of it, drawn just
// before it (the label has no outline of its own). The copy follows the label's text, size,
// alignment, placement, scale, visibility and fading each late frame, so code that writes the
// label (the coin counter, the result banner) never needs to know about the shadow.
//
//   auto& shadow = shadowObject.addComponent<content::TextShadow>();
//   shadow.Source = label;   // the shadow object must come before the label's in draw order
//
// ButtonRow centres the shown children of its object side by side, in sibling order, with
// `Spacing` canvas units between them, so a level that offers two modes shows two buttons in
// the middle rather than two in a row of five gaps.
//
// Both run every late frame and cost only comparisons while what they follow stays the same: the
// shadow compares the versions of the two labels, rectangles and transforms with those it last
// copied between.
//
// PairKey, on the event system's object, keeps a key bound to whichever button of a pair is
// shown on screen: the settings toggles swap their two buttons, and a key can press only one.
//
// ModeKeys, on the event system's object, binds "1", "2", ... to the mode buttons the level
// shows, from left to right, and writes each one's key on its key cap: a level that offers
// swimming and climbing takes 1 and 2 for them. A hidden button has no key.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/structure_cached.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class EventSystem;
class SceneObject;
class UiRect;
} // namespace engine

namespace content {

class TextShadow : public engine::ComponentOf<TextShadow> {
  public:
    engine::Ref<engine::Label> Source;
    engine::Vec2 Offset{5, -6};
    engine::Color ShadowColor{0.1f, 0.07f, 0.25f, 0.55f};

    // Copies the source's state onto the shadow label on this object now.
    void follow();

    void onFirstFrame() override { follow(); }
    void onLateFrame() override { follow(); }

  private:
    // The versions of everything the copy was last made from and of the copy as it was left:
    // while none of them has moved, copying again would write the values the shadow holds.
    struct Copied {
        std::uint64_t structure = 0;
        const engine::Label* source = nullptr;
        const engine::Label* shadow = nullptr;
        const engine::UiRect* sourceRect = nullptr;
        const engine::UiRect* shadowRect = nullptr;
        std::uint64_t sourceLabel = 0, shadowLabel = 0;
        std::uint64_t sourceRectVersion = 0, shadowRectVersion = 0;
        unsigned long long sourceTransform = 0, shadowTransform = 0;
        engine::Vec2 offset;
        engine::Color color;
    };
    bool unchangedSince(const Copied& copied, const engine::Label& source, const engine::Label& shadow,
                        const engine::UiRect* sourceRect, const engine::UiRect* shadowRect) const;

    engine::StructureCached<engine::Label*> shadow_;
    engine::StructureCached<engine::UiRect*> rect_;
    bool copiedOnce_ = false;
    Copied copied_;
};

class ButtonRow : public engine::ComponentOf<ButtonRow> {
  public:
    float Spacing = 28;

    // Places the shown children now.
    void arrange();

    void onFirstFrame() override { arrange(); }
    void onLateFrame() override { arrange(); }

  private:
    struct Child {
        engine::SceneObject* object;
        engine::UiRect* rect;
    };
    // The children that have a rectangle, in sibling order.
    engine::StructureCached<std::vector<Child>> children_;
    std::vector<engine::UiRect*> shown_; // kept to spare an allocation a frame
    // What the last arrangement read and left (see arrangedState): while it is the same, the
    // children are where they should be.
    void arrangedState(const std::vector<Child>& children, std::vector<std::uint64_t>& out) const;
    std::vector<std::uint64_t> arranged_;
    std::vector<std::uint64_t> state_; // scratch
};

class PairKey : public engine::ComponentOf<PairKey> {
  public:
    std::string Key;
    std::array<engine::Ref<engine::Button>, 2> Buttons;

    // Binds the key to the first button of the pair that is on screen; when neither is, to the
    // first that is shown on its own panel (which takes no press while the panel is hidden); else
    // unbinds it.
    void rebind();

    void onFirstFrame() override { rebind(); }
    // Late, so a toggle pressed in this frame's input hands the key to its partner at once.
    void onLateFrame() override { rebind(); }

  private:
    engine::StructureCached<engine::EventSystem*> events_;
};

class ModeKeys : public engine::ComponentOf<ModeKeys> {
  public:
    std::vector<engine::Ref<engine::Button>> Buttons; // in the row's order, left to right
    std::vector<engine::Ref<engine::Label>> KeyCaps;  // the label on each button that shows its key

    void rebind();

    void onFirstFrame() override { rebind(); }
    // Late, after the level has shown its buttons in this frame.
    void onLateFrame() override { rebind(); }

  private:
    // What the last binding read and left: the scene's shape, the event system's bindings, which
    // buttons are shown and the key caps' labels. While it is the same, the keys are bound.
    void boundState(const engine::EventSystem& events, std::vector<std::uint64_t>& out) const;
    engine::StructureCached<engine::EventSystem*> events_;
    std::vector<std::uint64_t> bound_;
    std::vector<std::uint64_t> state_; // scratch
};

} // namespace content
