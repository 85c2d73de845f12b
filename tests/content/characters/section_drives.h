#pragma once
// How the racer drives a runner model's controller into each section's clips, for the tests
// that play the sections: the parameters it sets, in one place.

#include "engine/anim/animation_controller.h"

namespace section_drives {

inline void run(engine::AnimationController& c) {
    c.setFloat("IsRunning", 1);
}
// On the skateboard, rolling.
inline void skate(engine::AnimationController& c) {
    c.setBool("IsSketing", true);
}
// On the skateboard, up the ramp (after skate).
inline void rideRamp(engine::AnimationController& c) {
    c.setBool("IsOnStair", true);
    c.setTrigger("StartSkating");
}
inline void swim(engine::AnimationController& c) {
    c.setBool("IsSwimming", true);
    c.setTrigger("StartSwimming");
}
inline void climb(engine::AnimationController& c) {
    c.setBool("StartClimbing", true);
    c.setTrigger("IsClimbing");
}
inline void crawl(engine::AnimationController& c) {
    c.setBool("IsCrawling", true);
    c.setTrigger("StartCrawling");
}

} // namespace section_drives
