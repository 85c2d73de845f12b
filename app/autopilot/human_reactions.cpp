#include "app/autopilot/human_reactions.h"

#include <algorithm>

namespace modedash {
namespace {

// Mixed into the seed so that the person's stream is not the computer runners' stream again.
constexpr std::uint32_t kStreamOfItsOwn = 0x9E3779B9u;

} // namespace

HumanReactions::HumanReactions(std::uint32_t seed, HumanTiming timing)
    : timing_(timing), random_(seed ^ kStreamOfItsOwn) {}

HumanReaction HumanReactions::next() {
    HumanReaction reaction;
    reaction.reaction = random_.range(timing_.reactionMin, timing_.reactionMax);
    reaction.slip = random_.range(0, std::max(1, timing_.slipOneIn)) == 0;
    reaction.wrongPick = random_.range(0, 60); // 60: divisible by every count of wrong modes (1 to 5)
    reaction.correction = random_.range(timing_.correctionMin, timing_.correctionMax);
    return reaction;
}

} // namespace modedash
