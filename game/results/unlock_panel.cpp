// The unlock panel of the results screen: the progress towards the next reward, its reveal, the
// claim button and the control that declines it.

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_rect.h"
#include "game/audio/audio_manager.h"
#include "game/level/game_handler.h"
#include "game/results/level_complete.h"

#include <cmath>
#include <fmt/format.h>

namespace {

// Ease out exponential is the ease of every tween here that names no other.
engine::TweenSettings tweenOf(float time, engine::Ease ease = engine::Ease::OutExpo) {
    engine::TweenSettings settings;
    settings.time = time;
    settings.ease = ease;
    return settings;
}

void setShown(const engine::Ref<engine::SceneObject>& object, const char* field, bool shown) {
    if (engine::SceneObject* target = object.tryGet()) {
        target->setActive(shown);
    } else {
        engine::logError("LevelComplete: {} is not set", field);
    }
}

// Takes a reference to a component but switches the whole scene object that carries it.
template <typename T> void setShownOf(const engine::Ref<T>& component, const char* field, bool shown) {
    if (T* target = component.tryGet()) {
        target->sceneObject().setActive(shown);
    } else {
        engine::logError("LevelComplete: {} is not set", field);
    }
}

// Unlike the function of the same name in level_complete.cpp, this one skips a missing label
// without an error. Both sit in unnamed namespaces, so they do not clash.
void setText(const engine::Ref<engine::Label>& label, std::string text) {
    if (engine::Label* target = label.tryGet()) {
        target->setText(std::move(text));
    }
}

void setBoxHeight(engine::SceneObject& box, float height) {
    if (auto* rect = box.getComponent<engine::UiRect>()) {
        rect->setHeight(height);
    }
}

// The colour the reveal's flash starts from, and the one LoosIt puts back.
constexpr engine::Color kDarkBackground{0, 0, 0, 0.9f};

} // namespace

// The named indices are the odd ones, where a reward's second half is won. Half the index, rounded
// down, is the reward's preset in PrepareUnlockDisplay: index 3 gives preset 1.
std::string rewardName(int levelCount) {
    switch (levelCount) {
    case 1:
        return "Skate Board";
    case 3:
        return "Barbed Wire Crawl";
    case 5:
        return "HURDLE JUMP";
    default:
        return "";
    }
}

engine::SceneObject* LevelComplete::ProgressBox() const {
    engine::SceneObject* panel = _Transform.tryGet();
    // The order of the tests matters: child(1) is touched only once the count has shown that it
    // exists.
    if (panel == nullptr || panel->childCount() < 2 || panel->child(1).childCount() < 2) {
        engine::logError("LevelComplete: _Transform needs a child 1 with a progress box as its child 1");
        return nullptr;
    }
    return &panel->child(1).child(1);
}

engine::SceneObject* LevelComplete::RewardShowcase() const {
    engine::SceneObject* panel = _Transform.tryGet();
    if (panel == nullptr || panel->childCount() < 2 || panel->child(1).childCount() < 3) {
        engine::logError("LevelComplete: _Transform needs a child 1 with a reward showcase as its child 2");
        return nullptr;
    }
    return &panel->child(1).child(2);
}

// Sets the range that the bar's tween later runs through, and the bar's look before it moves.
void LevelComplete::PrepareUnlockDisplay() {
    const GameHandler* handler = GameHandler::Instance();
    if (handler == nullptr) {
        engine::logError("LevelComplete: no GameHandler in the scene; the unlock display stays as it is");
        return;
    }
    // The same limit as LevelNo > 6 in UnlockPanel; the two must change together. On this path
    // minSlider and maxSlider keep their values.
    if (handler->LevelNo >= 7) {
        if (engine::SceneObject* box = ProgressBox()) {
            setBoxHeight(*box, 700);
        }
        if (engine::SceneObject* showcase = RewardShowcase()) {
            showcase->setActive(false);
        }
        return;
    }
    setShownOf(_ModelViewFill, "_ModelViewFill", true);
    setShownOf(_ModelViewBG, "_ModelViewBG", true);
    // An odd LevelCount is the second win towards a reward. LevelCount 2 runs the bar from 0 to
    // 0.5 and LevelCount 3 from 0.5 to 1, both with preset 2 / 2 = 3 / 2 = 1.
    const bool secondHalf = handler->LevelCount % 2 != 0;
    minSlider = secondHalf ? 0.5f : 0.0f;
    maxSlider = secondHalf ? 1.0f : 0.5f;
    if (engine::Image* fill = _ModelViewImageFill.tryGet()) {
        fill->setFillAmount(minSlider);
    }
    setShownOf(progressText, "progressText", true);
    setText(progressText, fmt::format("{}% PROGRESS", std::lround(minSlider * 100)));
    setText(animalUnlockText, "");
    const int preset = handler->LevelCount / 2;
    if (preset < 0 || preset >= static_cast<int>(_ModelViewPreset.size())) {
        engine::logError("LevelComplete: no model view preset {} (the scene has {})", preset,
                         _ModelViewPreset.size());
        return;
    }
    // Both views get the same preset, so they show the same model in the same pose. The braced
    // list copies the references, not the views.
    for (const engine::Ref<engine::ModelView>& view : {_ModelViewFill, _ModelViewBG}) {
        if (engine::ModelView* target = view.tryGet()) {
            _ModelViewPreset[static_cast<size_t>(preset)].Change(*target);
        }
    }
}

