// Developer options: holds adding up to five seconds open the login panel; only the build's
// password switches developer mode on; the field is emptied after every attempt; no text of
// either kind reaches the log.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/input_field.h"
#include "utilities/developer_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ORLAMO::DeveloperOptions;

constexpr float kStep = 0.25f; // exact in binary, so held times add up exactly

class DeveloperOptionsTest : public testing::Test {
  protected:
    // The password and the switch event are static and outlive the fixture, so each test sets them
    // up here and undoes both in TearDown. The subscriber captures this fixture and must be gone
    // before it is destroyed.
    void SetUp() override {
        DeveloperOptions::SetPassword(kPassword);
        engine::SceneObject& object = engine.createObject("DeveloperOptions");
        options = &object.addComponent<DeveloperOptions>();
        panel = &engine.createObject("LoginPanel");
        offButton = &engine.createObject("DevModeOff");
        field = &panel->engine().createObject("PasswordField", panel).addComponent<engine::InputField>();
        field->setPasswordMode(true);
        // Both objects start hidden, so a test that finds one active knows the component showed
        // it.
        panel->setActive(false);
        offButton->setActive(false);
        options->_loginPanel = *panel;
        options->_devModeOffButton = *offButton;
        options->_passwordInputField = *field;
        subscription =
            DeveloperOptions::OnSwitchedDevMode.subscribe([this](bool on) { raised.push_back(on); });
    }
    void TearDown() override {
        DeveloperOptions::OnSwitchedDevMode.unsubscribe(subscription);
        DeveloperOptions::SetPassword({});
    }

    // Leaves the control pressed on return; a test that wants a release calls SetIsDown(false)
    // itself.
    void hold(float seconds) {
        options->SetIsDown(true);
        run(seconds);
    }
    // Runs whole frames only: 1.75 s gives 7 frames, while a time that is no multiple of kStep is
    // rounded up, 0.3 s to 2 frames.
    void run(float seconds) {
        for (float t = 0; t < seconds; t += kStep) {
            engine.frame(kStep);
        }
    }
    // A failed assertion here ends only this helper; the calling test goes on.
    void openPanel() {
        hold(DeveloperOptions::_delay);
        ASSERT_TRUE(panel->activeSelf());
    }
    void login(const std::string& typed) {
        field->setText(typed);
        options->OnLoginButtonClick();
    }

    // The wrong passwords in the tests are built around this text, so they must change together
    // with it.
    static constexpr const char* kPassword = "k3y-for-levels!"; // 15 characters
    engine::Engine engine;
    DeveloperOptions* options = nullptr;
    engine::SceneObject* panel = nullptr;
    engine::SceneObject* offButton = nullptr;
    engine::InputField* field = nullptr;
    // The values the switch event passed on, in order; still empty means that developer mode was
    // never switched.
    std::vector<bool> raised;
    int subscription = 0;
};

// The held time goes to 3 s, stays there through 10 s without a finger, reaches 4.75 s with the
// panel still closed and 5 s with the next frame. The last two holds follow each other without a
// release, so pressing again must not reset the time.
TEST_F(DeveloperOptionsTest, SeparateHoldsAddUpToFiveSecondsAndOpenThePanelOnce) {
    hold(3);
    options->SetIsDown(false);
    run(10);
    EXPECT_FLOAT_EQ(options->heldSeconds(), 3) << "a release keeps the held time";
    EXPECT_FALSE(panel->activeSelf());
    hold(1.75f);
    EXPECT_FALSE(panel->activeSelf());
    hold(kStep);
    EXPECT_TRUE(panel->activeSelf()) << "3 s and 2 s of holding open the panel";
    EXPECT_FALSE(options->IsDown()) << "opening the panel lets go of the control";
    EXPECT_EQ(options->heldSeconds(), 0);

    // A finger still on the control does not count while the panel is open.
    hold(20);
    EXPECT_EQ(options->heldSeconds(), 0);
    EXPECT_TRUE(raised.empty());
}

