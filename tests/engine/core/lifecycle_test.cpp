#include "engine/core/engine.h"

#include <gtest/gtest.h>

TEST(Smoke, Builds) {
    engine::Engine e;
    auto& o = e.createObject("a");
    (void)o;
}
