#include "game/level/game_handler.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "game/analytics/event_analytics.h"
#include "game/audio/audio_manager.h"
#include "game/level/level_handler.h"
#include "game/level/stored_progress.h"
#include "game/results/level_complete.h"
#include "game/shared/vector3_extentions.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

// A scene reference left empty is a set-up error: it is logged and only that one step is
// skipped, so the rest of the flow (store, events, flags) still runs.
template <typename T> T* field(const engine::Ref<T>& ref, const char* name) {
    T* target = ref.tryGet();
    if (target == nullptr) {
        engine::logError("GameHandler: {} is not set", name);
    }
    return target;
}

void setLabel(const engine::Ref<engine::Label>& label, const char* name, const std::string& text) {
    if (engine::Label* target = field(label, name)) {
        target->setText(text);
    }
}

void setColor(const engine::Ref<engine::Image>& image, const char* name, engine::Color color) {
    if (engine::Image* target = field(image, name)) {
        target->setColor(color);
    }
}

void show(const engine::Ref<engine::SceneObject>& object, const char* name, bool shown) {
    if (field(object, name) != nullptr) {
        if (shown) {
            Vector3Extentions::SetEnable(object);
        } else {
            Vector3Extentions::SetDisable(object);
        }
    }
}

AudioManager* audioManager() {
    AudioManager* audio = AudioManager::Instance();
    if (audio == nullptr) {
        engine::logError("GameHandler: no AudioManager in the scene");
    }
    return audio;
}

void playSound(const std::string& name) {
    if (AudioManager* audio = audioManager()) {
        audio->Play(name);
    }
}

void stopSound(const std::string& name) {
    if (AudioManager* audio = audioManager()) {
        audio->Stop(name);
    }
}

// The balance after a credit, kept within the stored integers.
int creditedGold(int balance, int coins) {
    const long long sum = static_cast<long long>(balance) + coins;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

void reportLevelEvent(const char* event, int levelNo) {
    // Without an analytics component the event is dropped, as the service drops events it
    // cannot send yet.
    if (EventAnalytics* analytics = EventAnalytics::instance.tryGet()) {
        analytics->LogCustomEvent(event, "level", levelNo);
    }
}

} // namespace

void GameHandler::onCreate() {
    engine::KeyValueStore& store = engine::prefs();
    gold = store.getInt("Gold");
    setLabel(goldText, "goldText", std::to_string(gold));
    const StoredProgress progress = readStoredProgress(store, static_cast<int>(Levels.size()));
    if (useSavedPrefs) {
        LevelCount = progress.LevelCount;
    }
    if (LevelHandler* panel = LevelHandler::Instance()) {
        DefaultMode = panel->ActiveButton(LevelCount);
    } else {
        engine::logError("GameHandler: no LevelHandler in the scene");
    }
    ReplayCount = progress.ReplayCount;
    UpdateLevel();
    for (size_t i = 0; i < Levels.size(); ++i) {
        show(Levels[i], "a course of Levels", static_cast<int>(i) == LevelCount);
    }
    engine::logInfo("Level {} ready (course {} of {})", LevelNo, LevelCount + 1, Levels.size());
}

void GameHandler::onFrame() {
    // Also before the start and while a tutorial stops game time: the default mode's button
    // shows as selected from the first frame.
    PlayerController* player = Player.tryGet();
    LevelHandler* panel = LevelHandler::Instance();
    if (player != nullptr && panel != nullptr) {
        panel->CheckButton(player->CurrentMode);
    }
}

void GameHandler::UpdateLevel() {
    LevelNo = displayedLevelNumber(LevelCount, static_cast<int>(Levels.size()), ReplayCount);
    setLabel(LevelCountText, "LevelCountText", std::to_string(LevelNo));
    setLabel(NextLevelCountText, "NextLevelCountText", std::to_string(LevelNo + 1));
}

