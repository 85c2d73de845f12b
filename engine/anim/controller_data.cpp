/*
 * Evaluates keyframed clips at a playback position and derives the tables that playback needs from
 * newly read controller data. A position in cycles becomes a clip time through clipTime, and
 * sampleKeys turns a time into a value from the two keys around it. rootDisplacement builds on
 * both to give the travel between two positions. finishControllerData must run once clips and
 * states are filled in, before rootDisplacement or a state's channels are used.
 */
#include "engine/anim/controller_data.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// `between(i, t)` interpolates from key i to key i + 1 by t in 0..1.
template <typename T, typename Between>
T sampleKeys(const std::vector<Keyframe<T>>& keys, float time, T fallback, Between between) {
    if (keys.empty()) {
        return fallback;
    }
    // Written so that a NaN time holds the first key instead of searching past the end.
    if (!(time > keys.front().time)) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    // The checks above leave a time strictly between the first and last key, so the search finds a
    // key that has another before it. With keys at 0, 2 and 4 and time 3, after is the key at 4
    // and t is (3 - 2) / 2 = 0.5. Of several keys at one time, the last starts the span.
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const Keyframe<T>& key) { return t < key.time; });
    const auto before = after - 1;
    const float span = after->time - before->time;
    const float t = span > 0 ? (time - before->time) / span : 1;
    return between(static_cast<size_t>(before - keys.begin()), t);
}

} // namespace

Vec3 AnimationClip::sampleVector(const AnimationChannel& channel, float time) const {
    const std::vector<Keyframe<Vec3>>& keys = channel.vectors;
    return sampleKeys(keys, time, Vec3::zero(),
                      [&](size_t i, float t) { return Vec3::lerp(keys[i].value, keys[i + 1].value, t); });
}

// n keys give n - 1 spans, and span i leads from key i to key i + 1. Call this again after
// changing keys, because sampleRotation compares only the counts.
void AnimationChannel::prepareSpans() {
    rotationSpans.clear();
    for (size_t i = 1; i < rotations.size(); ++i) {
        rotationSpans.emplace_back(rotations[i - 1].value, rotations[i].value);
    }
}

Quat AnimationClip::sampleRotation(const AnimationChannel& channel, float time) const {
    const std::vector<Keyframe<Quat>>& keys = channel.rotations;
    if (channel.rotationSpans.size() + 1 != keys.size()) {
        // Keys set without their spans: slerp them as they come.
        return sampleKeys(keys, time, Quat::identity(), [&](size_t i, float t) {
            return Quat::slerp(keys[i].value, keys[i + 1].value, t);
        });
    }
    return sampleKeys(keys, time, Quat::identity(),
                      [&](size_t i, float t) { return channel.rotationSpans[i].at(t); });
}

float AnimationClip::clipTime(double cycles) const {
    if (cycles <= 0) {
        return 0;
    }
    if (!loop) {
        return cycles >= 1 ? length : static_cast<float>(cycles * length);
    }
    // Position 2.25 in a looping clip of 4 seconds gives 0.25 * 4 = 1 second; a whole number of
    // cycles gives 0, not the length.
    const double fraction = cycles - std::floor(cycles);
    return static_cast<float>(fraction * length);
}

Vec3 AnimationClip::rootDisplacement(double from, double to) const {
    if (rootPositionChannel < 0 || to <= from) {
        return Vec3::zero();
    }
    const AnimationChannel& root = channels[static_cast<size_t>(rootPositionChannel)];
    if (!loop) {
        return sampleVector(root, clipTime(to)) - sampleVector(root, clipTime(from));
    }
    // Each completed wrap adds one whole cycle's travel.
    const double wraps = std::floor(to) - std::floor(from);
    // Say the root moves evenly from x = 0 to 4: from 0.75 to 1.25 cycles the samples give 1 - 3 =
    // -2, and one wrap adds 4, so the displacement is 2.
    const Vec3 cycle = sampleVector(root, length) - sampleVector(root, 0);
    return sampleVector(root, clipTime(to)) - sampleVector(root, clipTime(from)) +
           cycle * static_cast<float>(wraps);
}

int ControllerData::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The -1 for a missing name equals AnimationTransition::kAnyState, so check it before storing the
// result in a transition.
int ControllerData::findState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ControllerData::findClip(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void finishControllerData(ControllerData& data) {
    // If the search finds nothing, this is targets.size(), which matches no valid target index,
    // and the clips get no root channel.
    const int rootTarget =
        static_cast<int>(std::find(data.targets.begin(), data.targets.end(), "") - data.targets.begin());
    for (AnimationClip& clip : data.clips) {
        clip.rootPositionChannel = -1;
        for (size_t c = 0; c < clip.channels.size(); ++c) {
            if (clip.channels[c].target == rootTarget && clip.channels[c].kind == ChannelKind::Position) {
                clip.rootPositionChannel = static_cast<int>(c);
            }
        }
        // Stable, so events at the same time keep their order in the list.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    for (AnimationState& state : data.states) {
        // Has to come before the loop below, because perMotion is indexed by a motion's place in
        // the sorted list.
        std::stable_sort(
            state.motions.begin(), state.motions.end(),
            [](const BlendMotion& a, const BlendMotion& b) { return a.threshold < b.threshold; });
        state.channels.clear();
        for (size_t m = 0; m < state.motions.size(); ++m) {
            const AnimationClip& clip = data.clips[static_cast<size_t>(state.motions[m].clip)];
            for (size_t c = 0; c < clip.channels.size(); ++c) {
                const AnimationChannel& channel = clip.channels[c];
                // Root motion stays out of the state's channels; rootDisplacement reports it
                // instead.
                if (static_cast<int>(c) == clip.rootPositionChannel) {
                    continue;
                }
                auto found =
                    std::find_if(state.channels.begin(), state.channels.end(), [&](const StateChannel& s) {
                        return s.target == channel.target && s.kind == channel.kind;
                    });
                if (found == state.channels.end()) {
                    StateChannel added;
                    added.target = channel.target;
                    added.kind = channel.kind;
                    // If the first of two motions lacks this channel and the second has it as
                    // channel 5 of its clip, the list ends as {-1, 5}.
                    added.perMotion.assign(state.motions.size(), -1);
                    state.channels.push_back(std::move(added));
                    // push_back may move the storage and invalidate the old iterator.
                    found = state.channels.end() - 1;
                }
                found->perMotion[m] = static_cast<int>(c);
            }
        }
    }
}

} // namespace engine
