// How the world is stepped: the solver's passes and the measured cost of the steps.

#include "physics_fixture.h"

namespace physicstest {
namespace {

using engine::PhysicsWorld;

// Gives the tests direct access to the engine's physics world, which holds both the solver setting
// and the step cost they read back.
class StepSettingsTest : public PhysicsTest {
  protected:
    PhysicsWorld& world = engine.system<PhysicsWorld>();
};

TEST_F(StepSettingsTest, SolverPassesAreAtLeastOne) {
    EXPECT_EQ(world.solverIterations(), PhysicsWorld::kDefaultSolverIterations);
    world.setSolverIterations(7);
    EXPECT_EQ(world.solverIterations(), 7);
    // Zero and negative requests are raised to 1 rather than refused, so the earlier 7 is
    // replaced.
    world.setSolverIterations(0);
    EXPECT_EQ(world.solverIterations(), 1);
    world.setSolverIterations(-3);
    EXPECT_EQ(world.solverIterations(), 1);
}

TEST_F(StepSettingsTest, StepCostIsCountedOnlyWhileMeasuredAndTheLibraryStepIsPartOfIt) {
    staticCollider("Floor", {0, -0.5f, 0}, box({10, 1, 10}));
    bodyObject("Ball", {0, 2, 0}, sphere(0.5f));
    engine.runFrames(5, kStep);
    EXPECT_EQ(world.stepCost().steps, 0);
    EXPECT_EQ(world.stepCost().seconds, 0);

    world.setMeasuringStepCost(true);
    // A frame as long as the fixed step runs one step, so 10 frames must count as 10 steps.
    engine.runFrames(10, kStep);
    const PhysicsWorld::StepCost measured = world.stepCost();
    EXPECT_EQ(measured.steps, 10);
    EXPECT_GT(measured.librarySeconds, 0);
    EXPECT_LE(measured.librarySeconds, measured.seconds);

    // Stopping keeps the last totals readable. It is the next start that clears them, so the count
    // reads 10 here and 0 after measuring is switched on again.
    world.setMeasuringStepCost(false);
    engine.runFrames(3, kStep);
    EXPECT_EQ(world.stepCost().steps, 10) << "nothing is counted once measuring stops";
    world.setMeasuringStepCost(true);
    EXPECT_EQ(world.stepCost().steps, 0) << "measuring starts again from zero";
}

} // namespace
} // namespace physicstest
