/*
 * Watches the running race once per late frame and writes what it sees as JSON lines. A new level
 * flow controller makes beginScene rebuild the list of racers and sections; observeEvents then
 * compares the racers with the state remembered in watched_, and after that the periodic samples
 * follow when they are due. Lines of both kinds go through writeLine, which counts them, and the
 * stream is flushed after a round of samples, so event lines in between may wait for the next
 * round.
 */
#include "app/autopilot/race_trace.h"

#include "app/autopilot/race_result.h"
#include "engine/core/engine.h"
#include "game/level/game_handler.h"
#include "game/racer/player_controller.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <ostream>

namespace modedash {
namespace {

using Json = nlohmann::ordered_json;

// Three decimals are plenty for a reader and keep the lines short.
double rounded(double value) {
    // 12.34567 becomes 12345.67, rounds to 12346 and returns as 12.346.
    return std::round(value * 1000.0) / 1000.0;
}

} // namespace

std::shared_ptr<std::ostream> RaceTrace::openFile(const std::string& path, std::string& error) {
    auto file = std::make_shared<std::ofstream>(path, std::ios::out | std::ios::trunc);
    if (!*file) {
        error = "cannot write the trace to " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    return file;
}

void RaceTrace::setOutput(std::shared_ptr<std::ostream> file) {
    // A null pointer, as openFile returns on failure, makes out_ null too, and onLateFrame then
    // does nothing.
    file_ = std::move(file);
    out_ = file_.get();
}

void RaceTrace::setOutput(std::ostream& out) {
    file_.reset();
    out_ = &out;
}

void RaceTrace::beginScene(GameHandler& handler) {
    handler_ = engine::Ref<GameHandler>(&handler);
    watched_.clear();
    for (PlayerController* racer : engine().each<PlayerController>()) {
        // Taking over the current flag keeps a racer that has already crossed from being reported
        // as a new finish. The ragdoll starts as unknown, so one that is already activated at the
        // first look does write a "fall".
        watched_.push_back({engine::Ref<PlayerController>(racer), std::nullopt, racer->IsLevelCompleted});
    }
    sections_ = content::activeSectionSpans(engine());
    started_ = false;
    resultWritten_ = false;
}

void RaceTrace::onLateFrame() {
    if (out_ == nullptr) {
        return;
    }
    GameHandler* handler = GameHandler::Instance();
    if (handler == nullptr) {
        return;
    }
    if (handler_.tryGet() != handler) {
        beginScene(*handler);
    }
    observeEvents(*handler);

    const double now = engine().time().gameTime;
    // The small tolerance lets a frame whose time falls a rounding error short of the mark still
    // take the sample.
    if (now + 1e-9 < nextSample_) {
        return;
    }
    // The next mark is the first multiple of interval after now: with 0.1, a frame at 0.32 gives
    // 0.4, and a long frame ending at 0.75 gives 0.8 without making up the marks it passed. The
    // 1e-6 is needed because 0.3 / 0.1 comes out just below 3, which would floor to 2 and set the
    // mark to 0.3 again.
    nextSample_ = (std::floor(now / interval + 1e-6) + 1) * interval;
    for (const Watched& watched : watched_) {
        if (const PlayerController* racer = watched.racer.tryGet()) {
            writeRacer(*handler, *racer, nullptr);
        }
    }
    out_->flush();
}

void RaceTrace::observeEvents(const GameHandler& handler) {
    if (handler.StartGame && !started_) {
        started_ = true;
        writeRaceEvent(handler, "start");
    }
    for (Watched& watched : watched_) {
        const PlayerController* racer = watched.racer.tryGet();
        if (racer == nullptr) {
            continue;
        }
        const ActiveRD* rd = racer->RD.tryGet();
        const std::optional<ActiveState> state = rd ? std::optional(rd->State) : std::nullopt;
        // Events come from the change between the last state and this one. A missing ragdoll
        // counts as not thrown, so losing it during a fall writes "getUp".
        const bool wasThrown = watched.ragdoll == ActiveState::IsActivated;
        const bool thrown = state == ActiveState::IsActivated;
        watched.ragdoll = state;
        if (thrown && !wasThrown) {
            writeRacer(handler, *racer, "fall");
        } else if (wasThrown && !thrown) {
            writeRacer(handler, *racer, "getUp");
        }
        if (racer->IsLevelCompleted && !watched.finished) {
            watched.finished = true;
            writeRacer(handler, *racer, "finish");
        }
    }
    // Checked after the racers, so a "finish" line seen in the same frame comes before the
    // "result" it leads to.
    const RaceResult result = raceResult(handler);
    if (result != RaceResult::None && !resultWritten_) {
        resultWritten_ = true;
        writeRaceEvent(handler, "result", result == RaceResult::Won ? "won" : "lost");
    }
}

const char* RaceTrace::sectionOf(float z) const {
    for (const content::SectionSpan& span : sections_) {
        if (span.contains(z)) {
            return content::sectionKindName(span.kind);
        }
    }
    return nullptr;
}

void RaceTrace::writeRacer(const GameHandler& handler, const PlayerController& racer, const char* event) {
    const engine::Vec3 at = racer.transform().position();
    // The ordered JSON type keeps insertion order, so the order of these assignments is the order
    // of the keys in the line.
    Json line;
    line["t"] = rounded(engine().time().gameTime);
    line["level"] = handler.LevelNo;
    if (event != nullptr) {
        line["event"] = event;
    }
    line["racer"] = racer.ID;
    line["player"] = racer.PlayerType == SelectPlayer::Player;
    line["mode"] = modeName(racer.CurrentMode);
    line["speed"] = rounded(racer.ForwardSpeed);
    line["pos"] = {rounded(at.x), rounded(at.y), rounded(at.z)};
    const char* section = sectionOf(at.z);
    // A null char pointer must not be turned into a JSON string, so JSON null is chosen explicitly
    // and the key is present either way.
    line["section"] = section ? Json(section) : Json(nullptr);
    line["modeError"] = racer.ModeError;
    const ActiveRD* rd = racer.RD.tryGet();
    line["ragdoll"] = rd ? Json(activeStateName(rd->State)) : Json(nullptr);
    line["finished"] = racer.IsLevelCompleted;
    writeLine(line.dump());
}

void RaceTrace::writeRaceEvent(const GameHandler& handler, const char* event, const char* result) {
    Json line;
    line["t"] = rounded(engine().time().gameTime);
    line["level"] = handler.LevelNo;
    line["event"] = event;
    if (result != nullptr) {
        line["result"] = result;
    }
    writeLine(line.dump());
}

void RaceTrace::writeLine(const std::string& line) {
    *out_ << line << '\n';
    ++lines_;
}

} // namespace modedash
