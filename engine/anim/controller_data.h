#pragma once
// What an animation controller plays, as read from a controller file (see controller_file.h):
// parameters, clips of keyframes and events, states and the transitions between them. The data
// is immutable once loaded and shared by every controller that plays it.

#include "engine/core/math.h"
#include "engine/core/value.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimationParameterType { Bool, Float, Trigger };

struct AnimationParameter {
    std::string name;
    AnimationParameterType type = AnimationParameterType::Bool;
    float defaultValue = 0; // bools and triggers: 0 or 1
};

template <typename T> struct Keyframe {
    float time = 0;
    T value;
};

enum class ChannelKind { Position, Rotation, Scale };

// The keyframes of one property of one object. Positions and scales interpolate linearly,
// rotations by slerp; before the first key and after the last the nearest key holds.
struct AnimationChannel {
    int target = 0; // index into ControllerData::targets
    ChannelKind kind = ChannelKind::Position;
    std::vector<Keyframe<Vec3>> vectors;   // positions and scales
    std::vector<Keyframe<Quat>> rotations; // rotations
    // The slerp from each rotation key to the next, prepared once; made by prepareSpans().
    std::vector<SlerpSpan> rotationSpans;
    void prepareSpans();
};

struct ClipEvent {
    float time = 0; // seconds into the clip
    std::string operation;
    Value argument;
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    bool loop = false; // otherwise the last pose holds
    std::vector<AnimationChannel> channels;
    std::vector<ClipEvent> events; // sorted by time
    int rootPositionChannel = -1;  // the controller object's own position: its root motion

    Vec3 sampleVector(const AnimationChannel& channel, float time) const;
    Quat sampleRotation(const AnimationChannel& channel, float time) const;
    // Clip time for a playback position in cycles (1 = one length): wrapped or held.
    float clipTime(double cycles) const;
    // The root channel's displacement while playback moves from cycles `from` to `to`,
    // counting every wrap of a looping clip.
    Vec3 rootDisplacement(double from, double to) const;
};

// One clip of a state with its place on the blend parameter's axis.
struct BlendMotion {
    int clip = 0;
    float threshold = 0;
};

// A channel that some motion of a state animates, with the matching channel of each motion
// (-1 where that motion's clip leaves it alone and the rest pose stands in).
struct StateChannel {
    int target = 0;
    ChannelKind kind = ChannelKind::Position;
    std::vector<int> perMotion;
};

struct AnimationState {
    std::string name;
    std::vector<BlendMotion> motions; // one clip, or a 1-D blend sorted by threshold
    int blendParameter = -1;          // float parameter of a blend; -1 for a single clip
    float speed = 1;
    std::vector<StateChannel> channels; // excludes the root position (root motion)
};

enum class ConditionKind { IsTrue, IsFalse, Above, Below, Triggered };

struct TransitionCondition {
    int parameter = 0;
    ConditionKind kind = ConditionKind::IsTrue;
    float threshold = 0;
};

struct AnimationTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    float fade = 0;      // cross-fade seconds
    float exitTime = -1; // < 0: none; otherwise the source must have played this many cycles
    std::vector<TransitionCondition> conditions;
};

struct ControllerData {
    std::string source; // file name, for messages
    std::vector<AnimationParameter> parameters;
    std::vector<std::string> targets; // "" is the controller's own object
    std::vector<AnimationClip> clips;
    std::vector<AnimationState> states;
    std::vector<AnimationTransition> transitions; // in file order; any-state ones are tried first
    int entry = 0;

    int findParameter(std::string_view name) const;
    int findState(std::string_view name) const;
    int findClip(std::string_view name) const;
};

// Fills in the derived parts (AnimationState::channels, AnimationClip::rootPositionChannel) once the rest is
// set.
void finishControllerData(ControllerData& data);

} // namespace engine
