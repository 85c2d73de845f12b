#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/engine/core/recorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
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
        const MethodTable& methods() const override {
            static const MethodTable table = MethodTable::of<Taker>().add("Take", &Taker::Take);
            return table;
        }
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

TEST(Random, RangesHonourTheirEnds) {
    Random random(7);
    bool sawMin = false;
    for (int i = 0; i < 1000; ++i) {
        const int drawn = random.range(3, 6);
        ASSERT_GE(drawn, 3);
        ASSERT_LT(drawn, 6);
        sawMin = sawMin || drawn == 3;
        EXPECT_EQ(random.range(0, 1), 0);
        const float f = random.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin);
    EXPECT_EQ(random.range(5, 5), 5);
    EXPECT_FLOAT_EQ(random.range(2.0f, 2.0f), 2.0f);

    Random a(42);
    Random b(42);
    for (int i = 0; i < 10; ++i) {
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
