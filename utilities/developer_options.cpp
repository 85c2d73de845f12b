#include "utilities/developer_options.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cstddef>

namespace ORLAMO {

namespace {

void show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* found = object.tryGet()) {
        found->setActive(shown);
    }
}

} // namespace

std::string& DeveloperOptions::StoredPassword() {
    static std::string password;
    return password;
}

void DeveloperOptions::SetPassword(std::string password) {
    std::string& stored = StoredPassword();
    // Overwrite the old text before it is freed, so no copy of it stays in memory.
    std::fill(stored.begin(), stored.end(), '\0');
    stored = std::move(password);
}

bool DeveloperOptions::HasPassword() {
    return !StoredPassword().empty();
}

bool DeveloperOptions::MatchesPassword(std::string_view typed) {
    const std::string& stored = StoredPassword();
    if (stored.empty()) {
        return false; // without a password no text opens developer mode
    }
    // Every character of the password is compared whatever the typed text is, so the time
    // taken tells nothing about how much of it was right.
    unsigned difference = typed.size() == stored.size() ? 0U : 1U;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const unsigned char typedChar = i < typed.size() ? static_cast<unsigned char>(typed[i]) : 0;
        difference |= typedChar ^ static_cast<unsigned char>(stored[i]);
    }
    return difference == 0;
}

void DeveloperOptions::onFrame() {
    if (_isLogin || !isDown_) {
        return;
    }
    _timer += engine().time().deltaTime;
    if (_timer >= _delay) {
        isDown_ = false;
        _timer = 0;
        show(_loginPanel, true);
        _isLogin = true;
    }
}

void DeveloperOptions::OnLoginButtonClick() {
    engine::InputField* field = _passwordInputField.tryGet();
    if (field == nullptr) {
        engine::logError("DeveloperOptions: _passwordInputField is not set");
        return;
    }
    if (MatchesPassword(field->text())) {
        engine::logInfo("Developer mode on");
        OnSwitchedDevMode.raise(true);
        show(_loginPanel, false);
        show(_devModeOffButton, true);
    }
    field->setText({});
}

void DeveloperOptions::OnCancelButtonClick() {
    show(_loginPanel, false);
    _isLogin = false;
    if (engine::InputField* field = _passwordInputField.tryGet()) {
        field->setText({}); // a half-typed password does not wait in the hidden panel
    }
}

void DeveloperOptions::SwitchOffDeveloperMode() {
    engine::logInfo("Developer mode off");
    OnSwitchedDevMode.raise(false);
    _isLogin = false;
    show(_devModeOffButton, false);
}

engine::MethodTable DeveloperOptions::makeMethodTable() {
    return engine::MethodTable()
        .add("SetIsDown", &DeveloperOptions::SetIsDown)
        .add("OnLoginButtonClick", &DeveloperOptions::OnLoginButtonClick)
        .add("OnCancelButtonClick", &DeveloperOptions::OnCancelButtonClick)
        .add("SwitchOffDeveloperMode", &DeveloperOptions::SwitchOffDeveloperMode);
}

} // namespace ORLAMO
