/*
 * Drives a scene object and the objects below it from a state machine held as shared, read-only
 * data. evaluate() does one frame's work: it binds target names to objects, enters the entry state
 * if none is playing, may take a transition, advances playback, samples and writes the pose, adds
 * root motion and lastly fires clip events. The parameter setters store numbers that the next
 * evaluate() reads for transitions and blend weights. Indices of states, clips, targets and
 * parameters refer to data_, so replacing the data resets the values, playback and bindings
 * together. Weights and samples pass between the steps in member buffers, which makes the order of
 * the steps matter.
 */
#include "engine/anim/animation_controller.h"

#include "engine/anim/animation_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// One bit per channel kind, so a single byte per target can record which properties a pose holds.
// The kinds have to stay numbered below 8 to fit.
constexpr unsigned char bitOf(ChannelKind kind) {
    return static_cast<unsigned char>(1u << static_cast<int>(kind));
}

const char* parameterTypeName(AnimationParameterType type) {
    switch (type) {
    case AnimationParameterType::Bool:
        return "bool";
    case AnimationParameterType::Float:
        return "float";
    // Leaves the switch for the shared return below, so that a string comes back on every path.
    case AnimationParameterType::Trigger:
        break;
    }
    return "trigger";
}

// Looks at the direct children first, then searches each child's whole subtree in turn. A direct
// child therefore wins over anything deeper, but a deep match under the first child wins over a
// shallower one under the second. A child that is not alive is passed over along with its subtree.
SceneObject* findDescendant(const SceneObject& object, std::string_view name) {
    for (SceneObject* child : object.children()) {
        if (child->isAlive() && child->name() == name) {
            return child;
        }
    }
    for (SceneObject* child : object.children()) {
        if (!child->isAlive()) {
            continue;
        }
        if (SceneObject* found = findDescendant(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

// --- Set-up ------------------------------------------------------------------------------------

void AnimationController::onCreate() {
    engine().system<AnimationSystem>().add(*this);
}

void AnimationController::onDestroy() {
    if (auto* system = engine().findSystem<AnimationSystem>()) {
        system->remove(*this);
    }
}

bool AnimationController::loadController(const std::string& path) {
    ControllerLoad loaded = engine().system<AnimationSystem>().load(path);
    // A failed load leaves the controller data, parameters and playback as they were.
    if (!loaded) {
        logError("Animation controller on \"{}\": {}", name(), loaded.error);
        return false;
    }
    setController(loaded.data);
    return true;
}

void AnimationController::setController(std::shared_ptr<const ControllerData> data) {
    // Null is accepted: evaluate() then returns at once and the parameter list stays empty.
    data_ = std::move(data);
    values_.clear();
    if (data_) {
        for (const AnimationParameter& decl : data_->parameters) {
            // values_ runs parallel to data_->parameters: the index that findParameter() gives is
            // used for both. Bools and triggers are kept as floats too, with 0 for off.
            values_.push_back(decl.defaultValue);
        }
    }
    // With no current state, the next evaluate() enters the entry state; with no previous one, no
    // fade is running.
    current_ = {};
    previous_ = {};
    bindings_ = Bindings(); // new targets: rest poses are taken afresh
    written_ = {};
}

// An empty target means the controller's own object, one with a slash is looked up as a path, and
// a bare name may match at any depth. The result can be null, which bind() reports.
SceneObject* AnimationController::resolve(const std::string& target) const {
    if (target.empty()) {
        return &sceneObject();
    }
    if (target.find('/') != std::string::npos) {
        return sceneObject().findChild(target);
    }
    return findDescendant(sceneObject(), target);
}

void AnimationController::bind() {
    const size_t count = data_->targets.size();
    Bindings& b = bindings_;
    // Rest arrays are rebuilt only when their size does not match the targets. A rebind with the
    // same data keeps the rest poses already taken, since by then the transforms may hold animated
    // values rather than the rest pose.
    if (b.hasRest.size() != count) {
        b.restPosition.assign(count, Vec3::zero());
        b.restScale.assign(count, Vec3::one());
        b.restRotation.assign(count, Quat::identity());
        b.hasRest.assign(count, false);
    }
    // Object references, unlike rest poses, are looked up again on each bind. A target that is not
    // found keeps an empty reference, which writePose() passes over.
    b.objects.assign(count, Ref<SceneObject>());
    std::string missing;
    for (size_t i = 0; i < count; ++i) {
        SceneObject* object = resolve(data_->targets[i]);
        if (object == nullptr) {
            // Gathers the names into one quoted list, such as "arm", "leg", so that a bind logs a
            // single warning however many are missing.
            missing += (missing.empty() ? "\"" : ", \"") + data_->targets[i] + "\"";
            continue;
        }
        b.objects[i] = object->ref();
        // Taken once per target, from whatever the transform holds now. evaluate() binds before it
        // writes a pose, so the first capture comes ahead of this controller's own writes.
        if (!b.hasRest[i]) {
            const Transform& transform = object->transform();
            b.restPosition[i] = transform.localPosition();
            b.restRotation[i] = transform.localRotation();
            b.restScale[i] = transform.localScale();
            b.hasRest[i] = true;
        }
    }
    if (!missing.empty()) {
        logWarning("Animation controller on \"{}\" ({}): nothing named {} below it; those keys are skipped",
                   name(), data_->source, missing);
    }
    b.bound = true;
    // No playing state has index -1, so poseStillWritten() fails and the pose is written to the
    // newly found objects.
    written_.state = -1; // other objects, or new rest poses
}

void AnimationController::rebind() {
    if (data_) {
        bind();
    }
}

// --- Parameters --------------------------------------------------------------------------------

void AnimationController::warnOnce(std::string_view key, const char* what) const {
    // insert() reports whether the key was new, so a setter called every frame with a wrong name
    // logs once instead of flooding the log.
    if (warned_.insert(std::string(key)).second) {
        logWarning("Animation controller on \"{}\": {}", name(), what);
    }
}

// Shared check of the setters: gives the index into values_, or -1 after a warning when the name
// is unknown or declared with another type. The getters do their own lookup and answer false or 0
// without logging.
int AnimationController::parameterFor(std::string_view parameter, AnimationParameterType type,
                                      const char* action) const {
    const int index = data_ ? data_->findParameter(parameter) : -1;
    if (index < 0) {
        const std::string text = fmt::format("no parameter \"{}\" to {}", parameter, action);
        warnOnce(parameter, text.c_str());
        return -1;
    }
    const AnimationParameterType declared = data_->parameters[static_cast<size_t>(index)].type;
    if (declared != type) {
        const std::string text = fmt::format("parameter \"{}\" is a {}, not a {}", parameter,
                                             parameterTypeName(declared), parameterTypeName(type));
        // The requested type is part of the key, so using one parameter wrongly as a bool and
        // later as a trigger gives a warning for each.
        warnOnce(std::string(parameter) + "#" + parameterTypeName(type), text.c_str());
        return -1;
    }
    return index;
}

void AnimationController::setBool(std::string_view parameter, bool value) {
    if (int index = parameterFor(parameter, AnimationParameterType::Bool, "set"); index >= 0) {
        values_[static_cast<size_t>(index)] = value ? 1.0f : 0.0f;
    }
}

void AnimationController::setFloat(std::string_view parameter, float value) {
    // A NaN or infinity would spread through the blend weights into the transforms, so it is
    // refused and the old value stays.
    if (!std::isfinite(value)) {
        logWarning("Animation controller on \"{}\": parameter \"{}\" cannot be set to {}", name(), parameter,
                   value);
        return;
    }
    if (int index = parameterFor(parameter, AnimationParameterType::Float, "set"); index >= 0) {
        values_[static_cast<size_t>(index)] = value;
    }
}

void AnimationController::setTrigger(std::string_view parameter) {
    if (int index = parameterFor(parameter, AnimationParameterType::Trigger, "set"); index >= 0) {
        // Stays set across frames until a transition uses it up, resetTrigger() clears it or the
        // data is replaced. A trigger set during a fade thus waits for the fade to end.
        values_[static_cast<size_t>(index)] = 1;
    }
}

void AnimationController::resetTrigger(std::string_view parameter) {
    if (int index = parameterFor(parameter, AnimationParameterType::Trigger, "reset"); index >= 0) {
        values_[static_cast<size_t>(index)] = 0;
    }
}

bool AnimationController::getBool(std::string_view parameter) const {
    const int index = data_ ? data_->findParameter(parameter) : -1;
    return index >= 0 && data_->parameters[static_cast<size_t>(index)].type == AnimationParameterType::Bool &&
           values_[static_cast<size_t>(index)] != 0;
}

float AnimationController::getFloat(std::string_view parameter) const {
    const int index = data_ ? data_->findParameter(parameter) : -1;
    if (index < 0 || data_->parameters[static_cast<size_t>(index)].type != AnimationParameterType::Float) {
        return 0;
    }
    return values_[static_cast<size_t>(index)];
}

bool AnimationController::isTriggerSet(std::string_view parameter) const {
    const int index = data_ ? data_->findParameter(parameter) : -1;
    return index >= 0 &&
           data_->parameters[static_cast<size_t>(index)].type == AnimationParameterType::Trigger &&
           values_[static_cast<size_t>(index)] != 0;
}

// --- State machine ---------------------------------------------------------------------------

void AnimationController::enter(int state, double cycles) {
    // The last value marks the playback as fresh, so that advance() also counts an event lying
    // exactly on the starting point. previous_ is left alone; callers decide whether there is a
    // fade.
    current_ = Playback{state, cycles, true};
}

void AnimationController::setLoopPhase(double cycles) {
    // Keeps the fractional part of a cycle: 2.25 becomes 0.25 and -0.25 becomes 0.75. Only states
    // entered later through startCycles() use it; the one playing is not moved.
    loopPhase_ = std::isfinite(cycles) ? cycles - std::floor(cycles) : 0;
}

// Gives the loop phase to states where starting midway loses nothing, and 0 to the others. A
// one-shot clip would miss its beginning, and a clip with events would miss those before the
// phase.
double AnimationController::startCycles(int state) const {
    if (loopPhase_ == 0 || !data_) {
        return 0;
    }
    for (const BlendMotion& motion : data_->states[static_cast<size_t>(state)].motions) {
        const AnimationClip& clip = data_->clips[static_cast<size_t>(motion.clip)];
        if (!clip.loop || !clip.events.empty()) {
            return 0;
        }
    }
    for (const AnimationTransition& transition : data_->transitions) {
        // An exit time counts cycles from 0, so starting at 0.25 would reach an exit time of 1
        // after only three quarters of a pass.
        if (transition.from == state && transition.exitTime >= 0) {
            return 0;
        }
    }
    return loopPhase_;
}

bool AnimationController::playState(std::string_view stateName) {
    const int state = data_ ? data_->findState(stateName) : -1;
    if (state < 0) {
        logWarning("Animation controller on \"{}\": no state \"{}\" to play", name(), stateName);
        return false;
    }
    // Cuts off a running fade, so the state shows at full weight at once. It also lets the next
    // evaluate() look for a transition, which may leave this state before it has advanced.
    previous_ = {};
    enter(state);
    return true;
}

std::string AnimationController::currentStateName() const {
    if (!data_ || current_.state < 0) {
        return {};
    }
    return data_->states[static_cast<size_t>(current_.state)].name;
}

bool AnimationController::conditionsHold(const AnimationTransition& transition) const {
    // Cycles keep counting past 1, so an exit time of 1.5 is met halfway through the second pass
    // and stays met from then on. A negative exit time means no waiting.
    if (transition.exitTime >= 0 && current_.cycles < transition.exitTime) {
        return false;
    }
    for (const TransitionCondition& condition : transition.conditions) {
        const float value = values_[static_cast<size_t>(condition.parameter)];
        bool holds = false;
        switch (condition.kind) {
        case ConditionKind::IsTrue:
        case ConditionKind::Triggered:
            holds = value != 0;
            break;
        case ConditionKind::IsFalse:
            holds = value == 0;
            break;
        case ConditionKind::Above:
            // Above and Below are both strict: a value equal to the threshold satisfies neither.
            holds = value > condition.threshold;
            break;
        case ConditionKind::Below:
            holds = value < condition.threshold;
            break;
        }
        if (!holds) {
            return false;
        }
    }
    // A transition with no conditions gets here as soon as its exit time allows.
    return true;
}

// Takes at most one transition per call. Those from any state are tried before those of the
// current state, and within each group the first in data order that holds wins. evaluate() calls
// it only while no fade is running, so previous_ is free to be filled.
void AnimationController::takeTransition() {
    auto take = [&](const AnimationTransition& transition) {
        // The transition that takes a trigger uses it up, so no other transition sees it.
        for (const TransitionCondition& condition : transition.conditions) {
            if (condition.kind == ConditionKind::Triggered) {
                values_[static_cast<size_t>(condition.parameter)] = 0;
            }
        }
        if (transition.fade > 0) {
            // Has to be saved before enter() overwrites current_. The copy keeps its cycles, so
            // the old state plays on from where it was while it fades. Without a fade, previous_
            // stays empty and the change is immediate.
            previous_ = current_;
            fadeElapsed_ = 0;
            fadeLength_ = transition.fade;
        }
        enter(transition.to, startCycles(transition.to));
    };
    for (const AnimationTransition& transition : data_->transitions) {
        // Skipping the current state as a goal keeps an any-state transition whose condition stays
        // true from restarting that state over and over. The loop below has no such test, so a
        // state's own transition may lead back to itself and restart it.
        if (transition.from == AnimationTransition::kAnyState && transition.to != current_.state &&
            conditionsHold(transition)) {
            take(transition);
            return;
        }
    }
    for (const AnimationTransition& transition : data_->transitions) {
        if (transition.from == current_.state && conditionsHold(transition)) {
            take(transition);
            return;
        }
    }
}

// --- Playback ----------------------------------------------------------------------------------

void AnimationController::motionWeights(const AnimationState& state, std::vector<float>& weights) const {
    weights.assign(state.motions.size(), 0.0f);
    if (state.motions.size() == 1 || state.blendParameter < 0) {
        weights[0] = 1;
        return;
    }
    const float value = values_[static_cast<size_t>(state.blendParameter)];
    const size_t last = state.motions.size() - 1;
    if (value <= state.motions.front().threshold) {
        weights[0] = 1;
        return;
    }
    if (value >= state.motions.back().threshold) {
        weights[last] = 1;
        return;
    }
    for (size_t i = 0; i < last; ++i) {
        const float low = state.motions[i].threshold;
        const float high = state.motions[i + 1].threshold;
        // The half-open test holds only if high is greater than low, so two equal thresholds
        // cannot cause a division by zero.
        if (value >= low && value < high) {
            const float t = (value - low) / (high - low);
            weights[i] = 1 - t;
            weights[i + 1] = t;
            return;
        }
    }
    // No interval matched, which ascending thresholds and a finite value rule out; the first
    // motion stands in so that the weights still add up to 1.
    weights[0] = 1;
}

int AnimationController::dominantMotion(const std::vector<float>& weights) const {
    // On a tie the earlier motion wins, as max_element returns the first of equal values.
    return static_cast<int>(std::max_element(weights.begin(), weights.end()) - weights.begin());
}

// Average clip length by weight: 0.75 of a 1 s clip and 0.25 of a 2 s clip give 1.25 s. Blended
// motions share one position in cycles, so they stay in step while the length shifts between them.
// A total of 0 becomes 1, because advance() divides by it.
double AnimationController::cycleLength(const AnimationState& state,
                                        const std::vector<float>& weights) const {
    double length = 0;
    for (size_t m = 0; m < state.motions.size(); ++m) {
        length += weights[m] * data_->clips[static_cast<size_t>(state.motions[m].clip)].length;
    }
    return length > 0 ? length : 1;
}

// Moves one playback on by a frame, adds its root travel to rootMotion and collects the events it
// passed. It leaves the motion weights in `weights`, which prepareSamples() needs afterwards. A
// null `events` silences the playback, as evaluate() does for the state fading out.
void AnimationController::advance(Playback& playback, float deltaTime, std::vector<float>& weights,
                                  std::vector<PendingEvent>* events, Vec3& rootMotion, float rootWeight) {
    const AnimationState& state = data_->states[static_cast<size_t>(playback.state)];
    motionWeights(state, weights);
    const double from = playback.cycles;
    // With a cycle of 1.25 s and speed 1, a frame of 0.1 s moves 0.08 cycles. The position is not
    // wrapped, so exit times and root travel can span several passes.
    const double to = from + static_cast<double>(deltaTime) * state.speed / cycleLength(state, weights);

    for (size_t m = 0; m < state.motions.size(); ++m) {
        if (weights[m] > 0) {
            const AnimationClip& clip = data_->clips[static_cast<size_t>(state.motions[m].clip)];
            rootMotion += clip.rootDisplacement(from, to) * (weights[m] * rootWeight);
        }
    }

    if (events != nullptr) {
        // Only the motion with the most weight fires events, so two blended clips with matching
        // events do not both call the handler.
        const AnimationClip& clip = data_->clips[static_cast<size_t>(
            state.motions[static_cast<size_t>(dominantMotion(weights))].clip)];
        for (const ClipEvent& event : clip.events) {
            // Turns seconds into cycles of this clip: an event at 0.5 s in a 2 s clip lies at
            // 0.25.
            const double at = static_cast<double>(event.time) / clip.length;
            if (clip.loop) {
                // Every pass k + at inside (from, to]; a state just entered also counts `from`
                // itself, so an event at 0 fires on entry.
                const double first = playback.fresh ? std::ceil(from - at) : std::floor(from - at) + 1;
                // For an event at 0.25 and a frame from 0.2 to 1.3, first is 0 and last is 1, so
                // it fires at 0.25 and at 1.25. A frame that does not move has last below first
                // and fires nothing, unless the playback is fresh and the event lies on its start.
                const double last = std::floor(to - at);
                for (double k = std::max(first, 0.0); k <= last; ++k) {
                    events->push_back({k + at, &event});
                }
            } else {
                // The position is compared unwrapped, so while playback runs forward past the end,
                // a one-shot event is not repeated.
                const bool after = playback.fresh ? at >= from : at > from;
                if (after && at <= to) {
                    events->push_back({at, &event});
                }
            }
        }
    }
    playback.cycles = to;
    // Cleared after the first step, so an event on the starting point is not counted again by the
    // next frame.
    playback.fresh = false;
}

// Only the written bits are reset; positions, scales and rotations may still hold values from an
// earlier frame. Check the bit before reading a property.
void AnimationController::Pose::clear(size_t targets) {
    position.resize(targets);
    scale.resize(targets);
    rotation.resize(targets);
    written.assign(targets, 0);
}

// Fills the shared samples_ with the motions that carry weight, at their clip times. samplePose()
// and poseStillWritten() read that buffer, so call this for the same playback just before them.
void AnimationController::prepareSamples(const Playback& playback, const std::vector<float>& weights) {
    const AnimationState& state = data_->states[static_cast<size_t>(playback.state)];
    samples_.clear();
    for (size_t m = 0; m < state.motions.size(); ++m) {
        if (weights[m] > 0) {
            const AnimationClip& clip = data_->clips[static_cast<size_t>(state.motions[m].clip)];
            samples_.push_back({m, &clip, clip.clipTime(playback.cycles), weights[m]});
        }
    }
}

// Blends the motions in samples_ into one value per channel of the state. A motion without keys
// for a channel contributes the rest pose there, so its weight still counts: keys at 4 with weight
// 0.75 and rest at 0 with 0.25 give 3.
void AnimationController::samplePose(const Playback& playback, Pose& pose) {
    pose.clear(data_->targets.size());
    const AnimationState& state = data_->states[static_cast<size_t>(playback.state)];
    // A target whose object is gone is sampled all the same; writePose() skips it.
    for (const StateChannel& channel : state.channels) {
        const auto target = static_cast<size_t>(channel.target);
        Vec3 sum = Vec3::zero();
        Quat rotation = Quat::identity();
        float seen = 0;
        for (const MotionSample& sample : samples_) {
            const float weight = sample.weight;
            const AnimationClip& clip = *sample.clip;
            const int index = channel.perMotion[sample.motion];
            const AnimationChannel* keys = index >= 0 ? &clip.channels[static_cast<size_t>(index)] : nullptr;
            switch (channel.kind) {
            case ChannelKind::Position:
                sum +=
                    (keys ? clip.sampleVector(*keys, sample.time) : bindings_.restPosition[target]) * weight;
                break;
            case ChannelKind::Scale:
                sum += (keys ? clip.sampleVector(*keys, sample.time) : bindings_.restScale[target]) * weight;
                break;
            case ChannelKind::Rotation: {
                const Quat value =
                    keys ? clip.sampleRotation(*keys, sample.time) : bindings_.restRotation[target];
                // Rotations cannot simply be summed, so they are blended in one at a time, each by
                // its share of the weight so far. With 0.75 and 0.25, the first is taken whole and
                // the second pulls it over by 0.25 / 1.
                rotation = seen == 0 ? value : Quat::slerp(rotation, value, weight / (seen + weight));
                break;
            }
            }
            seen += weight;
        }
        switch (channel.kind) {
        case ChannelKind::Position:
            pose.position[target] = sum;
            break;
        case ChannelKind::Scale:
            pose.scale[target] = sum;
            break;
        case ChannelKind::Rotation:
            pose.rotation[target] = rotation;
            break;
        }
        // Combined with OR because a target may have several channels, one for each property.
        pose.written[target] |= bitOf(channel.kind);
    }
}

// Mixes two poses by target and property; weight 0 gives `from` and weight 1 gives `to`. A
// property that neither side animates gets no bit in `out`, so writePose() leaves it as it is on
// the object.
void AnimationController::blendPoses(const Pose& from, const Pose& to, float weight, Pose& out) const {
    const size_t count = data_->targets.size();
    out.clear(count);
    const Bindings& b = bindings_;
    for (size_t t = 0; t < count; ++t) {
        const unsigned char either = from.written[t] | to.written[t];
        if (either == 0) {
            continue;
        }
        // A property only one side animates blends against the rest pose on the other side.
        auto pick = [&](const Pose& pose, ChannelKind kind) { return (pose.written[t] & bitOf(kind)) != 0; };
        if (either & bitOf(ChannelKind::Position)) {
            const Vec3 a = pick(from, ChannelKind::Position) ? from.position[t] : b.restPosition[t];
            const Vec3 c = pick(to, ChannelKind::Position) ? to.position[t] : b.restPosition[t];
            out.position[t] = Vec3::lerp(a, c, weight);
        }
        if (either & bitOf(ChannelKind::Scale)) {
            const Vec3 a = pick(from, ChannelKind::Scale) ? from.scale[t] : b.restScale[t];
            const Vec3 c = pick(to, ChannelKind::Scale) ? to.scale[t] : b.restScale[t];
            out.scale[t] = Vec3::lerp(a, c, weight);
        }
        if (either & bitOf(ChannelKind::Rotation)) {
            const Quat a = pick(from, ChannelKind::Rotation) ? from.rotation[t] : b.restRotation[t];
            const Quat c = pick(to, ChannelKind::Rotation) ? to.rotation[t] : b.restRotation[t];
            out.rotation[t] = Quat::slerp(a, c, weight);
        }
        out.written[t] = either;
    }
}

void AnimationController::writePose(const Pose& pose) {
    for (size_t t = 0; t < pose.written.size(); ++t) {
        if (pose.written[t] == 0) {
            continue;
        }
        SceneObject* object = bindings_.objects[t].tryGet();
        if (object == nullptr) {
            continue;
        }
        Transform& transform = object->transform();
        // Properties without a bit are not touched, so values that other code sets on them
        // survive.
        if (pose.written[t] & bitOf(ChannelKind::Position)) {
            transform.setLocalPosition(pose.position[t]);
        }
        if (pose.written[t] & bitOf(ChannelKind::Rotation)) {
            transform.setLocalRotation(pose.rotation[t]);
        }
        if (pose.written[t] & bitOf(ChannelKind::Scale)) {
            transform.setLocalScale(pose.scale[t]);
        }
    }
}

// Tells whether sampling again would change nothing: same state, same motions at the same times
// and weights, and no transform of a written target altered since. It relies on currentPose_ still
// being the pose that noteWrittenPose() recorded.
bool AnimationController::poseStillWritten() const {
    if (written_.state != current_.state || written_.samples.size() != samples_.size()) {
        return false;
    }
    for (size_t i = 0; i < samples_.size(); ++i) {
        const MotionSample& before = written_.samples[i];
        const MotionSample& now = samples_[i];
        if (before.motion != now.motion || !sameBits(before.time, now.time) ||
            !sameBits(before.weight, now.weight)) {
            return false;
        }
    }
    for (size_t t = 0; t < currentPose_.written.size(); ++t) {
        if (currentPose_.written[t] == 0) {
            continue;
        }
        const SceneObject* object = bindings_.objects[t].tryGet();
        // A version other than the recorded one means the transform was changed after the write,
        // so the pose has to be put back.
        if (object == nullptr || object->transform().version() != written_.versions[t]) {
            return false;
        }
    }
    return true;
}

// Call after writePose(): the writes themselves can move the versions, and the recorded ones must
// be those that follow them.
void AnimationController::noteWrittenPose() {
    written_.state = current_.state;
    written_.samples = samples_;
    written_.versions.resize(currentPose_.written.size());
    for (size_t t = 0; t < currentPose_.written.size(); ++t) {
        const SceneObject* object = bindings_.objects[t].tryGet();
        written_.versions[t] = object != nullptr ? object->transform().version() : 0;
    }
}

void AnimationController::evaluate(float deltaTime) {
    if (!data_) {
        return;
    }
    if (!bindings_.bound) {
        bind();
    }
    if (current_.state < 0) {
        enter(data_->entry, startCycles(data_->entry));
    }
    // Transitions wait while a fade runs, so there are never more than two states to blend.
    if (previous_.state < 0) {
        takeTransition();
    }

    const bool fading = previous_.state >= 0;
    float weight = 1;
    if (fading) {
        fadeElapsed_ += deltaTime;
        // With a fade of 0.2 s and frames of 0.05 s, the new state's weight goes 0.25, 0.5, 0.75
        // and then reaches about 1. The old state gets the rest.
        weight = fadeLength_ > 0 ? clamp01(fadeElapsed_ / fadeLength_) : 1;
    }
    std::vector<PendingEvent> events;
    Vec3 root = Vec3::zero();
    advance(current_, deltaTime, weights_, &events, root, weight);
    if (fading) {
        advance(previous_, deltaTime, fadingWeights_, nullptr, root, 1 - weight);
        // Both states use samples_, so each one has to be prepared and sampled before the other is
        // prepared.
        prepareSamples(previous_, fadingWeights_);
        samplePose(previous_, fadingPose_);
        prepareSamples(current_, weights_);
        samplePose(current_, currentPose_);
        blendPoses(fadingPose_, currentPose_, weight, blendedPose_);
        writePose(blendedPose_);
        // The objects now hold a blend rather than the current state's pose, so the first frame
        // after the fade must write again.
        written_.state = -1;
        if (weight >= 1) {
            previous_ = {};
        }
    } else {
        prepareSamples(current_, weights_);
        // A pose that holds (a clip at its end, a state standing still) is written once: the
        // same samples give the same values, and transforms unchanged since still hold them.
        if (!poseStillWritten()) {
            samplePose(current_, currentPose_);
            writePose(currentPose_);
            noteWrittenPose();
        }
    }

    // Without root motion the clip's root travel is dropped: the object stays where it is.
    if (applyRootMotion_ && root.sqrLength() > 0) {
        Transform& transform = this->transform();
        // The travel is in the object's own space, so its rotation turns it into the parent's
        // space. This follows the pose, so if the pose also writes this object, the step is added
        // to the new position and uses the new rotation.
        transform.setLocalPosition(transform.localPosition() + transform.localRotation() * root);
    }

    if (events.empty()) {
        return;
    }
    // A handler may replace the data; the events point into it, so it is kept until they are done.
    const std::shared_ptr<const ControllerData> data = data_;
    // Orders the calls by position in cycles. Being stable, it keeps events at the same position
    // in the order the clip lists them.
    std::stable_sort(events.begin(), events.end(),
                     [](const PendingEvent& a, const PendingEvent& b) { return a.at < b.at; });
    // Taken before the first call, because a handler may destroy this component; the loop asks the
    // reference before it touches any member. Events come last in the frame, so handlers see the
    // finished pose and may start another state.
    const Ref<Component> self = ref();
    for (const PendingEvent& pending : events) {
        // A handler may disable, hide or destroy the controller; it then fires nothing more.
        if (!self.alive() || !isActiveAndEnabled()) {
            break;
        }
        callByName(sceneObject(), pending.event->operation, pending.event->argument);
    }
}

} // namespace engine
