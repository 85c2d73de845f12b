#pragma once
// The event system: the component (on a scene object named "EventSystem") that turns the
// program's pointer and keyboard input into presses and clicks of UI elements.
//
//   if (auto* events = engine::EventSystem::current(engine)) {
//       events->pointerDown({x, y}, {windowWidth, windowHeight});   // SDL coordinates
//       events->keyDown("1");
//   }
//   ...
//   events.bindKey("1", skateboardButton);   // key 1 presses the button like a tap
//
// Input is queued and handled in the component's next onFrame, in arrival order, so that what a
// click does (a scene reload, say) happens inside a frame. Pointer positions are window pixels
// with (0, 0) at the top-left corner, y down, as windows report them, with the window's size.
//
// A press goes to the nearest selectable at or above the top-most graphic under the pointer
// (later siblings and higher canvases on top); a click is a press and a release on the same
// selectable. Hidden, disabled and not pressable targets get nothing, and a graphic without a
// selectable above it (a panel) swallows the press.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class EventSystem : public ComponentOf<EventSystem> {
  public:
    // The first active and enabled event system of the loaded scenes, or nullptr.
    static EventSystem* current(Engine& engine);

    void pointerDown(Vec2 windowPixel, Vec2 windowSize, int pointerId = 0);
    void pointerMove(Vec2 windowPixel, Vec2 windowSize, int pointerId = 0);
    void pointerUp(Vec2 windowPixel, Vec2 windowSize, int pointerId = 0);
    // A key went down or up, by name ("1", "Space", "Backspace", ...) or by the platform's code.
    void keyDown(std::string_view keyName);
    void keyUp(std::string_view keyName);
    void keyDown(int keyCode);
    void keyUp(int keyCode);
    // Typed text (UTF-8) for the focused input field.
    void textInput(std::string_view utf8);

    // A bound key presses the button on key down and clicks it on key up, through the same
    // checks as a tap. A key has one button; binding it again replaces the button. While an
    // input field has the focus, keys go to it and press no button.
    void bindKey(std::string keyName, Button& button);
    void bindKey(int keyCode, Button& button);
    void unbindKey(std::string_view keyName);
    void unbindKey(int keyCode);
    // Grows with every change of the key bindings.
    std::uint64_t bindingsVersion() const { return bindingsVersion_; }
    Button* boundButton(std::string_view keyName) const;
    Button* boundButton(int keyCode) const;

    // A chord holds a button: it is pressed once every key of the chord is down (in any order)
    // and released, without a click, as soon as one of them goes up. Press and release bindings
    // see it as a pointer holding the button. Chord keys still press their own bound buttons.
    //
    //   events.bindChord({"Left Ctrl", "Left Shift", "D"}, hiddenControl);
    void bindChord(std::vector<std::string> keyNames, Button& button);

    // The input field that typed text goes to, or nullptr.
    InputField* focusedField() const { return focused_.tryGet(); }

    size_t queuedInputCount() const { return queue_.size(); }
    // Handles the queued input now; onFrame does this.
    void processInput();
    void onFrame() override { processInput(); }

  private:
    struct Input {
        enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Text };
        Kind kind;
        Vec2 position;
        Vec2 windowSize;
        int pointerId = 0;
        std::string key; // key name, "#<code>" for codes, or the typed text
    };
    struct Held {
        Ref<Selectable> target;
    };

    void handle(const Input& input);
    void handlePointerDown(const Input& input);
    void handlePointerMove(const Input& input);
    void handlePointerUp(const Input& input);
    void handleKeyDown(const std::string& key);
    void handleKeyUp(const std::string& key);
    void focus(InputField* field);
    Vec3 toScreen(const Input& input) const;
    static std::string codeKey(int keyCode);

    std::vector<Input> queue_;
    std::map<int, Held> pointers_; // targets pressed by each pointer
    std::map<std::string, Ref<Button>, std::less<>> keyBindings_;
    std::uint64_t bindingsVersion_ = 0;
    std::map<std::string, Ref<Button>, std::less<>> keysHeld_;
    struct Chord {
        std::vector<std::string> keys;
        Ref<Button> button;
        bool holding = false;
    };
    void updateChords();
    std::vector<Chord> chords_;
    std::vector<std::string> keysDown_; // every key down now, bound or not
    Ref<InputField> focused_;
};

} // namespace engine
