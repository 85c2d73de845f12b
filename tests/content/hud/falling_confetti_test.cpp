// The win's confetti overlay: shown, its pieces fall each at its own pace, swaying; shown again,
// they start over from their places.

#include "content/hud/falling_confetti.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

TEST(FallingConfetti, ShownItsPiecesFallAtTheirOwnPaceAndShownAgainTheyStartOver) {
    engine::Engine engine;
    engine::SceneObject& overlay = engine.createObject("ConfettiFire");
    std::vector<engine::UiRect*> pieces;
    for (int i = 0; i < 6; ++i) {
        engine::SceneObject& piece = engine.createObject("Piece", &overlay);
        auto& rect = piece.addComponent<engine::UiRect>();
        // Pieces start 100 apart in x, so the sway of each can be measured from its own place.
        rect.setAnchoredPosition({100.0f * static_cast<float>(i), -200});
        pieces.push_back(&rect);
    }
    auto& confetti = overlay.addComponent<content::FallingConfetti>();
    overlay.setActive(false);
    engine.runFrames(30, 1.0f / 60);
    EXPECT_FLOAT_EQ(pieces[0]->anchoredPosition().y, -200) << "hidden, nothing moves";

    overlay.setActive(true);
    // Sixty frames of 1/60 s make one second, so the distance dropped can be compared directly
    // with a speed in units per second. One unit of slack covers rounding and frame steps.
    engine.runFrames(60, 1.0f / 60);
    std::set<int> drops;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const engine::Vec2 at = pieces[i]->anchoredPosition();
        const float drop = -200 - at.y;
        EXPECT_GE(drop, confetti.fallSpeed * (1 - confetti.speedSpread) - 1) << i;
        EXPECT_LE(drop, confetti.fallSpeed * (1 + confetti.speedSpread) + 1) << i;
        EXPECT_NEAR(at.x, 100.0f * static_cast<float>(i), confetti.swayWidth + 1e-3f) << i;
        // Drops are grouped in steps of ten units, so 52 and 57 count as the same pace and tiny
        // differences do not pass for variety.
        drops.insert(static_cast<int>(drop / 10));
    }
    EXPECT_GE(drops.size(), 3u) << "the pieces fall at different paces";

    // No frame runs between hiding, showing and checking, so the pieces must be back in place as
    // soon as the overlay is activated.
    overlay.setActive(false);
    overlay.setActive(true);
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_FLOAT_EQ(pieces[i]->anchoredPosition().y, -200) << i;
    }
}
