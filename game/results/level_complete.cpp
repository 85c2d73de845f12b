/*
 * Plays the results sequence of a win as a chain of routines and tween callbacks. Active shows the
 * panel and starts Animate, which gives each star a delayed tween; the start of each tween calls
 * OnAnimateStars, and the call for the last star launches the coin burst, the crediting of the
 * coins and the unlock bar's tween. The badge count and GameHandler's gold both draw on
 * CoinsOfWin, so what the stars count up to and what is credited come from one cached number.
 */
#include "game/results/level_complete.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "engine/tween/tween.h"
#include "game/audio/audio_manager.h"
#include "game/level/game_handler.h"
#include "game/shared/vector3_extentions.h"
#include "utilities/coin_animator.h"
#include "utilities/helper.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace {

// Serves both as the strength of the punches and as the scale the double-coin button pulses to, so
// a change here alters both.
constexpr engine::Vec3 kPunch{1.3f, 1.3f, 1.3f};

// An unset reference is logged under its field name and the caller carries on, so one gap in the
// scene does not stop the timed sequence. setText and play follow the same rule.
void show(const engine::Ref<engine::SceneObject>& object, const char* field) {
    if (object.alive()) {
        Vector3Extentions::SetEnable(object);
    } else {
        engine::logError("LevelComplete: {} is not set", field);
    }
}

void setText(const engine::Ref<engine::Label>& label, const char* field, std::string text) {
    if (engine::Label* target = label.tryGet()) {
        target->setText(std::move(text));
    } else {
        engine::logError("LevelComplete: {} is not set", field);
    }
}

void play(const std::string& sound) {
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->Play(sound);
    } else {
        engine::logError("LevelComplete: no AudioManager in the scene for \"{}\"", sound);
    }
}

// Shared by the badge, the combo text and the gold counter. The stars fill in their own settings
// because they also need a delay and a start callback.
void punch(engine::SceneObject& object, float time) {
    engine::TweenSettings settings;
    settings.time = time;
    engine::punchScale(object, kPunch, settings);
}

} // namespace

int LevelComplete::CoinsOfWin() {
    if (!coinsOfWin_) {
        // Worked out in 64 bits and then clamped, so large scene values cannot overflow an int,
        // and a negative star count gives 0. With coinAddPerStar 50 and 3 stars it is 2 * 50 * 3 =
        // 300.
        const std::int64_t coins =
            2 * static_cast<std::int64_t>(coinAddPerStar) * std::max(totalAnimateStars, 0);
        coinsOfWin_ = static_cast<int>(std::clamp<std::int64_t>(coins, INT_MIN, INT_MAX));
    }
    return *coinsOfWin_;
}

void LevelComplete::LogStep(std::string_view step) const {
    engine::logInfo("Results screen: {} at game time {:.3f}", step, engine().time().gameTime);
}

void LevelComplete::onFirstFrame() {
    currentGold = 0;
    if (engine::SceneObject* button = doubleCoinButton.tryGet()) {
        engine::TweenSettings pulse;
        pulse.time = 0.55f;
        pulse.ease = engine::Ease::Linear;
        pulse.loop = engine::TweenLoop::PingPong;
        engine::scaleTo(*button, kPunch, pulse);
    } else {
        engine::logError("LevelComplete: doubleCoinButton is not set");
    }
    PrepareUnlockDisplay();
}

void LevelComplete::Active() {
    show(_Transform, "_Transform");
    LogStep("opened");
    startRoutine(Animate());
}

engine::Routine LevelComplete::Animate() {
    co_await engine::gameSeconds(0.1);
    setText(doublecoinText, "doublecoinText", std::to_string(600 * totalAnimateStars));
    engine::SceneObject* row = stars.tryGet();
    if (row == nullptr) {
        engine::logError("LevelComplete: stars is not set");
        co_return;
    }
    // All the tweens are created at once and spaced by their delays alone: three stars start 0,
    // 0.5 and 1 s after this loop.
    for (int i = 0; i < totalAnimateStars; ++i) {
        if (i >= row->childCount()) {
            engine::logError("LevelComplete: stars has {} children, fewer than the {} stars of a win",
                             row->childCount(), totalAnimateStars);
            break;
        }
        engine::SceneObject& star = row->child(i);
        engine::Image* image = star.getComponent<engine::Image>();
        engine::TweenSettings settings;
        settings.time = 0.5f;
        settings.delay = 0.5f * static_cast<float>(i);
        // OnAnimateStars unpacks these by position, the image first and the index second, so a
        // change of order or type has to be made in both places.
        settings.onStart = {"OnAnimateStars",
                            engine::ValueList{engine::Value(engine::Ref<engine::Component>(image)), i},
                            *this};
        engine::punchScale(star, kPunch, settings);
    }
}

