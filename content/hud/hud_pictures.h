#pragma once
// The pictures the HUD is drawn with, made once per program from shape functions and shared by
// every HUD built afterwards (pictures never change, so engines may share them).
//
// Each picture is made on first use: its size is known at once, and its pixels are drawn the
// first time something reads them (the renderer, a test), so a run without a window draws none.
// Drawn pixels are kept in the cache folder (engine::cacheFolder()) under a key that names the
// drawing code's version and the picture's size; a later start reads them from there, and an
// entry it cannot trust is drawn again.
//
// Faces are white or light grey so that an image's colour tints them: one disc serves all five
// mode buttons. Rims are darker than faces, which gives buttons their raised look.

#include "content/hud/mode_buttons.h"
#include "engine/core/texture.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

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

// The results screen's own pictures.
struct ResultsPictures {
    engine::TextureHandle star;     // gold with a darker rim; tinted dark until earned
    engine::TextureHandle sunburst; // white rays from the centre, for the background
    engine::TextureHandle sparkle;  // a four-pointed glint
};

const ResultsPictures& resultsPictures();

// Every picture of both sets with its name (its cache entry is "picture-<name>").
struct NamedPicture {
    std::string name;
    engine::TextureHandle texture;
};
// The program's pictures, those that hudPictures() and resultsPictures() hand out.
const std::vector<NamedPicture>& allPictures();
// A new set of the same pictures, made on first use through the cache folder.
std::vector<NamedPicture> picturesOnFirstUse();
// The same pictures drawn now, without the cache: the reference the others must match.
std::vector<NamedPicture> drawPicturesNow();

// The key of a picture's cache entry.
std::string pictureCacheKey(std::string_view name, int width, int height);

} // namespace content
