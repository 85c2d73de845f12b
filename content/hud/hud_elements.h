#pragma once
// Building blocks of the HUD layout: placed rectangles, images, shadowed texts and buttons.
// Positions are canvas units of the 1080 × 1920 reference layout.

#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

#include <string>

namespace content::hud {

// Where an element sits: its pivot, a fraction of its own rectangle, is placed at `position`
// from the anchor point, a fraction of the parent's rectangle.
struct Box {
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Vec2 position{0, 0};
    engine::Vec2 size{100, 100};
};

// The bright palette the HUD uses.
namespace palette {
inline const engine::Color kInk = engine::Color::hex(0x1A1240);         // darkest text and outlines
inline const engine::Color kShade = engine::Color::hex(0x1A1240, 0.5f); // translucent backing
inline const engine::Color kGreen = engine::Color::hex(0x22C55E);
inline const engine::Color kOrange = engine::Color::hex(0xFF8A1F);
inline const engine::Color kBlue = engine::Color::hex(0x1E9BFF);
inline const engine::Color kIndigo = engine::Color::hex(0x5B4BFF);
inline const engine::Color kGrey = engine::Color::hex(0x9098B0);
inline const engine::Color kYellow = engine::Color::hex(0xFFD23F);
inline const engine::Color kBanner = engine::Color::hex(0x3A2A8C, 0.94f);
} // namespace palette

engine::SceneObject& element(engine::SceneObject& parent, std::string name, const Box& box);
// An element that covers its parent.
engine::SceneObject& stretched(engine::SceneObject& parent, std::string name);

// Decorations do not catch the pointer, so they never swallow a tap meant for what is behind.
engine::Image& addImage(engine::SceneObject& object, engine::TextureHandle picture, engine::Color color,
                        bool catchesPointer = false);

// A white label with a dark shadow: the shadow object "<name>Shadow" first, then the label's.
engine::Label& addText(engine::SceneObject& parent, const std::string& name, std::string text, float fontSize,
                       const Box& box);

// A button on a picture; its press tint darkens the picture, and a button that cannot be pressed
// keeps its colour (the selected mode button must not look faded).
engine::Button& addButton(engine::SceneObject& parent, std::string name, const Box& box,
                          engine::TextureHandle picture, engine::Color color);

} // namespace content::hud