void LevelComplete::OnAnimateStars(engine::ValueList objects) {
    const auto image =
        objects.size() > 0 ? engine::valueAs<engine::Ref<engine::Image>>(objects[0]) : std::nullopt;
    const auto index = objects.size() > 1 ? engine::valueAs<int>(objects[1]) : std::nullopt;
    // Only the index is indispensable, as it picks the combo and marks the last star. Without a
    // living image just the whitening is skipped.
    if (!index) {
        engine::logError("OnAnimateStars: expects (star image, star index)");
        return;
    }
    const int i = *index;
    LogStep("star " + std::to_string(i + 1));
    if (image && image->alive()) {
        (*image)->setColor(engine::Color::white());
    }
    static constexpr const char* kCombos[] = {"NICE !", "GREAT !", "PERFECT !"};
    // Keeps the index inside kCombos. A fourth star would play no combo sound and leave the text
    // of the third standing, but would still add its coins.
    if (i >= 0 && i < 3) {
        setText(resultText, "resultText", kCombos[i]);
        play("Combo" + std::to_string(i + 1));
    }
    show(earnCoins, "earnCoins");
    // Each star adds an equal share: 300 coins over 3 stars show as +100, +200 and +300.
    currentGold += CoinsOfWin() / totalAnimateStars; // a star step runs only when there are stars
    setText(coinText, "coinText", "+" + std::to_string(currentGold));
    if (engine::SceneObject* badge = earnCoins.tryGet()) {
        punch(*badge, 0.4f);
    }
    // Indices start at 0, so with 3 stars this is the call with i = 2. Everything that follows the
    // stars hangs on it.
    if (i == totalAnimateStars - 1) {
        if (engine::SceneObject* effects = starPs.tryGet()) {
            // Bounded by both counts, so spare effects stay as they are and a short list is not
            // overrun.
            for (int k = 0; k < totalAnimateStars && k < effects->childCount(); ++k) {
                effects->child(k).setActive(true);
            }
            effects->setActive(true);
        } else {
            engine::logError("LevelComplete: starPs is not set");
        }
        startRoutine(CoinSpawn());
        engine::TweenSettings progress;
        progress.time = 0.5f;
        // The 2.5 s delay and the 0.5 s run together put UnlockPanel 3 s after the last star,
        // between the crediting at 2.35 s and the continue button at 4.25 s.
        progress.delay = 2.5f;
        progress.ease = engine::Ease::OutExpo;
        progress.onUpdate = {"UpdateSlider", {}, *this};
        progress.onComplete = {"UnlockPanel", {}, *this};
        engine::valueTo(sceneObject(), minSlider, maxSlider, progress);
        startRoutine(DelayOperation());
    }
    if (engine::Label* combo = resultText.tryGet()) {
        const int degrees = ORLAMO::Helper::RandomInt(-10, 10);
        // Sets the tilt outright instead of adding to it, so the angles of successive combos do
        // not pile up.
        combo->transform().setRotation(engine::Quat::euler({0, 0, static_cast<float>(degrees)}));
        combo->sceneObject().setActive(true);
        punch(combo->sceneObject(), 0.4f);
    }
}

engine::Routine LevelComplete::CoinSpawn() {
    co_await engine::gameSeconds(0.1);
    LogStep("coins fly");
    if (auto coins = ORLAMO::CoinAnimator::Instance()) {
        coins->AnimateCoins();
    }
    // The burst is started once, but its sound ten times, 0.085 s apart: the last one comes 9 *
    // 0.085 = 0.765 s after the first.
    for (int i = 0; i < 10; ++i) {
        play("CoinSpawn");
        co_await engine::gameSeconds(0.085);
    }
}

engine::Routine LevelComplete::DelayOperation() {
    co_await engine::gameSeconds(2.35);
    if (GameHandler* handler = GameHandler::Instance()) {
        if (!coinsCredited_) {
            // Once per scene: a replay of the sequence must not add the coins a second time. A
            // counted win has stored them already, with its level progress (see
            // GameHandler::OnLevelCompleted).
            coinsCredited_ = true;
            // Added in 64 bits and clamped, so a purse near the int limit stops at INT_MAX instead
            // of wrapping round to a negative amount.
            handler->gold = static_cast<int>(std::clamp<std::int64_t>(
                static_cast<std::int64_t>(handler->gold) + CoinsOfWin(), INT_MIN, INT_MAX));
            if (!coinsStored_) {
                engine::prefs().setInt("Gold", handler->gold);
            }
        }
        // Outside the once-only block, so a replay still refreshes and punches the counter, with
        // the gold unchanged.
        setText(handler->goldText, "goldText of GameHandler", std::to_string(handler->gold));
        if (engine::Label* counter = handler->goldText.tryGet()) {
            punch(counter->sceneObject(), 0.4f);
        }
        LogStep("coins credited, gold " + std::to_string(handler->gold));
    } else {
        engine::logError("LevelComplete: no GameHandler in the scene; the coins are not credited");
    }
    play("IncCoin");
    co_await engine::gameSeconds(0.15);
    // Looked up afresh, because the handler found before the wait may be gone by now. The limit of
    // 5 takes in the six level counts 0 to 5.
    if (GameHandler* handler = GameHandler::Instance(); handler != nullptr && handler->LevelCount <= 5) {
        play("AnimalProgress");
    }
    // Brings the total to 2.35 + 0.15 + 1.75 = 4.25 s after the last star; a change to one of
    // these waits moves the continue button too.
    co_await engine::gameSeconds(1.75);
    show(continueButton, "continueButton");
    LogStep("continue shown");
}

// The tween callbacks above name their methods as strings, so renaming one means changing its
// entry here and the string together. CoinSpawn and DelayOperation are started directly and need
// no entry.
engine::MethodTable LevelComplete::makeMethodTable() {
    return engine::MethodTable()
        .add("Active", &LevelComplete::Active)
        .add("OnAnimateStars", &LevelComplete::OnAnimateStars)
        .add("UpdateSlider", &LevelComplete::UpdateSlider)
        .add("UnlockPanel", &LevelComplete::UnlockPanel)
        .add("OnChangeBgColor", &LevelComplete::OnChangeBgColor)
        .add("OnAnimalUnlock", &LevelComplete::OnAnimalUnlock)
        .add("OnEnableClaim", &LevelComplete::OnEnableClaim)
        .add("LoosIt", &LevelComplete::LoosIt);
}