// Called by the bar's tween with values from minSlider to maxSlider. The label pads to two digits,
// so 0.05 reads "05% PROGRESS".
void LevelComplete::UpdateSlider(float value) {
    if (engine::Image* fill = _ModelViewImageFill.tryGet()) {
        fill->setFillAmount(value);
    }
    setText(progressText, fmt::format("{:02d}% PROGRESS", static_cast<int>(std::lround(value * 100))));
    // The exact comparison relies on the tween delivering its end value unrounded: 0.999 would
    // read "100% PROGRESS" but neither play the sound nor show unlockAnimalText. A tween that ends
    // at 0.5 does not get here.
    if (value == 1.0f) {
        if (AudioManager* audio = AudioManager::Instance()) {
            audio->Play("AnimalUnlock");
        }
        setText(progressText, unlockAnimalText);
    }
}

void LevelComplete::UnlockPanel() {
    const GameHandler* handler = GameHandler::Instance();
    // Without a reward to reveal, the double coin button appears at once. In a reveal it stays
    // with LoosIt to show it. The null test has to come first, as the others read the handler.
    if (handler == nullptr || handler->LevelNo > 6 || handler->LevelCount % 2 == 0) {
        setShown(doubleCoinButton, "doubleCoinButton", true);
        LogStep("unlock progress");
        return;
    }
    LogStep("unlock reveal");
    if (engine::SceneObject* box = ProgressBox()) {
        // Shrinks the box out of sight without deactivating it; LoosIt restores the scale to one.
        engine::scaleTo(*box, engine::Vec3::zero(), tweenOf(0.4f, engine::Ease::Linear));
    }
    if (engine::Image* background = bg.tryGet()) {
        engine::TweenSettings flash = tweenOf(1, engine::Ease::Linear);
        // The tween only computes the colour; OnChangeBgColor writes it to the image. The
        // background stays white after the flash until LoosIt darkens it.
        flash.onUpdate = {"OnChangeBgColor", {}, *this};
        engine::colorTo(background->sceneObject(), kDarkBackground, engine::Color::white(), flash);
    }
    if (engine::SceneObject* showcase = RewardShowcase()) {
        engine::scaleTo(*showcase, {2.25f, 2.25f, 2.25f}, tweenOf(1));
        engine::TweenSettings rise = tweenOf(1);
        // Growth and rise both take 1 s, but only the rise carries the callback, so OnAnimalUnlock
        // runs once. The name, claim and decline steps all follow from it.
        rise.onComplete = {"OnAnimalUnlock", {}, *this};
        engine::moveLocalAxisTo(*showcase, engine::Axis::Y, 0, rise);
    }
}

void LevelComplete::OnChangeBgColor(engine::Color newColor) {
    if (engine::Image* background = bg.tryGet()) {
        background->setColor(newColor);
    }
}

void LevelComplete::OnAnimalUnlock() {
    LogStep("unlock named");
    // Leaves the fill view alone on screen; the bar has reached 1 by now.
    setShownOf(_ModelViewBG, "_ModelViewBG", false);
    setShown(ps, "ps", true);
    setShown(unlockText, "unlockText", true);
    if (engine::SceneObject* title = unlockText.tryGet()) {
        engine::TweenSettings grow = tweenOf(0.5f);
        // The claim button waits for the title to finish growing, so the chain continues only
        // through this tween.
        grow.onComplete = {"OnEnableClaim", {}, *this};
        engine::scaleTo(*title, engine::Vec3::one(), grow);
    }
    const GameHandler* handler = GameHandler::Instance();
    // Without a handler, -1 falls to the default case of rewardName and the label stays empty.
    setText(animalUnlockText, rewardName(handler != nullptr ? handler->LevelCount : -1));
}

engine::Routine LevelComplete::OnEnableClaim() {
    setShown(claimButton, "claimButton", true);
    LogStep("claim shown");
    if (engine::SceneObject* claim = claimButton.tryGet()) {
        engine::scaleTo(*claim, engine::Vec3::one(), tweenOf(0.5f));
    }
    // Longer than the 0.5 s growth above, so the pulse below does not compete with it for the
    // button's scale.
    co_await engine::gameSeconds(0.75);
    if (engine::SceneObject* claim = claimButton.tryGet()) {
        engine::TweenSettings pulse = tweenOf(0.85f, engine::Ease::Linear);
        pulse.loop = engine::TweenLoop::PingPong;
        engine::scaleTo(*claim, {0.8f, 0.8f, 0.8f}, pulse);
    }
    // Puts the decline control 0.75 + 2.25 = 3 s after the claim button.
    co_await engine::gameSeconds(2.25);
    setShown(loseText, "loseText", true);
    LogStep("decline shown");
}

// Takes the reveal down and leaves the panel as it is when there is no reward. _ModelViewBG needs
// no line here, since OnAnimalUnlock has already hidden it.
void LevelComplete::LoosIt() {
    setShown(unlockText, "unlockText", false);
    setShown(claimButton, "claimButton", false);
    setShown(loseText, "loseText", false);
    setShown(ps, "ps", false);
    setShownOf(_ModelViewFill, "_ModelViewFill", false);
    setText(progressText, "");
    setText(animalUnlockText, "");
    setShown(doubleCoinButton, "doubleCoinButton", true);
    if (engine::Image* background = bg.tryGet()) {
        background->setColor(kDarkBackground);
    }
    if (engine::SceneObject* box = ProgressBox()) {
        // Needed because UnlockPanel shrank the box to zero; the height alone would not bring it
        // back. 700 is also the height PrepareUnlockDisplay uses once the rewards are over.
        box->transform().setLocalScale(engine::Vec3::one());
        setBoxHeight(*box, 700);
    }
}
