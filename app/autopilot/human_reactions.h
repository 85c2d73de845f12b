#pragma once
// How the human-like autopilot reacts to a section: a person who knows which mode each section
// wants but is not perfect. It notices a section when its runner is `noticeSeconds` from the
// section's start at its current speed, presses after a reaction time, and now and then first
// presses a wrong mode and corrects it.
//
//   modedash::HumanReactions person(seed);
//   const modedash::HumanReaction next = person.next();   // one section's reaction
//
// The draws come from a generator of its own, seeded with the run's seed, so a seed gives the
// same person every time and the computer runners' draws do not depend on it.

#include "engine/core/random.h"

#include <cstdint>

namespace modedash {

struct HumanTiming {
    float noticeSeconds = 1;   // a section is noticed this long before its start, at the runner's speed
    float reactionMin = 0.25f; // seconds from noticing a section to the first press
    float reactionMax = 0.9f;
    int slipOneIn = 6;          // one section in this many gets a wrong press first (1: every one)
    float correctionMin = 0.5f; // seconds from the wrong press to the right one
    float correctionMax = 1.0f;
};

struct HumanReaction {
    double reaction = 0;   // seconds from noticing the section to the first press
    bool slip = false;     // the first press is a wrong offered mode
    int wrongPick = 0;     // which wrong offered mode, counted modulo their number
    double correction = 0; // seconds from the wrong press to the right one
};

class HumanReactions {
  public:
    explicit HumanReactions(std::uint32_t seed, HumanTiming timing = {});

    // The reaction to the next section. Every call draws the same four numbers, so a section's
    // reaction depends only on the seed and on how many sections came before it.
    HumanReaction next();

    const HumanTiming& timing() const { return timing_; }

  private:
    HumanTiming timing_;
    engine::Random random_;
};

} // namespace modedash
