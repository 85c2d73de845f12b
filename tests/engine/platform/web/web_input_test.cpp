/*
 * Checks how browser touches, mouse actions and key names become engine input events. Each touch
 * case feeds its steps in order to one fresh translator, because the answer to a step depends on
 * which fingers the earlier steps left down. An empty result means that the step gave no event.
 * The key checks depend on no such history.
 */
#include "engine/platform/web/web_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using engine::platform::InputKind;
using engine::platform::TouchPhase;
using engine::platform::WebInputTranslator;

struct Touch {
    TouchPhase phase;
    long identifier;
};

struct Expected {
    std::optional<InputKind> kind; // empty: the touch gives nothing
    int pointer = 0;
};

// In the third case finger 7 gets index 0 and finger 9 gets index 1. When 7 lifts, index 0 is free
// again, so finger 11 takes it while 9 keeps 1. The expected pointers are these small indices, not
// the browser's identifiers.
TEST(WebInput, FingersArePointersInTheOrderTheyTouchedAndFreedIndicesAreReused) {
    struct Case {
        const char* name;
        std::vector<Touch> touches;
        std::vector<Expected> expected;
    };
    const std::vector<Case> cases = {
        {"one tap",
         {{TouchPhase::Start, 7}, {TouchPhase::End, 7}},
         {{InputKind::PointerDown, 0}, {InputKind::PointerUp, 0}}},
        {"two fingers",
         {{TouchPhase::Start, 7},
          {TouchPhase::Start, 9},
          {TouchPhase::Move, 9},
          {TouchPhase::End, 7},
          {TouchPhase::End, 9}},
         {{InputKind::PointerDown, 0},
          {InputKind::PointerDown, 1},
          {InputKind::PointerMove, 1},
          {InputKind::PointerUp, 0},
          {InputKind::PointerUp, 1}}},
        {"a lifted finger's index goes to the next one",
         {{TouchPhase::Start, 7}, {TouchPhase::Start, 9}, {TouchPhase::End, 7}, {TouchPhase::Start, 11}},
         {{InputKind::PointerDown, 0},
          {InputKind::PointerDown, 1},
          {InputKind::PointerUp, 0},
          {InputKind::PointerDown, 0}}},
        {"a finger already down does not press again",
         {{TouchPhase::Start, 7}, {TouchPhase::Start, 7}},
         {{InputKind::PointerDown, 0}, {std::nullopt}}},
        {"moves and ends of unknown fingers give nothing",
         {{TouchPhase::Move, 3}, {TouchPhase::End, 3}},
         {{std::nullopt}, {std::nullopt}}},
    };
    for (const Case& c : cases) {
        WebInputTranslator input;
        for (size_t i = 0; i < c.touches.size(); ++i) {
            const auto event = input.touch(c.touches[i].phase, c.touches[i].identifier, {10, 20});
            // A mismatch ends the test here, since the checks below read the expected kind, which
            // must not be read when it is empty.
            ASSERT_EQ(event.has_value(), c.expected[i].kind.has_value()) << c.name << " #" << i;
            if (event) {
                EXPECT_EQ(event->kind, *c.expected[i].kind) << c.name << " #" << i;
                EXPECT_EQ(event->pointer, c.expected[i].pointer) << c.name << " #" << i;
                EXPECT_FLOAT_EQ(event->position.y, 20) << c.name;
            }
        }
    }
}

TEST(WebInput, TheMousePressesOnceUntilReleased) {
    WebInputTranslator input;
    EXPECT_EQ(input.mouse(TouchPhase::Start, {1, 2})->kind, InputKind::PointerDown);
    // A second press while the button is held gives nothing, and neither does a second release, so
    // the events come in pairs.
    EXPECT_FALSE(input.mouse(TouchPhase::Start, {1, 2}).has_value());
    EXPECT_EQ(input.mouse(TouchPhase::End, {1, 2})->pointer, engine::platform::kMousePointer);
    EXPECT_FALSE(input.mouse(TouchPhase::End, {1, 2}).has_value());
}

TEST(WebInput, BrowserKeysGetTheDesktopNames) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {" ", "Space"}, {"Enter", "Enter"}, {"Escape", "Escape"}, {"Esc", "Escape"},
        {"r", "R"},     {"M", "M"},         {"3", "3"},           {"ArrowLeft", "ArrowLeft"},
    };
    // Esc and Escape both give one name, and a letter comes out in upper case whichever case the
    // browser sent.
    for (const auto& [browser, name] : cases) {
        EXPECT_EQ(engine::platform::browserKeyName(browser), name) << browser;
    }
    const WebInputTranslator input;
    EXPECT_EQ(input.key(true, "v").kind, InputKind::KeyDown);
    EXPECT_EQ(input.key(false, "v").key, "V");
}

} // namespace