// Each wrong text is a near miss: nothing typed, one character short, one too many, other case,
// one letter changed, and the right text followed by a zero byte. The last one, 16 characters
// long, would pass a comparison that stops at the first zero byte.
TEST_F(DeveloperOptionsTest, OnlyTheExactPasswordSwitchesDeveloperModeOn) {
    openPanel();
    for (const std::string& typed :
         std::vector<std::string>{"", "k3y-for-levels", "k3y-for-levels!!", "K3Y-FOR-LEVELS!",
                                  "k3y-for-levelz!", std::string("k3y-for-levels!\0", 16)}) {
        login(typed);
        EXPECT_TRUE(raised.empty()) << typed;
        EXPECT_TRUE(panel->activeSelf()) << typed;
        EXPECT_EQ(field->text(), "") << "the field is emptied after a wrong password";
    }
    login(kPassword);
    EXPECT_EQ(raised, std::vector<bool>{true});
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(offButton->activeSelf());
    EXPECT_EQ(field->text(), "");

    hold(10);
    EXPECT_FALSE(panel->activeSelf()) << "holding in developer mode does nothing";
    EXPECT_EQ(options->heldSeconds(), 0);

    options->SwitchOffDeveloperMode();
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
    EXPECT_FALSE(offButton->activeSelf());
    // The held time was 0 in developer mode, so the full delay is needed again.
    hold(DeveloperOptions::_delay);
    EXPECT_TRUE(panel->activeSelf()) << "the gesture counts again after switching off";
}

// Stopping one frame short of the delay, at 4.75 s, shows that no held time survived the cancel;
// any remainder would open the panel early.
TEST_F(DeveloperOptionsTest, CancelClosesThePanelAndTheTimerStartsOver) {
    openPanel();
    field->setText("k3y-");
    options->OnCancelButtonClick();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(field->text(), "") << "a half-typed password does not stay in the hidden field";
    hold(DeveloperOptions::_delay - kStep);
    EXPECT_FALSE(panel->activeSelf());
    hold(kStep);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(raised.empty());
}

// Clears the password SetUp installed. The panel still opens by holding, but even the text that
// works in the other tests is refused and the panel stays up.
TEST_F(DeveloperOptionsTest, WithoutAPasswordNoTextOpensDeveloperMode) {
    DeveloperOptions::SetPassword({});
    EXPECT_FALSE(DeveloperOptions::HasPassword());
    openPanel();
    for (const char* typed : {"", "k3y-for-levels!", " "}) {
        login(typed);
    }
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(offButton->activeSelf());
}

TEST_F(DeveloperOptionsTest, NeitherThePasswordNorTheTypedTextIsLogged) {
    engine::LogCapture log;
    openPanel();
    login("my-wrong-guess");
    login(kPassword);
    options->SwitchOffDeveloperMode();
    // Empties the reference to reach the branch for a missing field, whose error must name the
    // field.
    options->_passwordInputField = {};
    options->OnLoginButtonClick(); // a scene without its field: an error, no crash
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "_passwordInputField"));
    // Searches for fragments instead of the whole texts, so that a partly logged password or guess
    // is caught as well.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("k3y"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("guess"), std::string::npos) << line.text;
    }
}

// The names are looked up as strings at run time, so a renamed or unregistered method would not
// fail to compile; this test catches it.
TEST_F(DeveloperOptionsTest, TheControlsCallTheirOperationsByName) {
    for (const char* operation :
         {"SetIsDown", "OnLoginButtonClick", "OnCancelButtonClick", "SwitchOffDeveloperMode"}) {
        EXPECT_NE(options->componentClass().findMethod(operation), nullptr) << operation;
    }
    options->componentClass().findMethod("SetIsDown")->invoke(*options, true);
    EXPECT_TRUE(options->IsDown());
}

} // namespace
