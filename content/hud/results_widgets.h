#pragma once
// Helpers of the results screen's layout.
//
// LabelMirror shows another label's text (after its own `Prefix`) at its own place, with that
// label's scale, so a coin counter hidden with the start screen still counts (and pops) on the
// results screen, and the start screen names the level that the race panel's badge shows.
//
// ShownButtonKey keeps each of its keys bound to the first shown button of its list, so Space and
// Enter press the claim button while it shows, else the continue button, else the start control,
// and nothing when none of them is on screen.
//
// UiSparkles is a particle effect made of UI images: bits that burst out of the element's centre
// when it is shown (and keep coming at `Rate` a second while it stays shown), fly, fall, spin and
// fade. Hiding the element hides every bit.
//
//   auto& sparkles = object.addComponent<content::UiSparkles>();
//   sparkles.Picture = star; sparkles.Colors = {gold, white}; sparkles.Burst = 30;

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/structure_cached.h"
#include "engine/core/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"

#include <string>
#include <vector>

namespace engine {
class EventSystem;
} // namespace engine

namespace content {

class LabelMirror : public engine::ComponentOf<LabelMirror> {
  public:
    engine::Ref<engine::Label> Source;
    std::string Prefix; // shown before the source's text ("LEVEL " before the level number)

    void follow();
    void onFirstFrame() override { follow(); }
    void onLateFrame() override { follow(); }

  private:
    engine::StructureCached<engine::Label*> own_;
};

class ShownButtonKey : public engine::ComponentOf<ShownButtonKey> {
  public:
    std::vector<std::string> Keys;
    std::vector<engine::Ref<engine::Button>> Buttons; // in order of precedence

    // Binds every key to the first shown button (or unbinds it when none is shown).
    void rebind();
    void onFirstFrame() override { rebind(); }
    // Late, so a button shown or hidden in this frame has the keys from the next input on.
    void onLateFrame() override { rebind(); }

  private:
    engine::StructureCached<engine::EventSystem*> events_;
};

class UiSparkles : public engine::ComponentOf<UiSparkles> {
  public:
    engine::TextureHandle Picture;
    std::vector<engine::Color> Colors = {engine::Color::white()};
    int Burst = 24;                    // bits at each show
    float Rate = 0;                    // bits a second while shown
    engine::Vec2 Speed{350, 800};      // canvas units a second, drawn per bit
    float Gravity = -1400;             // canvas units a second squared (negative: down)
    engine::Vec2 Lifetime{0.7f, 1.3f}; // seconds
    engine::Vec2 Size{22, 44};         // canvas units
    float Spread = 360;                // degrees of the directions, centred on straight up
    int MaxBits = 120;

    int liveBits() const;

    void onEnable() override { burst_ = true; }
    void onDisable() override;
    void onFrame() override;

  private:
    struct Bit {
        engine::Ref<engine::SceneObject> object;
        engine::Ref<engine::UiRect> rect;
        engine::Ref<engine::Image> image;
        engine::Vec2 position;
        engine::Vec2 velocity;
        float spin = 0;
        float age = 0;
        float lifetime = 1;
        float size = 1;
        engine::Color color;
        bool live = false;
    };

    void emit(int count);
    Bit* freeBit();

    std::vector<Bit> bits_;
    float carry_ = 0;
    bool burst_ = false;
};

} // namespace content
