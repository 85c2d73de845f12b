#pragma once
// A world of the same kind as a level-1 race, built and stepped on the physics library alone:
// a 400-unit course of 60 static boxes (20 floor tiles and 40 side blocks), 20 trigger volumes
// across the track and 5 capsule runners driven forward at a runner's speed. It is the floor a
// race's cost is compared with: what stepping such a world costs with no engine around it.
// Ragdolls can be added to it and taken out again: the same bones, shapes, masses and joints as a
// thrown runner's, so that a race's thrown runners can be stepped on the library alone too.

#include <array>
#include <memory>

class RawBulletWorld {
  public:
    RawBulletWorld();
    ~RawBulletWorld();
    RawBulletWorld(const RawBulletWorld&) = delete;
    RawBulletWorld& operator=(const RawBulletWorld&) = delete;

    static constexpr int kStaticBoxes = 60;
    static constexpr int kTriggerVolumes = 20;
    static constexpr int kRunners = 5;
    static constexpr float kCourseLength = 400;

    // One step of `seconds`: each runner gets its forward speed back (keeping its fall), the
    // world steps once, and the runners' poses are read as a game would read them.
    void step(float seconds);
    // How far the runners have come along the course, on average (to check they run).
    float meanRunnerDistance() const;

    // One bone of a thrown runner as it leaves the animation: its world pose (the bone's pivot,
    // where its joint sits) and its velocities.
    struct BonePose {
        std::array<float, 3> position{};
        std::array<float, 4> rotation{0, 0, 0, 1}; // x, y, z, w
        std::array<float, 3> velocity{};
        std::array<float, 3> angularVelocity{};
    };
    static constexpr int kRagdollBones = 12; // the runner's skeleton, hips first, parents first
    using RagdollPose = std::array<BonePose, kRagdollBones>;
    // Throws a ragdoll in this pose (its bones collide with the course only); returns its id.
    int addRagdoll(const RagdollPose& pose);
    void removeRagdoll(int id);
    int ragdollBodyCount() const;
    int ragdollJointCount() const;

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
