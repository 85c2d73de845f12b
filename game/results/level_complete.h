#pragma once
// The results screen that follows a won race. The level flow controller opens it 1.25 s after the
// win through Active(); from then on a fixed, timed sequence runs on game time:
//
//   0.1 + 0.5 i   star i pops in with its combo text ("NICE !", "GREAT !", "PERFECT !"), its sound,
//                 and 2 × coinAddPerStar more coins on the badge
//   L             the last star (L = 0.1 + 0.5 (N - 1) for N = totalAnimateStars): its sparkles,
//                 the coin burst 0.1 s later, the unlock bar's tween 2.5 s later
//   L + 2.35      the coins are credited to GameHandler::gold and the store key "Gold"
//   L + 3.0       the unlock bar is full (or half full): the reward reveal on every second level
//   L + 4.25      the continue button
//
// Each step is logged at information level as "Results screen: <step> at game time <t>", so a
// run without a window can be followed and timed.
//
// Unlock progress (the first six levels): the bar and the reward's two 3D-model-in-UI views are
// prepared at the first frame from GameHandler's LevelCount and LevelNo; two won levels fill one
// reward, and the second reveals it with a flash of the background, its name, a particle effect,
// the claim button and, later, the control that declines it (LoosIt).
//
// The coins of a win are worked out once and credited once: a second Active in the same scene
// plays the sequence again but adds nothing more.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/value.h"
#include "engine/render/model_view.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/results/model_view_preset.h"
#include "game/shared/scene_instance.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LevelComplete : public engine::ComponentOf<LevelComplete> {
  public:
    static LevelComplete* Instance() { return SceneInstance<LevelComplete>::get(); }

    // Child 1 holds the progress box (its child 1) and the reward showcase (its child 2).
    engine::Ref<engine::SceneObject> _Transform;
    engine::Ref<engine::SceneObject> stars; // child i is star i, with a UI image
    engine::Ref<engine::SceneObject> doubleCoinButton;
    engine::Ref<engine::SceneObject> continueButton;
    engine::Ref<engine::SceneObject> earnCoins;
    engine::Ref<engine::SceneObject> ps;
    engine::Ref<engine::SceneObject> starPs; // its first totalAnimateStars children are per-star effects
    engine::Ref<engine::SceneObject> claimButton;
    engine::Ref<engine::SceneObject> unlockText;
    engine::Ref<engine::SceneObject> loseText;
    engine::Ref<engine::Label> resultText;
    engine::Ref<engine::Label> coinText;
    engine::Ref<engine::Label> progressText;
    engine::Ref<engine::Label> doublecoinText; // 600 × totalAnimateStars; shown only, never credited
    engine::Ref<engine::Label> animalUnlockText;
    engine::Ref<engine::ModelView> _ModelViewFill;
    engine::Ref<engine::ModelView> _ModelViewBG;
    engine::Ref<engine::Image> _ModelViewImageFill;
    int totalAnimateStars = 0;
    int coinAddPerStar = 0;
    int currentGold = 0; // coins of this win so far
    std::vector<ModelViewPreset> _ModelViewPreset;
    float minSlider = 0; // unlock progress before this win, 0 or 0.5
    float maxSlider = 0; // and after it, 0.5 or 1
    std::string unlockAnimalText;
    engine::Ref<engine::Image> bg;

    // The coins of this win: 2 × coinAddPerStar for each of the totalAnimateStars stars, worked
    // out at the first ask and kept. The win's transaction stores them with its level progress,
    // the star steps count up to them and DelayOperation credits them.
    int CoinsOfWin();
    // The win's transaction has put CoinsOfWin into the store's "Gold": crediting them then
    // changes gold only.
    void NoteCoinsStored() { coinsStored_ = true; }

    void Active();
    engine::Routine Animate();
    void OnAnimateStars(engine::ValueList objects);
    engine::Routine CoinSpawn();
    engine::Routine DelayOperation();

    // The unlock panel.
    void UpdateSlider(float value);
    void UnlockPanel();
    void OnChangeBgColor(engine::Color newColor);
    void OnAnimalUnlock();
    engine::Routine OnEnableClaim();
    void LoosIt();

    void onFirstFrame() override;
    static engine::MethodTable makeMethodTable();

  private:
    void PrepareUnlockDisplay();
    // Child 1 of _Transform's child 1, and its child 2; nullptr (after an error) when missing.
    engine::SceneObject* ProgressBox() const;
    engine::SceneObject* RewardShowcase() const;
    void LogStep(std::string_view step) const;

    bool coinsCredited_ = false;
    bool coinsStored_ = false;
    std::optional<int> coinsOfWin_;
};

// "Skate Board", "Barbed Wire Crawl", "HURDLE JUMP" for the won level indices 1, 3 and 5; empty
// for any other.
std::string rewardName(int levelCount);
