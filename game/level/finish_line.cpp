#include "game/level/finish_line.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/slider.h"
#include "game/level/game_handler.h"

namespace {

engine::Slider* progressBar() {
    GameHandler* handler = GameHandler::Instance();
    return handler != nullptr ? handler->LevelSlider.tryGet() : nullptr;
}

} // namespace

void FinishLine::onFirstFrame() {
    Player = engine::Ref<PlayerController>(engine().first<PlayerController>());
    PlayerController* racer = Player.tryGet();
    engine::Slider* bar = progressBar();
    if (racer == nullptr || bar == nullptr) {
        engine::logError("FinishLine: no racer or no level progress bar in the scene");
        return;
    }
    bar->setMaxValue(engine::Vec3::distance(racer->transform().position(), transform().position()));
}

void FinishLine::onFrame() {
    GameHandler* handler = GameHandler::Instance();
    if (handler == nullptr || !handler->StartGame) {
        return;
    }
    PlayerController* racer = Player.tryGet();
    engine::Slider* bar = handler->LevelSlider.tryGet();
    if (racer == nullptr || bar == nullptr) {
        return;
    }
    // The bar's own range clamps the value.
    bar->setValue(bar->maxValue() -
                  engine::Vec3::distance(racer->transform().position(), transform().position()));
}

void FinishLine::onTriggerEnter(engine::Collider& other) {
    if (PlayerController* racer = other.sceneObject().getComponent<PlayerController>()) {
        racer->OnComplete();
    }
}
