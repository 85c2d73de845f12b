#pragma once
// The pictures the HUD is drawn with, made once per program from shape functions and shared by
// every HUD built afterwards (pictures never change, so engines may share them).
//
// Faces are white or light grey so that an image's colour tints them: one disc serves all five
// mode buttons. Rims are darker than faces, which gives buttons their raised look.

#include "content/hud/mode_buttons.h"
#include "engine/core/texture.h"

#include <array>

namespace content {

struct HudPictures {
    engine::TextureHandle buttonDisc; // round button: face over a darker rim
    engine::TextureHandle buttonPill; // wide button with round ends
    engine::TextureHandle card;       // rounded panel
    engine::TextureHandle captionBar; // long backing with round ends (about 8:1)
    engine::TextureHandle counterBar; // short backing with round ends (about 3:1)
    engine::TextureHandle ring;       // thin outline ring at a disc's rim
    engine::TextureHandle glow;       // thick soft ring at a disc's rim
    engine::TextureHandle pointer;    // downward arrow, white with a dark outline
    engine::TextureHandle coin;
    engine::TextureHandle soundOn, soundOff;
    engine::TextureHandle vibrationOn, vibrationOff;
    engine::TextureHandle retry;
    engine::TextureHandle play;
    engine::TextureHandle track; // progress bar groove and fill (about 12:1)
    engine::TextureHandle badge; // plain disc for the level numbers
    engine::TextureHandle fog;   // clear at the bottom, white at the top
    engine::TextureHandle confettiStar;
    engine::TextureHandle confettiStrip;
    std::array<engine::TextureHandle, kModeButtonCount> modeIcons; // mode m at m - 1
};

const HudPictures& hudPictures();

} // namespace content
