/*
 * Queues pointer, key and text input, then replays it in arrival order as presses, drags, releases
 * and clicks on UI elements. A press stores its target under the pointer id or key, and the
 * matching release looks it up there, so the two reach the same element. Chords are worked out
 * separately from the list of keys that are down. The focused input field decides where keys and
 * text go: while it accepts input, bound buttons and new chords are blocked, but releases still
 * get through.
 */
#include "engine/ui/event_system.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <utility>

namespace engine {

EventSystem* EventSystem::current(Engine& engine) {
    return engine.first<EventSystem>();
}

void EventSystem::pointerDown(Vec2 windowPixel, Vec2 windowSize, int pointerId) {
    queue_.push_back({Input::Kind::PointerDown, windowPixel, windowSize, pointerId, {}});
}

void EventSystem::pointerMove(Vec2 windowPixel, Vec2 windowSize, int pointerId) {
    queue_.push_back({Input::Kind::PointerMove, windowPixel, windowSize, pointerId, {}});
}

void EventSystem::pointerUp(Vec2 windowPixel, Vec2 windowSize, int pointerId) {
    queue_.push_back({Input::Kind::PointerUp, windowPixel, windowSize, pointerId, {}});
}

void EventSystem::keyDown(std::string_view keyName) {
    queue_.push_back({Input::Kind::KeyDown, {}, {}, 0, std::string(keyName)});
}

void EventSystem::keyUp(std::string_view keyName) {
    queue_.push_back({Input::Kind::KeyUp, {}, {}, 0, std::string(keyName)});
}

void EventSystem::keyDown(int keyCode) {
    keyDown(codeKey(keyCode));
}

void EventSystem::keyUp(int keyCode) {
    keyUp(codeKey(keyCode));
}

void EventSystem::textInput(std::string_view utf8) {
    queue_.push_back({Input::Kind::Text, {}, {}, 0, std::string(utf8)});
}

// The "#" keeps codes apart from names in the shared string maps: code 49 becomes "#49", which
// never matches a key named "49". A key bound by code must therefore also be reported by code.
std::string EventSystem::codeKey(int keyCode) {
    return "#" + std::to_string(keyCode);
}

void EventSystem::bindKey(std::string keyName, Button& button) {
    // Rebinding during a hold is harmless to the release, because keysHeld_ keeps its own
    // reference to the button that was pressed.
    keyBindings_[std::move(keyName)] = Ref<Button>(button);
    ++bindingsVersion_;
}

void EventSystem::bindKey(int keyCode, Button& button) {
    bindKey(codeKey(keyCode), button);
}

void EventSystem::unbindKey(std::string_view keyName) {
    if (auto found = keyBindings_.find(keyName); found != keyBindings_.end()) {
        keyBindings_.erase(found);
        ++bindingsVersion_;
    }
}

void EventSystem::unbindKey(int keyCode) {
    unbindKey(codeKey(keyCode));
}

Button* EventSystem::boundButton(std::string_view keyName) const {
    auto found = keyBindings_.find(keyName);
    return found != keyBindings_.end() ? found->second.tryGet() : nullptr;
}

Button* EventSystem::boundButton(int keyCode) const {
    return boundButton(codeKey(keyCode));
}

void EventSystem::bindChord(std::vector<std::string> keyNames, Button& button) {
    // std::all_of is true for an empty range, so a chord without keys would count as held down at
    // every key event.
    if (keyNames.empty()) {
        logError("EventSystem: a chord needs at least one key");
        return;
    }
    chords_.push_back({std::move(keyNames), Ref<Button>(button), false});
}

// Must run after each change to keysDown_. The holding flag makes press and release fire once per
// hold. Typing blocks only the start of a chord; one already held still ends if a field gains the
// focus meanwhile.
void EventSystem::updateChords() {
    const bool typing = focused_.alive() && focused_->acceptsInput();
    for (Chord& chord : chords_) {
        const bool allDown = std::all_of(chord.keys.begin(), chord.keys.end(), [&](const std::string& key) {
            return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
        });
        Button* button = chord.button.tryGet();
        if (!chord.holding && allDown && !typing && button != nullptr && button->acceptsInput()) {
            chord.holding = true;
            button->onPointerDown({});
        } else if (chord.holding && !allDown) {
            chord.holding = false;
            // Asks only for an active button, not one that accepts input, so a button made
            // unpressable during the hold still gets its release.
            if (button != nullptr && button->isActiveAndEnabled()) {
                button->onPointerUp({});
            }
        }
    }
}

void EventSystem::processInput() {
    // Handlers may queue more input. Taking the queue out first keeps this loop's vector
    // unchanged, and the new input waits for the next call.
    std::vector<Input> pending = std::move(queue_);
    queue_.clear();
    for (const Input& input : pending) {
        // A handled click may destroy this event system (a scene reload): drop the rest.
        if (!isAlive() || !isActiveAndEnabled()) {
            return;
        }
        handle(input);
    }
}

void EventSystem::handle(const Input& input) {
    switch (input.kind) {
    case Input::Kind::PointerDown:
        handlePointerDown(input);
        break;
    case Input::Kind::PointerMove:
        handlePointerMove(input);
        break;
    case Input::Kind::PointerUp:
        handlePointerUp(input);
        break;
    case Input::Kind::KeyDown:
        handleKeyDown(input.key);
        break;
    case Input::Kind::KeyUp:
        handleKeyUp(input.key);
        break;
    case Input::Kind::Text:
        if (InputField* field = focused_.tryGet(); field != nullptr && field->acceptsInput()) {
            field->insertText(input.key);
        }
        break;
    }
}

// Also passes a changed window size on to the UI system, before the y flip and the caller's hit
// test rely on it. In a window 1920 high, row 100 from the top becomes y = 1820.
Vec3 EventSystem::toScreen(const Input& input) const {
    UiSystem& ui = engine().system<UiSystem>();
    if (input.windowSize.x >= 1 && input.windowSize.y >= 1) {
        const Vec2 known = ui.screenSize();
        if (known.x < input.windowSize.x || known.x > input.windowSize.x || known.y < input.windowSize.y ||
            known.y > input.windowSize.y) {
            ui.setScreenSize(input.windowSize);
        }
    } else {
        logWarning("EventSystem: pointer input with a window size of {} x {}; using {} x {}",
                   input.windowSize.x, input.windowSize.y, ui.screenSize().x, ui.screenSize().y);
    }
    // Windows count rows from the top; the UI counts up from the bottom.
    return {input.position.x, ui.screenSize().y - input.position.y, 0};
}

// The old field loses the focus before the new one gains it, so two fields are never focused at
// once. Null just clears the focus.
void EventSystem::focus(InputField* field) {
    InputField* previous = focused_.tryGet();
    if (previous != nullptr && previous != field) {
        previous->setFocused(false);
    }
    focused_ = Ref<InputField>(field);
    if (field != nullptr) {
        field->setFocused(true);
    }
}

void EventSystem::handlePointerDown(const Input& input) {
    const Vec3 position = toScreen(input);
    Selectable* target = engine().system<UiSystem>().selectableAt({position.x, position.y});
    auto* field = dynamic_cast<InputField*>(target);
    // Done before the early return below, so a press on empty space or on a button also takes the
    // focus from the field.
    focus(field != nullptr && field->acceptsInput() ? field : nullptr);
    if (target == nullptr || !target->acceptsInput()) {
        // Forgets a target left from an earlier press whose release never came; otherwise the next
        // release would go to it.
        pointers_.erase(input.pointerId);
        return;
    }
    // Stored before the callback, so that target is not used again after its bindings have run.
    pointers_[input.pointerId] = Held{Ref<Selectable>(target)};
    target->onPointerDown({position, input.pointerId});
}

void EventSystem::handlePointerMove(const Input& input) {
    const Vec3 position = toScreen(input);
    auto held = pointers_.find(input.pointerId);
    if (held == pointers_.end()) {
        return;
    }
    Selectable* target = held->second.target.tryGet();
    // Drags go to the element that was pressed, even when the pointer has left it. Moves without a
    // press find no entry and end above.
    if (target != nullptr && target->acceptsInput()) {
        target->onPointerDrag({position, input.pointerId});
    }
}

void EventSystem::handlePointerUp(const Input& input) {
    const Vec3 position = toScreen(input);
    auto held = pointers_.find(input.pointerId);
    if (held == pointers_.end()) {
        return;
    }
    // Copied because erasing the entry invalidates held. The entry goes before any callback runs,
    // so the hold is already over for them.
    const Ref<Selectable> pressed = held->second.target;
    pointers_.erase(held);
    Selectable* target = pressed.tryGet();
    if (target == nullptr || !target->isActiveAndEnabled()) {
        return;
    }
    // The release always reaches the pressed element, so held states end; the click only when
    // the pointer is still over it and it can still be pressed.
    target->onPointerUp({position, input.pointerId});
    // The release bindings may have destroyed the element, so alive() has to be tested before
    // target is used again.
    if (!pressed.alive() || !target->acceptsInput()) {
        return;
    }
    // Press on A, slide to B and release: A gets the release, and neither gets a click.
    if (engine().system<UiSystem>().selectableAt({position.x, position.y}) == target) {
        target->onPointerClick({position, input.pointerId});
    }
}

void EventSystem::handleKeyDown(const std::string& key) {
    if (std::find(keysDown_.begin(), keysDown_.end(), key) == keysDown_.end()) {
        keysDown_.push_back(key);
    }
    // Comes before the focus check, so chords follow the keys even while a field takes them.
    updateChords();
    if (InputField* field = focused_.tryGet(); field != nullptr && field->acceptsInput()) {
        // Keys belong to the field while it has the focus: a digit of a password must not
        // also press a mode button.
        if (key == "Backspace") {
            field->deleteBackward();
        }
        return;
    }
    Button* button = boundButton(key);
    if (button == nullptr || keysHeld_.contains(key) || !button->acceptsInput()) {
        return; // unbound, a repeat of a held key, or a button that cannot be pressed now
    }
    // Remembers the button rather than looking it up again on release. The entry also marks the
    // key as held, which is how repeats are ignored above.
    keysHeld_[key] = Ref<Button>(button);
    button->onPointerDown({});
}

// Has no focus check: a button pressed before a field gained the focus still gets its release.
// Unlike a pointer release, the click needs no hit test, only a button that is alive and accepts
// input.
void EventSystem::handleKeyUp(const std::string& key) {
    std::erase(keysDown_, key);
    updateChords();
    auto held = keysHeld_.find(key);
    if (held == keysHeld_.end()) {
        return;
    }
    const Ref<Button> pressed = held->second;
    keysHeld_.erase(held);
    Button* button = pressed.tryGet();
    if (button == nullptr || !button->isActiveAndEnabled()) {
        return;
    }
    button->onPointerUp({});
    if (pressed.alive() && button->acceptsInput()) {
        button->onPointerClick({});
    }
}

} // namespace engine
