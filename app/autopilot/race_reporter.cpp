/*
 * Follows one race at a time through the level flow controller and moves its summary from pending_
 * to reported_. observe() runs in both frame phases and again at the quit, so it must bear
 * repetition: hasResult_ makes a race count and print once, however often its result is seen.
 */
#include "app/autopilot/race_reporter.h"

#include "app/autopilot/race_result.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "game/level/game_handler.h"

#include <cstdio>
#include <ostream>

namespace modedash {

std::string summaryLine(const RaceSummary& race) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", race.seconds);
    return "race level=" + std::to_string(race.level) + " result=" + (race.won ? "won" : "lost") +
           " seconds=" + seconds + " gold=" + std::to_string(race.gold);
}

void RaceReporter::observe() {
    GameHandler* handler = handler_.tryGet();
    if (tracking_ && handler == nullptr) {
        // The race's scene is gone: its race is over.
        endPending();
        tracking_ = false;
    }
    // Runs in the same call as the block above when a restart has already put a new handler in
    // place: the old race is closed first, then the new one starts with cleared state.
    if (handler == nullptr) {
        handler = GameHandler::Instance();
        if (handler == nullptr) {
            return;
        }
        handler_ = engine::Ref<GameHandler>(handler);
        tracking_ = true;
        startedAt_ = -1;
        hasResult_ = false;
    }
    const double now = engine().time().gameTime;
    if (handler->StartGame && startedAt_ < 0) {
        startedAt_ = now;
    }
    if (!hasResult_) {
        const RaceResult result = raceResult(*handler);
        if (result != RaceResult::None) {
            hasResult_ = true;
            ++finished_;
            pending_.level = handler->LevelNo;
            pending_.won = result == RaceResult::Won;
            // A start at 81.5 and a result at 122.77 give 41.27. Without a seen start, the -1
            // marker must not enter the subtraction, so the time is 0.
            pending_.seconds = startedAt_ < 0 ? 0 : now - startedAt_;
            pending_.gold = engine::prefs().getInt("Gold");
            writeLine(pending_);
        }
    }
}

void RaceReporter::onQuit() {
    // A last look catches a result set since the last frame phase before the race is closed.
    observe();
    endPending();
    tracking_ = false;
    handler_ = {};
}

void RaceReporter::endPending() {
    if (!hasResult_) {
        return;
    }
    hasResult_ = false;
    reported_.push_back(pending_);
}

void RaceReporter::writeLine(const RaceSummary& race) {
    if (out_ == nullptr) {
        engine::logWarning("RaceReporter: no output stream; {}", summaryLine(race));
        return;
    }
    *out_ << summaryLine(race) << '\n';
    out_->flush();
}

} // namespace modedash
