#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/engine/core/recorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>

using namespace engine;
using enginetest::addRecorder;
using enginetest::countOf;
using enginetest::Journal;
using enginetest::Recorder;

TEST(Messages, DeliverTheArgumentToTheNamedOperation) {
    Engine engine;
    Journal journal;
    auto& object = engine.createObject("target");
    auto& recorder = addRecorder(object, journal, "r");
    struct Case {
        const char* method;
        Value argument;
        bool accepted;
        // Null for refused rows, and read only when accepted is true, because a Journal entry
        // cannot be built from null.
        const char* entry;
    };
    const Case cases[] = {
        {"Ping", {}, true, "r.Ping"},
        {"Count", 3, true, "r.Count3"},
        {"Scale", 0.5f, true, "r.Scale5"},
        {"Scale", 2, true, "r.Scale20"}, // an int widens to float
        {"Pair", ValueList{Value(recorder.ref()), Value(1)}, true, "r.Pair2"},
        {"Count", 0.5f, false, nullptr}, // a float never narrows to int
        {"Missing", {}, false, nullptr},
    };
    for (const Case& c : cases) {
        // Also drops the create and enable entries left by addRecorder() before the first row.
        journal.clear();
        LogCapture log;
        EXPECT_EQ(callByName(recorder, c.method, c.argument), c.accepted) << c.method;
        if (c.accepted) {
            EXPECT_EQ(journal, (Journal{c.entry}));
        } else {
            EXPECT_TRUE(journal.empty()) << c.method;
            EXPECT_EQ(log.count(LogLevel::Error), 1) << c.method;
        }
    }
}

// One component that lacks the operation is no failure: Silent is passed over and the call still
// returns true because others took it. It returns false and logs an error only when none has it.
TEST(Messages, ObjectMessageReachesEveryComponentThatHasTheOperation) {
    struct Silent : ComponentOf<Silent> {};
    Engine engine;
    Journal journal;
    auto& object = engine.createObject("target");
    object.addComponent<Silent>();
    addRecorder(object, journal, "a");
    addRecorder(object, journal, "b");
    journal.clear();
    EXPECT_TRUE(callByName(object, "Count", 1));
    EXPECT_EQ(journal, (Journal{"a.Count1", "b.Count1"}));

    LogCapture log;
    EXPECT_FALSE(callByName(object, "Nobody", 1));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Nobody"));
}

TEST(Messages, ComponentHandleArgumentConvertsToTheDerivedType) {
    struct Taker : ComponentOf<Taker> {
        Ref<Recorder> got;
        void Take(Ref<Recorder> r) { got = std::move(r); }
        static MethodTable makeMethodTable() { return MethodTable().add("Take", &Taker::Take); }
    };
    Engine engine;
    Journal journal;
    auto& object = engine.createObject("o");
    auto& taker = object.addComponent<Taker>();
    auto& recorder = addRecorder(object, journal, "r");
    EXPECT_TRUE(callByName(taker, "Take", Value(recorder.ref())));
    EXPECT_EQ(taker.got.tryGet(), &recorder);
    LogCapture log;
    EXPECT_FALSE(callByName(taker, "Take", Value(taker.ref())));
}

// The class record holds the table: a subclass answers to its base's operations and its own, its
// own in place of a base's of the same name, and one that lists none answers as its base. Each
// class's table is made once, however many of its components there are.
namespace {

int louderTablesMade = 0;

struct Louder : ComponentOf<Louder, Recorder> {
    void Shout() { note("Shout"); }
    void CountTwice(int value) { note("Count" + std::to_string(2 * value)); }
    static MethodTable makeMethodTable() {
        ++louderTablesMade;
        return MethodTable().add("Shout", &Louder::Shout).add("Count", &Louder::CountTwice);
    }
};

struct QuietLouder : ComponentOf<QuietLouder, Louder> {};

} // namespace

TEST(Messages, AClassAnswersToItsOwnOperationsOverThoseOfItsBases) {
    Engine engine;
    Journal journal;
    auto& object = engine.createObject("target");
    auto& louder = object.addComponent<Louder>();
    auto& quiet = object.addComponent<QuietLouder>();
    auto& recorder = addRecorder(object, journal, "r");
    louder.journal = quiet.journal = &journal;
    louder.label = "l";
    quiet.label = "q";
    for (int i = 0; i < 3; ++i) {
        object.addComponent<Louder>();
    }
    struct Case {
        Component* target;
        const char* method;
        Value argument;
        const char* entry; // nullptr: no such operation
    };
    const Case cases[] = {
        {&louder, "Ping", {}, "l.Ping"},   // the base's
        {&louder, "Shout", {}, "l.Shout"}, // its own
        {&louder, "Count", 3, "l.Count6"}, // its own in place of the base's
        {&quiet, "Count", 3, "q.Count6"},  // lists none: its base's table
        {&quiet, "Waits", 1.0f, "q.waits-start"},
        {&recorder, "Count", 3, "r.Count3"}, // a base never takes a subclass's operation
        {&recorder, "Shout", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        journal.clear();
        LogCapture log;
        EXPECT_EQ(callByName(*c.target, c.method, c.argument), c.entry != nullptr);
        EXPECT_EQ(journal, c.entry != nullptr ? Journal{c.entry} : Journal{});
    }
    EXPECT_EQ(louderTablesMade, 1);
}

// Integer ranges leave out their upper end, while float ranges may reach it. So range(3, 6) draws
// 3, 4 or 5, and range(0, 1) can only give 0.
TEST(Random, RangesHonourTheirEnds) {
    Random random(7);
    bool sawMin = false;
    for (int i = 0; i < 1000; ++i) {
        const int drawn = random.range(3, 6);
        ASSERT_GE(drawn, 3);
        ASSERT_LT(drawn, 6);
        // With three possible values, a thousand draws that all miss 3 are practically impossible,
        // and the fixed seed makes every run the same.
        sawMin = sawMin || drawn == 3;
        EXPECT_EQ(random.range(0, 1), 0);
        const float f = random.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin);
    // An empty range gives its lower end instead of failing.
    EXPECT_EQ(random.range(5, 5), 5);
    EXPECT_FLOAT_EQ(random.range(2.0f, 2.0f), 2.0f);

    Random a(42);
    Random b(42);
    for (int i = 0; i < 10; ++i) {
        // Equal seeds must give equal sequences, so the two generators are drawn in step.
        EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
    }
}

// Integer draws are the same in every build (the browser build's C++ library has another integer
// distribution): they match the desktop library's, which seeded races have always used.
TEST(Random, IntegerDrawsMatchTheDesktopLibrarysDistribution) {
    struct Case {
        std::uint32_t seed;
        int min;
        int max;
    };
    const Case cases[] = {{1, 0, 2},    {7, 2, 4},       {42, -5, 5},
                          {3, 0, 1000}, {5, 0, 1 << 30}, {9, -2000000000, 2000000000}};
    for (const Case& c : cases) {
        Random ours(c.seed);
        std::mt19937 generator(c.seed);
        std::uniform_int_distribution<int> library(c.min, c.max - 1);
        for (int i = 0; i < 2000; ++i) {
            ASSERT_EQ(ours.range(c.min, c.max), library(generator)) << "seed " << c.seed << ", draw " << i;
        }
    }
}