void GameHandler::OnStart() {
    StartGame = true;
    if (PlayerController* player = field(Player, "Player")) {
        player->OnStart();
    }
    show(MainPanel, "MainPanel", false);
    show(ControlPanel, "ControlPanel", true);
    LevelStartEvent(LevelNo);
}

void GameHandler::OnLevelCompleted() {
    stopSound("Theme");
    playSound("LevelComplete");
    LevelCompleted = true;
    show(ControlPanel, "ControlPanel", false);
    show(ConfettiFire, "ConfettiFire", true);
    ExplosionEffects();
    callLater("ActiveLevelComplete", 1.25f);
    setColor(OverlayColor, "OverlayColor", WinColor);
    setLabel(StateText, "StateText", "YOU WON !");
    if (!GameOver && !IncreceID) {
        // Counted from the stored index, also when a fixed level (useSavedPrefs false) is played.
        // One transaction: a crash while saving leaves the progress of before the win or of
        // after it, never a level index past the table or the first level of the same round.
        engine::KeyValueStore& store = engine::prefs();
        auto win = store.transaction();
        const int levels = static_cast<int>(Levels.size());
        const StoredProgress progress = readStoredProgress(store, levels);
        store.setInt("LevelCount", progress.LevelCount + 1);
        store.setInt("LastLevelStatus", 1);
        if (store.getInt("LevelCount") >= levels) {
            store.setInt("LevelCount", 0);
            ReplayCount = nextReplayCount(progress.ReplayCount, levels);
            store.setInt("ReplayCount", ReplayCount);
        }
        // The coins the results screen will count up and credit go into the same transaction,
        // so that a crash before the screen gets there neither loses them (the level is already
        // won) nor lets them be won twice (the level is not). The screen then credits them to
        // gold without storing them again.
        LevelComplete* results = LevelComplete::Instance();
        if (results != nullptr) {
            store.setInt("Gold", creditedGold(store.getInt("Gold"), results->CoinsOfWin()));
        }
        if (win.commit() && results != nullptr) {
            results->NoteCoinsStored();
        }
        IncreceID = true;
    }
    LevelWinEvent(LevelNo);
}

void GameHandler::OnGameOver() {
    stopSound("Theme");
    playSound("LevelFail");
    GameOver = true;
    setLabel(StateText, "StateText", "YOU LOSE !");
    setColor(OverlayColor, "OverlayColor", LoseColor);
    show(ControlPanel, "ControlPanel", false);
    show(StatePanel, "StatePanel", true);
    LevelFailedEvent(LevelNo);
}

void GameHandler::ActiveLevelComplete() {
    // Without an active results screen in the scene the screen does not open.
    if (LevelComplete* results = LevelComplete::Instance()) {
        results->Active();
    }
}

void GameHandler::ExplosionEffects() {
    playSound("Confetti");
}

void GameHandler::LevelStartEvent(int LevelNo) {
    reportLevelEvent("level_start", LevelNo);
}

void GameHandler::LevelWinEvent(int LevelNo) {
    reportLevelEvent("level_complete", LevelNo);
}

void GameHandler::LevelFailedEvent(int LevelNo) {
    reportLevelEvent("level_fail", LevelNo);
}

void GameHandler::Restart() {
    engine().reloadActiveScene();
}

engine::MethodTable GameHandler::makeMethodTable() {
    return engine::MethodTable()
        .add("UpdateLevel", &GameHandler::UpdateLevel)
        .add("OnStart", &GameHandler::OnStart)
        .add("OnGameOver", &GameHandler::OnGameOver)
        .add("OnLevelCompleted", &GameHandler::OnLevelCompleted)
        .add("ActiveLevelComplete", &GameHandler::ActiveLevelComplete)
        .add("ExplosionEffects", &GameHandler::ExplosionEffects)
        .add("LevelStartEvent", &GameHandler::LevelStartEvent)
        .add("LevelWinEvent", &GameHandler::LevelWinEvent)
        .add("LevelFailedEvent", &GameHandler::LevelFailedEvent)
        .add("Restart", &GameHandler::Restart);
}
