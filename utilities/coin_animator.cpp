/*
 * Spawns copies of a coin template on the UI, tweens them to a destination and shakes that
 * destination as they arrive. Set-up in OnAwake settles the template first and then the spawn
 * area, which may be measured from it. AnimateCoins then starts one of three coroutines, which
 * share SpawnCoin and Fly and differ in where coins appear and when they take off. The tween's
 * completion leads back by method name to ShakeDestination. Public settings may change while a
 * coroutine is suspended, so each run works from its own copies of the delay and amount.
 */
#include "utilities/coin_animator.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "utilities/helper.h"

#include <vector>

namespace ORLAMO {

// A missing prefab or custom area disables the component, which AnimateCoins later checks.
// CreateImagePrefab must run before FindCanvasArea, because the area may be reduced by the size of
// the template made here.
void CoinAnimator::OnAwake() {
    Singleton::OnAwake();
    if (!_usePrefab) {
        CreateImagePrefab();
    } else if (!_coinImagePrefab) {
        engine::logError("Coin Image Prefab is null.");
        setEnabled(false);
        return;
    }
    if (_useCustomArea && !_customArea) {
        engine::logError("You want to use custom area but the area field is empty.");
        setEnabled(false);
        return;
    }
    FindCanvasArea();
}

void CoinAnimator::CreateImagePrefab() {
    // A missing sprite is logged but does not stop the set-up: the template is still built, and
    // its size falls back to _size even when _useDefaultSize is set.
    if (!_coinSprite) {
        engine::logError("Coin Sprite is empty.");
    }
    engine::SceneObject& coin = engine().createObject("CoinImage");
    _coinImage = coin;
    // Only a canvas assigned beforehand counts here, since the search for one runs later;
    // otherwise the template stays without a parent.
    if (engine::Transform* canvas = _canvas.tryGet()) {
        coin.setParent(&canvas->sceneObject(), true);
    }
    auto& rect = coin.addComponent<engine::UiRect>();
    auto& image = coin.addComponent<engine::Image>();
    image.setTexture(_coinSprite);
    image.setPreserveAspect(true);
    image.setCatchesPointer(false);
    rect.setSize(_useDefaultSize && _coinSprite ? _coinSprite->size() : _size);
    rect.setAnchoredPosition({0, 0});
    // The template itself must stay hidden; SpawnCoin activates the copies.
    coin.setActive(false);
    // It is only the coins' template; a kept animator keeps a template of its own making too.
    if (_persistent && coin.parent() == nullptr) {
        engine().keepAcrossLoads(coin);
    }
}

void CoinAnimator::FindCanvasArea() {
    // An assigned canvas wins, then a scaler on this object, then the first one the engine finds.
    // With none, the method returns and Width and Height keep their values.
    if (!_canvas) {
        if (getComponent<engine::CanvasScaler>() != nullptr) {
            _canvas = transform();
        } else if (engine::CanvasScaler* scaler = engine().first<engine::CanvasScaler>()) {
            _canvas = scaler->transform();
        } else {
            engine::logError("Please drag the main canvas of the scene to _canvas.");
            return;
        }
    }
    if (_useCustomArea) {
        const engine::Vec2 size = _customArea->size();
        Width = size.x;
        Height = size.y;
    } else if (const auto* scaler = _canvas->sceneObject().getComponent<engine::CanvasScaler>()) {
        Width = scaler->referenceResolution().x;
        Height = scaler->referenceResolution().y;
    } else {
        engine::logError(
            "CoinAnimator: the canvas \"{}\" has no canvas scaler; the spawn area keeps its size",
            _canvas->sceneObject().name());
    }
    if (_shouldBeInsideTheArea) {
        engine::Vec2 coinSize = _size;
        if (_useDefaultSize) {
            // The generated template is preferred over the prefab. A template without a UiRect
            // counts as size zero, which leaves the area unreduced.
            const engine::SceneObject* coin = _coinImage ? _coinImage.tryGet() : _coinImagePrefab.tryGet();
            const auto* rect = coin != nullptr ? coin->getComponent<engine::UiRect>() : nullptr;
            coinSize = rect != nullptr ? rect->size() : engine::Vec2{0, 0};
        }
        Width -= 0.5f * coinSize.x;
        Height -= 0.5f * coinSize.y;
    }
}

// Offsets are centred on the anchor: a Width of 800 gives values between -400 and 400.
float CoinAnimator::RandomX() const {
    return Helper::RandomFloat(-Width / 2, Width / 2);
}

float CoinAnimator::RandomY() const {
    return Helper::RandomFloat(-Height / 2, Height / 2);
}

void CoinAnimator::onFirstFrame() {
    // This replaces the configured delay and has to precede AnimateCoins, so that the opening run
    // already uses 0.1.
    _delay = 0.1f;
    AnimateCoins();
}

void CoinAnimator::AnimateCoins() {
    // Calls can come from other code or by name even after OnAwake has disabled the component,
    // hence the check.
    if (!enabled()) {
        engine::logWarning("CoinAnimator: its set-up failed, so no coins are animated");
        return;
    }
    switch (_coinSimulationType) {
    case CoinSimulationType::Linear:
        startRoutine(QueueSimulation());
        break;
    case CoinSimulationType::Crowd:
        startRoutine(CrowdSimulation());
        break;
    case CoinSimulationType::Both:
        startRoutine(MixSimulation());
        break;
    default:
        break;
    }
}

engine::SceneObject* CoinAnimator::SpawnCoin() {
    // The template is held by a weak handle and looked up for every coin, so its destruction
    // between two spawns ends in a log entry and nullptr, which the coroutines skip.
    engine::SceneObject* original = _usePrefab ? _coinImagePrefab.tryGet() : _coinImage.tryGet();
    if (original == nullptr) {
        engine::logError("CoinAnimator: the coin template is gone; no coin is spawned");
        return nullptr;
    }
    engine::SceneObject* parent = nullptr;
    if (_useCustomArea && _customArea) {
        parent = &_customArea->sceneObject();
    } else if (_canvas) {
        parent = &_canvas->sceneObject();
    }
    engine::SceneObject& coin = engine().clone(*original, parent);
    coin.setActive(true);
    return &coin;
}

void CoinAnimator::Fly(engine::SceneObject& coin, float startDelay) {
    const engine::Transform* destination = _destination.tryGet();
    if (destination == nullptr) {
        engine::logError("CoinAnimator: _destination is not set; the coin stays where it is");
        return;
    }
    engine::TweenSettings flight;
    flight.time = _timeToReachDestination;
    flight.delay = startDelay;
    flight.ease = engine::Ease::Linear;
    // This affects the flight only; the pauses between spawns are always in game time.
    flight.clock = _ignoreTimeScale ? engine::TweenClock::Real : engine::TweenClock::Game;
    // The callback is found by this string, which must match the entry in makeMethodTable. It
    // carries a handle to the coin, so ShakeDestination can tell if the coin is gone.
    flight.onComplete = {"ShakeDestination", engine::Value(coin.ref()), *this};
    engine::moveTo(coin, destination->position(), flight);
}

// The pause also follows the last coin. With 10 coins and a delay of 0.1, spawning takes about 1
// s, the hold adds 1 s, and all coins leave together at about 2 s.
engine::Routine CoinAnimator::CrowdSimulation() {
    const double wait = _delay; // this run's pause, whatever _delay becomes later
    // The copy keeps the loop bound equal to the vector's size; reading _amount again after a
    // suspension could index past the end.
    const int amount = _amount;
    // A negative amount is clamped, as its conversion to size_t would ask for a huge vector.
    // Handles are stored because coins may be destroyed while the coroutine waits; failed spawns
    // leave empty ones.
    std::vector<engine::Ref<engine::SceneObject>> coins(static_cast<size_t>(amount > 0 ? amount : 0));
    for (int i = 0; i < amount; ++i) {
        if (engine::SceneObject* coin = SpawnCoin()) {
            coins[static_cast<size_t>(i)] = *coin;
            if (auto* rect = coin->getComponent<engine::UiRect>()) {
                rect->setAnchoredPosition({RandomX(), RandomY()});
            }
        }
        co_await engine::gameSeconds(wait);
    }
    co_await engine::gameSeconds(1.0);
    for (const engine::Ref<engine::SceneObject>& coin : coins) {
        if (engine::SceneObject* live = coin.tryGet()) {
            Fly(*live, 0);
        }
    }
}

// Each coin leaves as soon as it is placed, so flights overlap when they last longer than the
// delay: at 0.1 apart and 0.2 in flight, about two are under way at once.
engine::Routine CoinAnimator::QueueSimulation() {
    const double wait = _delay;
    const int amount = _amount;
    for (int i = 0; i < amount; ++i) {
        if (engine::SceneObject* coin = SpawnCoin()) {
            if (const engine::Transform* origin = _origin.tryGet()) {
                coin->transform().setPosition(origin->position());
            } else {
                engine::logError("CoinAnimator: _origin is not set; the coin leaves from where it was made");
            }
            Fly(*coin, 0);
        }
        co_await engine::gameSeconds(wait);
    }
}

engine::Routine CoinAnimator::MixSimulation() {
    const double wait = _delay;
    const int amount = _amount;
    for (int i = 0; i < amount; ++i) {
        if (engine::SceneObject* coin = SpawnCoin()) {
            if (auto* rect = coin->getComponent<engine::UiRect>()) {
                rect->setAnchoredPosition({RandomX(), RandomY()});
            }
            // The start delay sits in the tween, not in this coroutine, so a coin rests at its
            // random place for one delay and takes off about when the next one appears.
            Fly(*coin, static_cast<float>(wait));
        }
        co_await engine::gameSeconds(wait);
    }
}

void CoinAnimator::ShakeDestination(const engine::Ref<engine::SceneObject>& obj) {
    if (engine::SceneObject* coin = obj.tryGet()) {
        coin->setActive(false);
    }
    engine::Transform* destination = _destination.tryGet();
    // The check on _amount also protects the division below from zero.
    if (destination == nullptr || _amount <= 0) {
        return;
    }
    engine::TweenSettings shake;
    // The shake shortens as the amount grows: 0.1 s over 10 coins gives 0.01 s. It reads the
    // current settings, not the copies of the run that sent the coin.
    shake.time = _delay / static_cast<float>(_amount);
    engine::shakeScale(destination->sceneObject(), _shakeAmount, shake);
}

// Fly depends on the "ShakeDestination" entry; renaming it here alone would break the arrival
// callback.
engine::MethodTable CoinAnimator::makeMethodTable() {
    return engine::MethodTable()
        .add("AnimateCoins", &CoinAnimator::AnimateCoins)
        .add("ShakeDestination", &CoinAnimator::ShakeDestination);
}

} // namespace ORLAMO
