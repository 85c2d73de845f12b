#pragma once
// The results screen's part of the HUD: the panel that a won race opens, built hidden under the
// HUD canvas by buildResultsScreen and handed to the results screen's controller (LevelComplete)
// and to the coin animator by the level scene.
//
// Layout of `panel` (the controller relies on child 1 and its children 1 and 2):
//   [0] Background      the full-screen image `bg`, dark; the reward reveal flashes it to white,
//                       with the unlock sparkles `ps` as its child
//   [1] Content         [0] Stars (star i is child i), [1] ProgressBox (coins earned, "% PROGRESS"),
//                       [2] RewardShowcase (the reward's two model views)
//   then the combo text, the unlock title and name, the double-coin badge, the claim, decline and
//   continue controls, the coin counter, the per-star sparkles `starPs` and the coins' area.

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/model_view.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/picture.h"
#include "engine/ui/ui_rect.h"

#include <string>
#include <vector>

namespace content {

inline constexpr int kResultsStarCount = 3;

struct ResultsScreenParts {
    engine::Ref<engine::SceneObject> panel; // _Transform, hidden
    engine::Ref<engine::Image> background;  // bg
    engine::Ref<engine::SceneObject> stars;
    engine::Ref<engine::SceneObject> progressBox;
    engine::Ref<engine::SceneObject> showcase;
    engine::Ref<engine::SceneObject> earnCoins;
    engine::Ref<engine::Label> coinText;
    engine::Ref<engine::Label> progressText;
    engine::Ref<engine::Label> resultText;
    engine::Ref<engine::SceneObject> unlockText;
    engine::Ref<engine::Label> animalUnlockText;
    engine::Ref<engine::SceneObject> doubleCoinButton;
    engine::Ref<engine::Label> doublecoinText;
    engine::Ref<engine::Button> claimButton;
    engine::Ref<engine::Button> loseButton; // the control that declines the reward: loseText
    engine::Ref<engine::Button> continueButton;
    engine::Ref<engine::SceneObject> ps;
    engine::Ref<engine::SceneObject> starPs;
    engine::Ref<engine::ModelView> modelViewFill;
    engine::Ref<engine::ModelView> modelViewBG;
    engine::Ref<engine::Image> modelViewImageFill;
    engine::Ref<engine::UiRect> coinArea;           // where the flying coins appear
    engine::Ref<engine::Transform> coinCounterIcon; // where they fly to
    engine::Ref<engine::Label> goldMirror;          // shows the level flow's coin label
    engine::PictureHandle coinPicture;

    // The names of the parts whose handles are empty.
    std::vector<std::string> missingParts() const;
};

// Builds the hidden results panel under `canvas`; `goldText` is the coin label it mirrors.
ResultsScreenParts buildResultsScreen(engine::SceneObject& canvas,
                                      const engine::Ref<engine::Label>& goldText);

} // namespace content
