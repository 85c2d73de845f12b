#pragma once
// The pictures the HUD is drawn with, made once per program from shape functions and shared by
// every HUD built afterwards (pictures never change, so engines may share them).
//
// Faces are white or light grey so that an image's colour tints them: one disc serves all five
// mode buttons. Rims are darker than faces, which gives buttons their raised look.

#include "content/hud/mode_buttons.h"
#include "engine/ui/picture.h"

#include <array>

namespace content {

struct HudPictures {
    engine::PictureHandle buttonDisc; // round button: face over a darker rim
    engine::PictureHandle buttonPill; // wide button with round ends
    engine::PictureHandle card;       // rounded panel
    engine::PictureHandle captionBar; // long backing with round ends (about 8:1)
    engine::PictureHandle counterBar; // short backing with round ends (about 3:1)
    engine::PictureHandle ring;       // thin outline ring at a disc's rim
    engine::PictureHandle glow;       // thick soft ring at a disc's rim
    engine::PictureHandle pointer;    // downward arrow, white with a dark outline
    engine::PictureHandle coin;
    engine::PictureHandle soundOn, soundOff;
    engine::PictureHandle vibrationOn, vibrationOff;
    engine::PictureHandle retry;
    engine::PictureHandle play;
    engine::PictureHandle track; // progress bar groove and fill (about 12:1)
    engine::PictureHandle badge; // plain disc for the level numbers
    engine::PictureHandle fog;   // clear at the bottom, white at the top
    engine::PictureHandle confettiStar;
    engine::PictureHandle confettiStrip;
    std::array<engine::PictureHandle, kModeButtonCount> modeIcons; // mode m at m - 1
};

const HudPictures& hudPictures();

} // namespace content
