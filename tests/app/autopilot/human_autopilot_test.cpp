// The human-like autopilot: its seeded reactions, and how it plays a level with them.

#include "app/autopilot/autopilot.h"
#include "app/autopilot/human_reactions.h"
#include "app/autopilot/race_result.h"
#include "content/level/level_data.h"
#include "game/level/game_handler.h"
#include "game/racer/player_controller.h"
#include "tests/app/autopilot/level_scene_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using modedash::Autopilot;
using modedash::AutopilotMode;
using modedash::HumanReaction;
using modedash::HumanReactions;

namespace {

constexpr int kSecondLevel = 1; // water, wall, water, wall; no tutorial zones
constexpr double kFrame = LevelSceneRun::kFrame;

std::vector<HumanReaction> draws(std::uint32_t seed, int count) {
    HumanReactions person(seed);
    std::vector<HumanReaction> drawn;
    drawn.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        drawn.push_back(person.next());
    }
    return drawn;
}

bool same(const HumanReaction& a, const HumanReaction& b) {
    return a.reaction == b.reaction && a.slip == b.slip && a.wrongPick == b.wrongPick &&
           a.correction == b.correction;
}

// Frames until the race has a result (its line comes only when the next race's scene loads,
// which begins the next race's notices); the result.
modedash::RaceResult untilResult(LevelSceneRun& run) {
    while (run.reporter->finishedRaces() < 1 && run.engine.time().gameTime < 200) {
        run.frame();
    }
    const GameHandler* handler = GameHandler::Instance();
    return handler ? modedash::raceResult(*handler) : modedash::RaceResult::None;
}

// The mode-button presses made for `section`, in order.
std::vector<Autopilot::Press> pressesFor(const Autopilot& pilot, int section) {
    std::vector<Autopilot::Press> found;
    for (const Autopilot::Press& press : pilot.presses()) {
        if (press.control == Autopilot::Control::ModeButton && press.section == section) {
            found.push_back(press);
        }
    }
    return found;
}

} // namespace

// A seed gives the same person every time; reactions and corrections stay in their windows,
// reaching across them, and about one section in six gets a slip.
TEST(HumanReactions, SeededDrawsInTheirWindowsWithASlipInSix) {
    const std::vector<HumanReaction> first = draws(7, 1200);
    const std::vector<HumanReaction> again = draws(7, 1200);
    const std::vector<HumanReaction> other = draws(8, 1200);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), again.begin(), same));
    EXPECT_FALSE(std::equal(first.begin(), first.end(), other.begin(), same));

    double lowest = 1e9, highest = -1e9, lowestCorrection = 1e9, highestCorrection = -1e9;
    int slips = 0;
    for (const HumanReaction& r : first) {
        lowest = std::min(lowest, r.reaction);
        highest = std::max(highest, r.reaction);
        lowestCorrection = std::min(lowestCorrection, r.correction);
        highestCorrection = std::max(highestCorrection, r.correction);
        slips += r.slip ? 1 : 0;
    }
    EXPECT_GE(lowest, 0.25);
    EXPECT_LT(lowest, 0.27);
    EXPECT_LE(highest, 0.9);
    EXPECT_GT(highest, 0.88);
    EXPECT_GE(lowestCorrection, 0.5);
    EXPECT_LT(lowestCorrection, 0.52);
    EXPECT_LE(highestCorrection, 1.0);
    EXPECT_GT(highestCorrection, 0.98);
    // 1,200 sections: 200 slips expected, with a standard deviation of 13.
    EXPECT_GT(slips, 150);
    EXPECT_LT(slips, 250);
}

