/*
 * Checks how SDL events are turned into the engine's own input events. Small builders make the raw
 * events, feed() passes them in order through one SdlInputTranslator, and the tests compare the
 * resulting list. The translator keeps state between events, such as fingers down and window
 * visibility, so the order within a list matters and each test starts with a fresh one.
 */
#include "engine/platform/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::platform::InputEvent;
using engine::platform::InputKind;
using engine::platform::SdlInputTranslator;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// The default for which stands for a real mouse; SDL_TOUCH_MOUSEID marks events that SDL makes up
// from a touch.
SDL_Event mouseButton(Uint32 type, Sint32 x, Sint32 y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.which = which;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = code;
    event.key.repeat = repeat;
    return event;
}

// Events the translator has no answer for leave no gap, so indexes into the result count reported
// events and not the ones fed in.
std::vector<InputEvent> feed(SdlInputTranslator& input, const std::vector<SDL_Event>& events) {
    std::vector<InputEvent> out;
    for (const SDL_Event& event : events) {
        if (auto translated = input.translate(event, kWidth, kHeight)) {
            out.push_back(*translated);
        }
    }
    return out;
}

// Five events give two: the made-up mouse events and the repeated down are dropped. With the 540
// by 960 window, the fractions 0.5 and 0.25 become 270 and 240.
TEST(SdlInputTest, ATouchIsOnePressWithoutItsSyntheticMouseEvents) {
    SdlInputTranslator input;
    const auto out =
        feed(input, {
                        finger(SDL_FINGERDOWN, 11, 0.5f, 0.25f),
                        mouseButton(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID),
                        finger(SDL_FINGERDOWN, 11, 0.5f, 0.25f), // repeated down: no second press
                        mouseButton(SDL_MOUSEBUTTONUP, 270, 240, SDL_TOUCH_MOUSEID),
                        finger(SDL_FINGERUP, 11, 0.5f, 0.25f),
                    });
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, InputKind::PointerDown);
    EXPECT_EQ(out[1].kind, InputKind::PointerUp);
    EXPECT_EQ(out[0].pointer, 0);
    // Finger fractions become window pixels, y down from the top.
    EXPECT_FLOAT_EQ(out[0].position.x, 270);
    EXPECT_FLOAT_EQ(out[0].position.y, 240);
    EXPECT_EQ(input.fingersDown(), 0);
}

// Finger 100 takes pointer 0 and finger 200 pointer 1. Once 100 lifts, finger 300 gets pointer 0,
// while 200 keeps its own. The lift of unknown finger 999 gives nothing, so six events give five.
TEST(SdlInputTest, FingersGetTheirOwnPointersAndReuseFreedOnes) {
    SdlInputTranslator input;
    const auto out =
        feed(input, {
                        finger(SDL_FINGERDOWN, 100, 0.1f, 0.1f), finger(SDL_FINGERDOWN, 200, 0.9f, 0.9f),
                        finger(SDL_FINGERUP, 100, 0.1f, 0.1f), finger(SDL_FINGERDOWN, 300, 0.5f, 0.5f),
                        finger(SDL_FINGERMOTION, 200, 0.8f, 0.8f),
                        finger(SDL_FINGERUP, 999, 0.5f, 0.5f), // never went down
                    });
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].pointer, 0);
    EXPECT_EQ(out[1].pointer, 1);
    EXPECT_EQ(out[2].pointer, 0);
    EXPECT_EQ(out[3].pointer, 0); // the freed pointer
    EXPECT_EQ(out[4].kind, InputKind::PointerMove);
    EXPECT_EQ(out[4].pointer, 1);
}

// Only the first left press and the release after it come through. The stray release, the second
// press and the right button are dropped, and the pixel positions are not scaled as finger
// fractions are.
TEST(SdlInputTest, MousePressesPairUpAndKeepWindowCoordinates) {
    SdlInputTranslator input;
    SDL_Event right = mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1);
    right.button.button = SDL_BUTTON_RIGHT;
    const auto out = feed(input, {
                                     mouseButton(SDL_MOUSEBUTTONUP, 5, 5), // release without press
                                     mouseButton(SDL_MOUSEBUTTONDOWN, 10, 900),
                                     mouseButton(SDL_MOUSEBUTTONDOWN, 10, 900),
                                     right,
                                     mouseButton(SDL_MOUSEBUTTONUP, 12, 901),
                                 });
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, InputKind::PointerDown);
    EXPECT_EQ(out[0].pointer, engine::platform::kMousePointer);
    EXPECT_FLOAT_EQ(out[0].position.y, 900);
    EXPECT_EQ(out[1].kind, InputKind::PointerUp);
}

TEST(SdlInputTest, KeysWindowAndQuit) {
    struct Case {
        SDL_Keycode code;
        const char* name;
    };
    const Case names[] = {
        {SDLK_SPACE, "Space"}, {SDLK_RETURN, "Enter"}, {SDLK_KP_ENTER, "Enter"}, {SDLK_ESCAPE, "Escape"},
        {SDLK_1, "1"},         {SDLK_5, "5"},          {SDLK_KP_3, "3"},         {SDLK_r, "R"},
        {SDLK_m, "M"},         {SDLK_v, "V"}};
    for (const Case& c : names) {
        EXPECT_EQ(engine::platform::keyName(c.code), c.name);
    }

    SdlInputTranslator input;
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // Differs from the 540 by 960 that feed() passes in, so the reported size must come from the
    // event itself.
    resized.window.data1 = 720;
    resized.window.data2 = 1280;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Six events give five, since the down with repeat set is dropped. Closing the window and
    // SDL_QUIT each give a Quit.
    const auto out = feed(input, {key(SDL_KEYDOWN, SDLK_2), key(SDL_KEYDOWN, SDLK_2, 1),
                                  key(SDL_KEYUP, SDLK_2), resized, close, quit});
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].kind, InputKind::KeyDown);
    EXPECT_EQ(out[0].key, "2");
    EXPECT_EQ(out[1].kind, InputKind::KeyUp); // the auto-repeat was dropped
    EXPECT_EQ(out[2].kind, InputKind::Resized);
    EXPECT_EQ(out[2].width, 720);
    EXPECT_EQ(out[2].height, 1280);
    EXPECT_EQ(out[3].kind, InputKind::Quit);
    EXPECT_EQ(out[4].kind, InputKind::Quit);
}

// Minimized and hidden count as one state, as do restored and shown, and an event is reported only
// when that state flips. The first two events find the window already visible and give nothing;
// hidden after minimized is no change, and a single restore ends both. Eight events therefore give
// four.
TEST(SdlInputTest, HidingAndShowingTheWindowAreReportedOncePerChange) {
    const auto window = [](Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        return event;
    };
    SdlInputTranslator input;
    const auto out = feed(input, {window(SDL_WINDOWEVENT_SHOWN), window(SDL_WINDOWEVENT_RESTORED),
                                  window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_HIDDEN),
                                  window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_SHOWN),
                                  window(SDL_WINDOWEVENT_HIDDEN), window(SDL_WINDOWEVENT_SHOWN)});
    std::vector<InputKind> kinds;
    kinds.reserve(out.size());
    for (const InputEvent& event : out) {
        kinds.push_back(event.kind);
    }
    EXPECT_EQ(kinds, (std::vector<InputKind>{InputKind::Hidden, InputKind::Shown, InputKind::Hidden,
                                             InputKind::Shown}));
    EXPECT_FALSE(input.hidden());
}

} // namespace
