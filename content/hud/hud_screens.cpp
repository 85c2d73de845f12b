// The start screen (title, start control, settings toggles, coin counter) and the outcome
// layers (overlay, confetti, result banner).

#include "content/hud/falling_confetti.h"
#include "content/hud/hud_elements.h"
#include "content/hud/hud_pictures.h"
#include "content/hud/hud_sections.h"
#include "content/hud/results_widgets.h"
#include "engine/core/engine.h"

#include <array>

namespace content::hud {
namespace {

using engine::Color;

// One button of a settings pair: a round button with its icon.
engine::SceneObject& settingsButton(engine::SceneObject& panel, std::string name, float x,
                                    engine::TextureHandle icon, Color color) {
    engine::Button& button = addButton(panel, std::move(name), {{0, 1}, {0, 1}, {x, -44}, {150, 150}},
                                       hudPictures().buttonDisc, color);
    engine::SceneObject& iconObject =
        element(button.sceneObject(), "Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4}, {92, 92}});
    addImage(iconObject, std::move(icon), Color::white(), true);
    return button.sceneObject();
}

// A wide button with an icon on its left and a caption.
engine::Button& captionedButton(engine::SceneObject& parent, std::string name, const Box& box, Color color,
                                engine::TextureHandle icon, std::string caption) {
    engine::Button& button = addButton(parent, std::move(name), box, hudPictures().buttonPill, color);
    engine::SceneObject& object = button.sceneObject();
    const float iconSize = box.size.y * 0.46f;
    engine::SceneObject& iconObject =
        element(object, "Icon",
                {{0.5f, 0.5f}, {0.5f, 0.5f}, {-box.size.x * 0.3f, box.size.y * 0.04f}, {iconSize, iconSize}});
    addImage(iconObject, std::move(icon), Color::white(), true);
    addText(object, "Caption", std::move(caption), box.size.y * 0.42f,
            {{0.5f, 0.5f},
             {0.5f, 0.5f},
             {box.size.x * 0.08f, box.size.y * 0.04f},
             {box.size.x * 0.7f, box.size.y * 0.7f}});
    return button;
}

// Confetti pieces scattered over the top of the screen, falling once shown.
void buildConfetti(engine::SceneObject& canvas, HudParts& parts) {
    const HudPictures& pictures = hudPictures();
    engine::SceneObject& confetti = stretched(canvas, "ConfettiFire");
    const std::array<Color, 5> colors{palette::kYellow, palette::kBlue, palette::kOrange, palette::kGreen,
                                      engine::Color::hex(0xFF3D7F)};
    constexpr int kPieces = 18;
    for (int i = 0; i < kPieces; ++i) {
        // A fixed scatter (a simple hash of the index) so every build looks the same.
        const float across = static_cast<float>((i * 37) % kPieces) / kPieces;
        const float down = static_cast<float>((i * 11) % 7) / 7;
        const bool star = i % 3 == 0;
        engine::SceneObject& piece = element(confetti, "Piece",
                                             {{0.04f + across * 0.92f + 0.5f / kPieces, 1},
                                              {0.5f, 0.5f},
                                              {0, -140 - down * 520},
                                              star ? engine::Vec2{56, 56} : engine::Vec2{26, 52}});
        addImage(piece, star ? pictures.confettiStar : pictures.confettiStrip,
                 colors[static_cast<size_t>(i) % colors.size()]);
        piece.transform().setLocalEulerAngles({0, 0, static_cast<float>((i * 53) % 180)});
    }
    confetti.addComponent<FallingConfetti>();
    confetti.setActive(false); // shown on a win
    parts.ConfettiFire = confetti;
}

} // namespace

void buildStartScreen(engine::SceneObject& canvas, HudParts& parts) {
    const HudPictures& pictures = hudPictures();
    engine::SceneObject& panel = stretched(canvas, "MainPanel");
    parts.MainPanel = panel;

    parts.title = addText(panel, "Title", "MODE DASH", 150, {{0.5f, 1}, {0.5f, 1}, {0, -300}, {1040, 200}});
    // The level about to be played, as the race panel's badge shows it, on a dark plate that
    // reads on every track.
    engine::SceneObject& plate = element(panel, "LevelPlate", {{0.5f, 1}, {0.5f, 1}, {0, -510}, {480, 124}});
    addImage(plate, pictures.counterBar, Color::hex(0x1A1240, 0.8f));
    engine::Label& level =
        addText(plate, "LevelTitle", "LEVEL", 84, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {460, 110}});
    auto& mirror = level.sceneObject().addComponent<LabelMirror>();
    mirror.Source = parts.LevelCountText;
    mirror.Prefix = "LEVEL ";
    mirror.follow();
    parts.levelTitle = level;

    // Low on the screen, clear of the runners standing at the start.
    parts.startButton = captionedButton(panel, "StartButton", {{0.5f, 0}, {0.5f, 0}, {0, 190}, {720, 240}},
                                        palette::kGreen, pictures.play, "PLAY");

    parts.soundButtons[0] = settingsButton(panel, "SoundOn", 40, pictures.soundOn, palette::kBlue);
    parts.soundButtons[1] = settingsButton(panel, "SoundOff", 40, pictures.soundOff, palette::kGrey);
    parts.vibrationButtons[0] =
        settingsButton(panel, "VibrationOn", 214, pictures.vibrationOn, palette::kBlue);
    parts.vibrationButtons[1] =
        settingsButton(panel, "VibrationOff", 214, pictures.vibrationOff, palette::kGrey);
    // The audio manager shows the right one of each pair at creation; until then, "on".
    parts.soundButtons[1]->setActive(false);
    parts.vibrationButtons[1]->setActive(false);

    engine::SceneObject& gold = element(panel, "Gold", {{1, 1}, {1, 1}, {-40, -64}, {300, 110}});
    addImage(gold, pictures.counterBar, palette::kShade);
    engine::SceneObject& coin = element(gold, "CoinIcon", {{0, 0.5f}, {0.5f, 0.5f}, {10, 0}, {124, 124}});
    parts.coinIcon = addImage(coin, pictures.coin, Color::white());
    parts.goldText = addText(gold, "goldText", "0", 66, {{0.5f, 0.5f}, {0.5f, 0.5f}, {34, 0}, {220, 100}});
}

void buildOutcome(engine::SceneObject& canvas, HudParts& parts) {
    buildConfetti(canvas, parts);

    // The result banner covers the screen and swallows taps outside its retry control.
    engine::SceneObject& panel = stretched(canvas, "StatePanel");
    addImage(panel, {}, engine::Color::hex(0x1A1240, 0.2f), true);
    engine::SceneObject& banner = element(panel, "Banner", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {900, 600}});
    addImage(banner, hudPictures().card, palette::kBanner);
    parts.StateText = addText(banner, "StateText", "", 118, {{0.5f, 1}, {0.5f, 1}, {0, -80}, {860, 190}});
    parts.retryButton = captionedButton(banner, "RetryButton", {{0.5f, 0}, {0.5f, 0}, {0, 70}, {600, 200}},
                                        palette::kOrange, hudPictures().retry, "RETRY");
    panel.setActive(false); // shown on a loss
    parts.StatePanel = panel;
}

} // namespace content::hud
