/*
 * Checks which haptic requests reach the list of played kinds that the desktop service keeps:
 * those made while it is switched on, with a number from 0 to 8.
 */
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/haptics.h"
#include "engine/services/platform_services.h"

#include <gtest/gtest.h>

namespace {

using engine::HapticKind;

TEST(Haptics, OnlyRequestsWhileSwitchedOnArePlayed) {
    engine::DesktopHaptics haptics;
    EXPECT_TRUE(haptics.hapticsEnabled()); // on until switched off
    haptics.playHaptic(0);
    haptics.setHapticsEnabled(false);
    haptics.playHaptic(0);
    haptics.playHaptic(6);
    haptics.setHapticsEnabled(true);
    haptics.playHaptic(4);
    // Two entries from four requests: those made while switched off are dropped, not kept for
    // later.
    EXPECT_EQ(haptics.played(), (std::vector<HapticKind>{HapticKind::Selection, HapticKind::LightImpact}));
}

TEST(Haptics, EveryKindPlaysAsItselfAndNoneAndUnknownKindsPlayNothing) {
    engine::DesktopHaptics haptics;
    for (int kind = 0; kind <= 8; ++kind) {
        haptics.playHaptic(kind);
    }
    {
        engine::LogCapture log;
        haptics.playHaptic(9); // None
        EXPECT_EQ(log.lines().size(), 0u);
    }
    // -1 and 10 lie just outside the accepted range of 0 to 9.
    for (int bad : {-1, 10, 1000}) {
        engine::LogCapture log;
        haptics.playHaptic(bad);
        EXPECT_EQ(log.count(engine::LogLevel::Error), 1) << bad;
    }
    // Stops the test if the count is wrong, as the loop below indexes nine entries. It also shows
    // that None and the unknown kinds added nothing.
    ASSERT_EQ(haptics.played().size(), 9u);
    for (int kind = 0; kind <= 8; ++kind) {
        EXPECT_EQ(haptics.played()[static_cast<size_t>(kind)], static_cast<HapticKind>(kind));
    }
}

TEST(Haptics, ChoosingTheDataFolderKeepsTheSwitch) {
    engine::Engine engine;
    auto& services = engine.system<engine::PlatformServices>();
    services.haptics().setHapticsEnabled(false);
    services.useDesktopServices("/nonexistent-folder-for-test");
    // Asks the services for the haptics again after the folder is chosen, so the check holds
    // whether that call kept the object or replaced it.
    EXPECT_FALSE(services.haptics().hapticsEnabled());
    services.haptics().playHaptic(0);
    EXPECT_TRUE(services.hapticsAs<engine::DesktopHaptics>()->played().empty());
}

} // namespace
