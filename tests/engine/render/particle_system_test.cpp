/*
 * Takes particle systems through emission, motion, death, looping, stopping, cloning and removal.
 * Tests work in one of two ways: a system that plays on awake is advanced by engine frames, or one
 * added with playOnAwake off is driven directly with emit() and simulate(), which keeps frame
 * timing out of the result. Settings are plain fields written after creation and read when the
 * system next emits or advances. The engine's ParticleSimulation counts the systems taking part,
 * which shows whether hidden or destroyed ones have left.
 */
#include "engine/core/engine.h"
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace engine;

namespace {

// A one-shot burst effect: 30 particles at the start of a one-second cycle, no steady stream.
void makeBurst(ParticleSystem& system, int count = 30) {
    system.main.loop = false;
    system.main.duration = 1;
    system.main.startLifetime = 0.5f;
    // With no steady rate the burst is the sole source, so tests can compare particleCount() with
    // its exact size.
    system.emission.rateOverTime = 0;
    system.emission.bursts = {{0, count}};
}

struct ParticleTest : ::testing::Test {
    Engine engine;

    // The batch holds the creation hooks back until playOnAwake is set.
    ParticleSystem& add(const std::string& name, bool playOnAwake = true, SceneObject* parent = nullptr) {
        // The batch is a local and ends when the function returns, after the flag is written. The
        // caller therefore gets a system whose creation hooks have already run.
        Engine::CreationBatch batch(engine);
        auto& system = engine.createObject(name, parent).addComponent<ParticleSystem>();
        system.main.playOnAwake = playOnAwake;
        return system;
    }
};

TEST_F(ParticleTest, ABurstAppearsInTheFirstFrameDiesAfterItsLifetimeAndEndsThePlay) {
    ParticleSystem& system = add("Burst");
    makeBurst(system);
    EXPECT_TRUE(system.isPlaying()); // played on awake
    EXPECT_EQ(system.particleCount(), 0);

    // Chosen to fall between two frames. The particles appear in the first frame, are 0.4 s old
    // four frames later and 0.5 s old after one more, so rounding cannot decide whether they live.
    system.main.startLifetime = 0.45f;
    engine.frame(0.1f);
    EXPECT_EQ(system.particleCount(), 30);
    engine.runFrames(4, 0.1f);
    EXPECT_EQ(system.particleCount(), 30); // 0.4 s old
    engine.frame(0.1f);
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_TRUE(system.isPlaying()); // the one-second cycle is not over
    EXPECT_TRUE(system.isEmitting());
    // Six frames have run. Five more reach 1.1 s, clearly past the one-second cycle, so small
    // errors in summing 0.1 do not matter.
    engine.runFrames(5, 0.1f);
    EXPECT_FALSE(system.isPlaying());
    EXPECT_FALSE(system.isAlive());
    engine.runFrames(20, 0.1f);
    EXPECT_EQ(system.particleCount(), 0); // a finished burst does not fire again
}

TEST_F(ParticleTest, PlayOnAPlayingSystemStartsItsCycleAgainAndKeepsLiveParticles) {
    ParticleSystem& system = add("Burst");
    makeBurst(system);
    // Long enough for the first burst to survive until the second, so that the two add up to 60.
    system.main.startLifetime = 5;
    engine.frame(0.1f);
    ASSERT_EQ(system.particleCount(), 30);
    engine.frame(0.1f);
    system.play();
    // play() rewinds the time within the call, which makes the burst at time 0 due again in the
    // next frame.
    EXPECT_EQ(system.time(), 0);
    engine.frame(0.1f);
    EXPECT_EQ(system.particleCount(), 60);
}

TEST_F(ParticleTest, RateEmissionAddsParticlesPerSecondAcrossFrames) {
    ParticleSystem& system = add("Stream");
    // Nothing dies during this test, so the count equals the total emitted.
    system.main.startLifetime = 100;
    system.emission.rateOverTime = 10;
    // A quarter-second frame earns 2.5 particles; four of them make 10, which needs the halves to
    // be kept between frames.
    engine.runFrames(4, 0.25f);
    EXPECT_EQ(system.particleCount(), 10);
    // Fractions carry over: 0.3 particles a frame makes 3 in ten frames.
    system.emission.rateOverTime = 3;
    engine.runFrames(10, 0.1f);
    EXPECT_EQ(system.particleCount(), 13);
}

TEST_F(ParticleTest, ALoopingSystemFiresItsBurstsEveryCycle) {
    ParticleSystem& system = add("Fountain");
    system.main.duration = 0.5f;
    system.main.startLifetime = 100;
    system.emission.rateOverTime = 0;
    system.emission.bursts = {{0, 5}, {0.2f, 1, 3, 0.1f}}; // 5 at 0; 1 at 0.2, 0.3 and 0.4
    // 0.0625 is a power of two, so eight steps add up to exactly 0.5. A count of 5 + 3 = 8 also
    // shows that reaching the end of a cycle does not yet fire the next cycle's burst at 0.
    engine.runFrames(8, 0.0625f);                          // one cycle
    EXPECT_EQ(system.particleCount(), 8);
    engine.runFrames(8, 0.0625f);
    EXPECT_EQ(system.particleCount(), 16);
    // One long frame covering two whole cycles fires both.
    engine.frame(1.0f);
    EXPECT_EQ(system.particleCount(), 32);
}

TEST_F(ParticleTest, StopEndsEmissionAndEitherLetsParticlesLiveOutOrClearsThem) {
    ParticleSystem& system = add("Stream");
    system.main.startLifetime = 1;
    system.emission.rateOverTime = 20;
    engine.runFrames(2, 0.25f);
    ASSERT_EQ(system.particleCount(), 10);

    system.stop();
    // isPlaying() drops at once, while isAlive() still holds because particles remain.
    EXPECT_FALSE(system.isPlaying());
    EXPECT_TRUE(system.isAlive());
    engine.frame(0.25f);
    EXPECT_EQ(system.particleCount(), 10); // no new ones, old ones still alive
    // Together with the frame above this makes one second since the stop, a whole lifetime, so
    // even the newest particles are gone.
    engine.runFrames(3, 0.25f);
    EXPECT_EQ(system.particleCount(), 0);

    system.play();
    engine.runFrames(2, 0.25f);
    ASSERT_EQ(system.particleCount(), 10);
    // This behaviour removes the particles inside the call; no frame has to pass before isAlive()
    // turns false.
    system.stop(true, StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_FALSE(system.isAlive());
}

TEST_F(ParticleTest, ParticlesFlyAtTheirSpeedAndFallWithGravity) {
    ParticleSystem& system = add("Drop", false);
    // A point emits straight up from the origin, so the flight stays on the y axis.
    system.shape.shape = EmitShape::Point;
    system.main.startSpeed = 2;
    system.main.gravityModifier = 1;
    system.main.startLifetime = 10;
    system.emit(1);
    // Small steps keep the stepwise motion close to the exact curve. After 1 s the height should
    // be 2 - 4.905 = -2.905 and the speed 2 - 9.81 = -7.81. The position gets the wider tolerance
    // because step error of up to about 0.005 builds up in it.
    for (int step = 0; step < 1000; ++step) {
        system.simulate(0.001f);
    }
    ASSERT_EQ(system.particleCount(), 1);
    const Particle& p = system.particles()[0];
    EXPECT_NEAR(p.position.y, 2 * 1 - 0.5f * 9.81f * 1, 0.02f);
    EXPECT_NEAR(p.velocity.y, 2 - 9.81f, 1e-3f);
    EXPECT_NEAR(p.age, 1, 1e-3f);
}

TEST_F(ParticleTest, LocalParticlesMoveWithTheirObjectAndWorldParticlesStayBehind) {
    ParticleSystem& local = add("Local", false);
    ParticleSystem& world = add("World", false);
    world.main.simulationSpace = SimulationSpace::World;
    for (ParticleSystem* system : {&local, &world}) {
        system->shape.shape = EmitShape::Point;
        // Without speed, moving the object is the one thing that can shift a particle. The move
        // comes after emit(), so the two simulation spaces give different answers.
        system->main.startSpeed = 0;
        system->transform().setPosition({1, 0, 0});
        system->emit(1);
        system->transform().setPosition({5, 0, 0});
    }
    std::vector<ParticleView> views;
    local.collectParticles(views);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_TRUE(views[0].position == Vec3(5, 0, 0));
    // The vector still holds the local system's view; a size of 1 shows that collectParticles()
    // replaces the contents instead of appending.
    world.collectParticles(views);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_TRUE(views[0].position == Vec3(1, 0, 0));
}

TEST_F(ParticleTest, WorldGravityPullsDownEvenWhenTheEmitterIsTurned) {
    ParticleSystem& system = add("Upside down", false);
    // Half a turn about x makes the emitter's own down point to world up, so gravity applied in
    // local axes would lift the particle.
    system.transform().setEulerAngles({180, 0, 0});
    system.shape.shape = EmitShape::Point;
    system.main.startSpeed = 0;
    system.main.gravityModifier = 1;
    system.emit(1);
    system.simulate(0.5f);
    std::vector<ParticleView> views;
    system.collectParticles(views);
    // The exact fall in 0.5 s is about 1.23. One large step is a rough approximation, so the check
    // asks only for a clear drop.
    EXPECT_LT(views[0].position.y, -1);
}

TEST_F(ParticleTest, SizeAndAlphaFollowTheLifetimeAndTheStartColourIsTakenAtEmission) {
    ParticleSystem& system = add("Fade", false);
    system.main.startLifetime = 2;
    system.main.startSize = 0.8f;
    system.main.startColor = Color(1, 0, 0, 1);
    system.overLifetime.endSizeMultiplier = 0;
    system.overLifetime.endAlphaMultiplier = 0;
    system.emit(1);
    system.main.startColor = Color::blue(); // later particles only
    // Ages the first particle to half of its 2 s lifetime. Multipliers running from 1 to 0 then
    // stand at 0.5, giving size 0.4 and alpha 0.5, while the particle emitted next is at age 0 and
    // keeps its full values.
    system.simulate(1);
    system.emit(1);
    std::vector<ParticleView> views;
    system.collectParticles(views);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_NEAR(views[0].size, 0.4f, 1e-5f);
    EXPECT_TRUE(views[0].color == Color(1, 0, 0, 0.5f));
    EXPECT_NEAR(views[1].size, 0.8f, 1e-5f);
    EXPECT_TRUE(views[1].color == Color::blue());
}

// One row of the shape table: holds receives a particle's position and direction and tells whether
// the shape may produce that pair.
struct ShapeCase {
    const char* label;
    EmitShape shape;
    // Some checks capture the test's radius by reference, so a row must not outlive that variable.
    std::function<bool(Vec3 position, Vec3 direction)> holds;
};

TEST_F(ParticleTest, EachShapeEmitsFromItsVolumeInItsDirections) {
    const float radius = 2;
    const ShapeCase cases[] = {
        {"point", EmitShape::Point, [](Vec3 p, Vec3 d) { return p == Vec3::zero() && d == Vec3::up(); }},
        {"sphere", EmitShape::Sphere,
         [&](Vec3 p, Vec3 d) {
             // The direction must point outwards from the centre. Very near the centre a position
             // has no usable direction, so the angle is not compared there.
             return p.length() <= radius + 1e-4f && (p.length() < 1e-4f || Vec3::angle(p, d) < 0.1f);
         }},
        {"hemisphere", EmitShape::Hemisphere,
         [&](Vec3 p, Vec3 d) { return p.length() <= radius + 1e-4f && d.y >= 0 && p.y >= 0; }},
        {"cone", EmitShape::Cone,
         [&](Vec3 p, Vec3 d) {
             // Particles start on a flat disc at y 0 and lean at most 25 degrees from straight up;
             // the extra 0.01 allows for rounding.
             return std::fabs(p.y) < 1e-5f && p.length() <= radius + 1e-4f &&
                    Vec3::angle(d, Vec3::up()) <= 25.01f;
         }},
        {"box", EmitShape::Box,
         [](Vec3 p, Vec3 d) {
             // Half of the box size {3, 1, 0.5} on each axis.
             return std::fabs(p.x) <= 1.5f && std::fabs(p.y) <= 0.5f && std::fabs(p.z) <= 0.25f &&
                    d == Vec3::up();
         }},
    };
    for (const ShapeCase& c : cases) {
        ParticleSystem& system = add(c.label, false);
        system.shape.shape = c.shape;
        system.shape.radius = radius;
        system.shape.angle = 25;
        system.shape.boxSize = {3, 1, 0.5f};
        // At speed 1 the velocity is itself the unit direction, so it can be passed to holds as
        // such.
        system.main.startSpeed = 1;
        system.emit(200);
        ASSERT_EQ(system.particleCount(), 200) << c.label;
        float spread = 0;
        for (const Particle& p : system.particles()) {
            EXPECT_NEAR(p.velocity.length(), 1, 1e-4f) << c.label;
            EXPECT_TRUE(c.holds(p.position, p.velocity)) << c.label << " at " << toString(p.position);
            // The position checks alone would accept a shape that puts everything in one allowed
            // spot, so the distance from the first particle is measured too.
            spread = std::max(spread, Vec3::distance(p.position, system.particles()[0].position));
        }
        if (c.shape != EmitShape::Point) {
            EXPECT_GT(spread, 0.5f) << c.label << " emits from one spot only";
        }
    }
}

TEST_F(ParticleTest, RangesAreDrawnPerParticleAndTheCapHolds) {
    ParticleSystem& system = add("Ranges", false);
    system.main.startLifetime = {1, 2};
    system.main.startSize = {0.1f, 0.3f};
    system.main.maxParticles = 20;
    // Asks for more than maxParticles; the 30 that do not fit are dropped without disturbing the
    // first 20.
    system.emit(50);
    ASSERT_EQ(system.particleCount(), 20);
    // Both start outside the 1 to 2 range on the far side, so the first particle replaces them.
    float smallest = 10, largest = 0;
    for (const Particle& p : system.particles()) {
        EXPECT_GE(p.lifetime, 1);
        EXPECT_LE(p.lifetime, 2);
        EXPECT_GE(p.startSize, 0.1f);
        EXPECT_LE(p.startSize, 0.3f);
        smallest = std::min(smallest, p.lifetime);
        largest = std::max(largest, p.lifetime);
    }
    // One draw shared by all the particles would give a difference of 0.
    EXPECT_GT(largest - smallest, 0.2f);
}

TEST_F(ParticleTest, PlayAndStopReachTheChildSystemsThroughTheObjectTree) {
    ParticleSystem& parent = add("Effect", false);
    ParticleSystem& child = add("Sparks", false, &parent.sceneObject());
    ParticleSystem& grandchild = add("Smoke", false, &child.sceneObject());
    ParticleSystem& hidden = add("Hidden", false, &parent.sceneObject());
    hidden.sceneObject().setActive(false);

    // The list starts with the system itself and goes down to grandchildren, leaving out the
    // inactive object.
    EXPECT_EQ(parent.systemsInTree(), (std::vector<ParticleSystem*>{&parent, &child, &grandchild}));
    parent.play();
    EXPECT_TRUE(parent.isPlaying());
    EXPECT_TRUE(child.isPlaying());
    EXPECT_TRUE(grandchild.isPlaying());
    EXPECT_FALSE(hidden.isPlaying());

    parent.stop();
    EXPECT_FALSE(child.isPlaying());
    EXPECT_FALSE(grandchild.isPlaying());

    // Passing false keeps the call to this system alone.
    parent.play(false);
    EXPECT_TRUE(parent.isPlaying());
    EXPECT_FALSE(child.isPlaying());
    parent.stop(false);

    // Now the child has particles and the parent none, which tells the tree-wide isAlive() apart
    // from the one limited to the parent.
    child.emit(3);
    EXPECT_TRUE(parent.isAlive());
    EXPECT_FALSE(parent.isAlive(false));
    parent.clear();
    EXPECT_EQ(child.particleCount(), 0);
}

TEST_F(ParticleTest, HidingTheObjectClearsTheEffectAndShowingItPlaysItAgain) {
    ParticleSystem& system = add("Skid");
    system.main.startLifetime = 10;
    engine.runFrames(4, 0.25f);
    ASSERT_GT(system.particleCount(), 0);
    system.sceneObject().setActive(false);
    // Hiding takes effect inside setActive(); no frame runs before these checks.
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_FALSE(system.isPlaying());
    EXPECT_EQ(engine.system<ParticleSimulation>().systemCount(), 0);
    system.play();
    EXPECT_FALSE(system.isPlaying()); // a hidden effect does not play
    system.sceneObject().setActive(true);
    EXPECT_TRUE(system.isPlaying());
    EXPECT_EQ(engine.system<ParticleSimulation>().systemCount(), 1);
}

TEST_F(ParticleTest, StoppedGameTimeFreezesParticlesUnlessTheyRunOnRealTime) {
    ParticleSystem& game = add("Game");
    ParticleSystem& real = add("Real");
    real.main.useUnscaledTime = true;
    engine.runFrames(4, 0.25f);
    const int before = game.particleCount();
    ASSERT_GT(before, 0);
    // Kept because an equal count alone would not reveal particles that still move.
    const Vec3 where = game.particles()[0].position;
    engine.setTimeScale(0);
    const int realBefore = real.particleCount();
    // Game time stands still here, but 0.25 s of real time passes per frame, which the unscaled
    // system goes on using.
    engine.runFrames(4, 0.25f);
    EXPECT_EQ(game.particleCount(), before);
    EXPECT_TRUE(game.particles()[0].position == where);
    EXPECT_GT(real.particleCount(), realBefore);
}

TEST_F(ParticleTest, ACloneStartsFreshPlaysOnAwakeAndTakesAStartColourSetRightAfterCloning) {
    ParticleSystem& original = add("Splash burst");
    makeBurst(original, 10);
    engine.frame(0.1f);
    ASSERT_EQ(original.particleCount(), 10);

    SceneObject& copyObject = engine.clone(original.sceneObject());
    auto* copy = copyObject.getComponent<ParticleSystem>();
    ASSERT_NE(copy, nullptr);
    // The original has live particles and a spent burst. Zero now and 10 after a frame show that
    // the clone inherits neither.
    EXPECT_EQ(copy->particleCount(), 0);
    EXPECT_TRUE(copy->isPlaying());
    // The clone already plays but emits in its first frame, and particles take their colour at
    // emission, so this change is still in time.
    copy->main.startColor = Color::green();
    engine.frame(0.1f);
    ASSERT_EQ(copy->particleCount(), 10);
    for (const Particle& p : copy->particles()) {
        EXPECT_TRUE(p.startColor == Color::green());
    }
    EXPECT_TRUE(original.particles()[0].startColor == Color::white());
    // Its own seed: the copy's burst does not retrace the original's.
    EXPECT_FALSE(copy->particles()[0].velocity == original.particles()[0].velocity);
}

TEST_F(ParticleTest, TheStopActionRunsOnceTheLastParticleHasDied) {
    ParticleSystem& destroyed = add("Confetti");
    makeBurst(destroyed, 5);
    destroyed.main.stopAction = StopAction::Destroy;
    ParticleSystem& disabled = add("Puff");
    makeBurst(disabled, 5);
    disabled.main.stopAction = StopAction::Disable;
    // A Ref can be asked whether its target lives, whereas the plain reference must not be used
    // once the object is destroyed.
    Ref<ParticleSystem> handle = &destroyed;
    // A looping child goes with its parent, in the middle of the effects phase's walk.
    Ref<ParticleSystem> child = &add("Streamers", true, &destroyed.sceneObject());

    // At 0.9 s the particles are long dead, but the one-second cycle still runs, so no stop action
    // is due. Two more frames reach 1.1 s.
    engine.runFrames(9, 0.1f);
    EXPECT_TRUE(handle.alive());
    EXPECT_TRUE(disabled.sceneObject().activeSelf());
    engine.runFrames(2, 0.1f);
    EXPECT_FALSE(handle.alive());
    EXPECT_FALSE(child.alive());
    // Disable switches the object off without destroying it, so this reference remains usable.
    EXPECT_FALSE(disabled.sceneObject().activeSelf());
    EXPECT_EQ(engine.system<ParticleSimulation>().systemCount(), 0);
}

TEST_F(ParticleTest, EffectsNeverDrawOnTheGamesRandomSourceAndAFixedSeedRepeats) {
    // An engine without effects serves as the reference. Both run the same frames, so their next
    // draws match unless the particles took numbers from the game's source.
    Engine quiet;
    ParticleSystem& busy = add("Busy");
    busy.main.startLifetime = {1, 3};
    busy.emission.rateOverTime = 100;
    engine.runFrames(30, 1.0f / 60);
    quiet.runFrames(30, 1.0f / 60);
    EXPECT_EQ(engine.random().range(0, 1 << 30), quiet.random().range(0, 1 << 30));

    ParticleSystem& a = add("A", false);
    ParticleSystem& b = add("B", false);
    // Set before the first emission, so both systems draw the same sequence from its start.
    a.main.randomSeed = b.main.randomSeed = 77;
    a.emit(5);
    b.emit(5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(a.particles()[static_cast<size_t>(i)].position ==
                    b.particles()[static_cast<size_t>(i)].position);
    }
}

} // namespace
