#pragma once
// Developer options: a developer mode behind a hidden control and a password. Holding the
// control for five seconds in all (separate holds add up) opens the login panel; the right
// password switches developer mode on, raises OnSwitchedDevMode(true) and shows the off button,
// which switches it off again (OnSwitchedDevMode(false)). What developer mode does is up to the
// event's subscribers.
//
//   auto& options = object.addComponent<ORLAMO::DeveloperOptions>();
//   options._loginPanel = panel;  options._devModeOffButton = off;  options._passwordInputField = field;
//   hidden.addPressBinding(options, "SetIsDown", true);
//   hidden.addReleaseBinding(options, "SetIsDown", false);
//   confirm.addClickBinding(options, "OnLoginButtonClick");
//   int id = ORLAMO::DeveloperOptions::OnSwitchedDevMode.subscribe([](bool on) { ... });
//
// The password is a setting of the build, installed once at start-up with SetPassword; it can
// be set but never read back. Without one (or with an empty one) the panel opens but no text
// switches developer mode on. The typed text is compared in a time that depends only on the
// password's length, and the field is emptied after every attempt; neither text is ever logged.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/input_field.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ORLAMO {

// A static event with handlers taking a bool.
class SwitchEvent {
  public:
    using Handler = std::function<void(bool)>;

    // Starts with one empty handler, so raising it never finds it empty.
    SwitchEvent() {
        handlers_.push_back({0, [](bool) {}});
    }

    // Returns the id that unsubscribes the handler.
    int subscribe(Handler handler) {
        handlers_.push_back({++lastId_, std::move(handler)});
        return lastId_;
    }
    void unsubscribe(int id) {
        std::erase_if(handlers_, [id](const Entry& entry) { return entry.id == id && id != 0; });
    }
    // Calls the handlers in subscription order; a handler may unsubscribe itself meanwhile.
    void raise(bool on) const {
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& entry : snapshot) {
            entry.handler(on);
        }
    }
    size_t handlerCount() const { return handlers_.size(); }

  private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    int lastId_ = 0;
};

class DeveloperOptions : public engine::ComponentOf<DeveloperOptions> {
  public:
    static inline SwitchEvent OnSwitchedDevMode;

    static constexpr float _delay = 5.0f; // seconds of holding that open the login panel

    // The hidden control is held; its press and release bindings set it.
    bool IsDown() const { return isDown_; }
    void SetIsDown(bool down) { isDown_ = down; }

    engine::Ref<engine::SceneObject> _loginPanel;
    engine::Ref<engine::SceneObject> _devModeOffButton;
    engine::Ref<engine::InputField> _passwordInputField;

    // Installs the build's password (an empty text means none). Never logged, never read back.
    static void SetPassword(std::string password);
    static bool HasPassword();

    // Bound to the login panel's confirm and cancel buttons and to the off button.
    void OnLoginButtonClick();
    void OnCancelButtonClick();
    void SwitchOffDeveloperMode();

    // Seconds the control has been held towards opening the panel.
    float heldSeconds() const { return _timer; }

    void onFrame() override;
    static engine::MethodTable makeMethodTable();

  private:
    // True when `typed` is the password, in a time that depends only on the password's length.
    static bool MatchesPassword(std::string_view typed);
    static std::string& StoredPassword();

    float _timer = 0;
    bool _isLogin = false;
    bool isDown_ = false;
};

} // namespace ORLAMO