// The runner notices each section on the first frame it is within a second of the section's
// start at its speed, and the right button is pressed the reaction time later, before the runner
// is in the section; without a slip it enters every section in the section's mode.
TEST(HumanAutopilot, NoticesASecondAheadAndPressesAfterItsReaction) {
    LevelSceneRun run(AutopilotMode::Human, 4, kSecondLevel);
    run.pilot->seed = 3;
    run.pilot->human.slipOneIn = 1000000; // no slips here
    std::vector<float> noticedAhead;      // seconds from the section's start when noticed, by section
    size_t seen = 0;
    while (run.reporter->finishedRaces() < 1 && run.engine.time().gameTime < 200) {
        const GameHandler* handler = GameHandler::Instance();
        const PlayerController* player = handler ? handler->Player.tryGet() : nullptr;
        const float before = player ? player->transform().position().z : 0;
        const float speed = player ? player->ForwardSpeed * player->VerticleInput : 0;
        run.frame();
        if (run.pilot->notices().size() > seen) {
            seen = run.pilot->notices().size();
            const auto& spans = content::activeSectionSpans(run.engine);
            const float startZ = spans.at(static_cast<size_t>(run.pilot->notices().back().section)).startZ;
            const float now = player->transform().position().z;
            noticedAhead.push_back((startZ - now) / speed);
            // The frame before, it was not yet a second away.
            EXPECT_GT((startZ - before) / speed, 1.0f - 1e-3f);
        }
    }
    EXPECT_EQ(modedash::raceResult(*GameHandler::Instance()), modedash::RaceResult::Won);
    ASSERT_EQ(noticedAhead.size(), 4u);
    for (float ahead : noticedAhead) {
        EXPECT_LE(ahead, 1.0f);
        EXPECT_GT(ahead, 1.0f - 0.05f); // a frame at the runner's speed
    }
    const auto& notices = run.pilot->notices();
    ASSERT_EQ(notices.size(), 4u);
    for (const Autopilot::Notice& notice : notices) {
        SCOPED_TRACE(notice.section);
        EXPECT_FALSE(notice.reaction.slip);
        const std::vector<Autopilot::Press> presses = pressesFor(*run.pilot, notice.section);
        ASSERT_EQ(presses.size(), 1u);
        EXPECT_GE(presses[0].gameTime - notice.gameTime, notice.reaction.reaction - 1e-9);
        EXPECT_LT(presses[0].gameTime - notice.gameTime, notice.reaction.reaction + kFrame + 1e-9);
    }
    ASSERT_EQ(run.entries().size(), 4u);
    for (const auto& entry : run.entries()) {
        EXPECT_EQ(entry.mode, content::modeFor(entry.kind)) << "section " << entry.section;
    }
}

// With a slip at every section, each section's first press is a wrong offered mode after the
// reaction, and the right one follows the correction time later: the runner enters sections in
// the wrong mode and still wins this early level.
TEST(HumanAutopilot, ASlipPressesAWrongOfferedModeAndCorrectsIt) {
    LevelSceneRun run(AutopilotMode::Human, 4, kSecondLevel);
    run.pilot->seed = 11;
    run.pilot->human.slipOneIn = 1;
    EXPECT_EQ(untilResult(run), modedash::RaceResult::Won);
    const auto& notices = run.pilot->notices();
    ASSERT_EQ(notices.size(), 4u);
    int wrongEntries = 0;
    for (const Autopilot::Notice& notice : notices) {
        SCOPED_TRACE(notice.section);
        ASSERT_TRUE(notice.reaction.slip);
        const std::vector<Autopilot::Press> presses = pressesFor(*run.pilot, notice.section);
        ASSERT_GE(presses.size(), 2u);
        const auto& spans = content::activeSectionSpans(run.engine);
        const Mode right = content::modeFor(spans.at(static_cast<size_t>(notice.section)).kind);
        EXPECT_NE(presses[0].mode, right);
        EXPECT_TRUE(presses[0].mode == Mode::Swimming || presses[0].mode == Mode::WallClimbing);
        EXPECT_NEAR(presses[0].gameTime - notice.gameTime, notice.reaction.reaction, kFrame + 1e-9);
        EXPECT_EQ(presses[1].mode, right);
        EXPECT_GE(presses[1].gameTime - presses[0].gameTime, notice.reaction.correction - 1e-9);
        EXPECT_LT(presses[1].gameTime - presses[0].gameTime, notice.reaction.correction + kFrame + 1e-9);
    }
    for (const auto& entry : run.entries()) {
        wrongEntries += entry.mode != content::modeFor(entry.kind) ? 1 : 0;
    }
    // Corrections of 0.5 s after reactions of 0.25 s can still beat the runner to a section, so
    // not every entry needs to be wrong; with these draws most are.
    EXPECT_GE(wrongEntries, 2);
}

// A seed gives the same race, press for press; another seed presses at other times.
TEST(HumanAutopilot, TheSameSeedPlaysTheSameRace) {
    auto race = [](std::uint32_t seed) {
        LevelSceneRun run(AutopilotMode::Human, 4, kSecondLevel);
        run.pilot->seed = seed;
        EXPECT_NE(untilResult(run), modedash::RaceResult::None);
        std::vector<std::pair<int, double>> presses;
        for (const Autopilot::Press& press : run.pilot->presses()) {
            if (press.control == Autopilot::Control::ModeButton) {
                presses.emplace_back(static_cast<int>(press.mode), press.gameTime);
            }
        }
        return std::pair(presses, run.engine.time().gameTime);
    };
    const auto first = race(5);
    EXPECT_EQ(race(5), first);
    EXPECT_NE(race(6).first, first.first);
}
