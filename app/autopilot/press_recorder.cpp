/*
 * Notes clicks by adding a binding of its own to the race's buttons. Both frame hooks run watch,
 * which follows the current GameHandler and lets bindControls add the binding to buttons that lack
 * it; a click then calls NotePress, which writes one line. The seed and the output have to be set
 * before the first handler is seen, because the header is written at that moment and only once.
 */
#include "app/autopilot/press_recorder.h"

#include "app/autopilot/press_record.h"
#include "app/autopilot/race_result.h"
#include "app/autopilot/ui_press.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/level/game_handler.h"
#include "game/level/level_handler.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>

namespace modedash {

// An existing file at this path is emptied on opening.
std::shared_ptr<std::ostream> PressRecorder::openFile(const std::string& path, std::string& error) {
    auto file = std::make_shared<std::ofstream>(path, std::ios::out | std::ios::trunc);
    if (!*file) {
        error = "cannot write the record to " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    return file;
}

// Click bindings name their method as text, so this name must equal the one passed to
// addClickBinding.
engine::MethodTable PressRecorder::makeMethodTable() {
    return engine::MethodTable().add("NotePress", &PressRecorder::NotePress);
}

void PressRecorder::watch() {
    GameHandler* handler = GameHandler::Instance();
    if (handler == nullptr) {
        return;
    }
    // A different handler means a new race with buttons of its own, so the list of bound ones
    // starts again while the record goes on.
    if (handler_.tryGet() != handler) {
        handler_ = engine::Ref<GameHandler>(handler);
        bound_.clear();
        if (!headerWritten_) {
            headerWritten_ = true;
            // LevelCount counts from 0 and the file from 1: a LevelCount of 1 is written as level
            // 2.
            writeLine(recordHeaderLine(handler->LevelCount + 1, seed));
        }
    }
    bindControls(*handler);
}

// The race's controls get the recorder's binding after their own, so a click is noted in the
// frame it takes effect. Only shown controls are found, so the ones that show later (retry,
// continue) are bound when they do.
void PressRecorder::bindControls(GameHandler& handler) {
    const auto bind = [&](engine::Button* button, const std::string& press) {
        // Since this runs again and again, a button already in the list must be passed over; a
        // second binding would note each click twice.
        if (button == nullptr ||
            std::find(bound_.begin(), bound_.end(), engine::Ref<engine::Button>(button)) != bound_.end()) {
            return;
        }
        bound_.emplace_back(button);
        button->addClickBinding(*this, "NotePress", press);
    };
    bind(findBoundButton(engine(), handler, "OnStart"), "start");
    for (engine::Button* button : engine().each<engine::Button>()) {
        for (const engine::UiBinding& binding : button->clickBindings()) {
            if (binding.method == "Restart" && binding.target.tryGet() == &handler) {
                bind(button, "restart");
                // One match is enough, and bind has just added to this button's bindings, so the
                // loop must not go on through them.
                break;
            }
        }
    }
    if (LevelHandler* panel = LevelHandler::Instance()) {
        for (size_t i = 0; i < panel->HandleButton.size(); ++i) {
            // The button at index 0 belongs to mode 1, hence the added 1.
            bind(panel->HandleButton[i].tryGet(), modeName(static_cast<Mode>(i + 1)));
        }
    }
}

void PressRecorder::NotePress(const std::string& press) {
    std::string name = press;
    // Continue and retry both lead to Restart, so which one it was is decided at the click: a won
    // race gives continue, anything else gives retry.
    if (press == "restart") {
        const GameHandler* handler = handler_.tryGet();
        name = handler != nullptr && raceResult(*handler) == RaceResult::Won ? "continue" : "retry";
    }
    std::optional<RecordedPress> noted = pressNamed(name);
    if (!noted) {
        engine::logError("PressRecorder: \"{}\" is not a press it records", name);
        return;
    }
    noted->t = engine().time().gameTime;
    noted->frame = static_cast<long long>(engine().time().frameCount);
    writeLine(recordPressLine(*noted));
}

void PressRecorder::writeLine(const std::string& line) {
    if (!out_) {
        engine::logWarning("PressRecorder: no output; {}", line);
        return;
    }
    *out_ << line << '\n';
    out_->flush();
}

} // namespace modedash
