#pragma once
// The animation controller: plays a controller file's state machine on its object and the named
// objects below it (bones, UI parts), at step 8 of the frame, in game time.
//
//   auto& controller = model.addComponent<engine::AnimationController>();
//   controller.loadController("assets/animation/runner_normal.json");
//   controller.setFloat("IsRunning", 1);   // the next evaluation takes Idle -> Run
//
// Each evaluation: take at most one transition whose conditions hold (any-state transitions
// first, then those of the current state, in file order; none while a cross-fade runs), consuming
// the triggers it tests; advance the current state (and the state fading out); pose the objects
// its clips animate; move the object by the root displacement when root motion is on; then call
// the clip events that playback passed, each once per pass, in time order, by name on the
// components of the controller's object. Only the dominant clip of a blend fires events, and a
// state that is fading out fires none.
//
// A disabled controller, or one on an inactive object, neither advances, poses nor fires events.
// Parameters the controller does not declare are ignored with one warning per name; reading one
// gives false or 0.

#include "engine/anim/controller_data.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationController : public ComponentOf<AnimationController> {
  public:
    // Loads (or takes from the engine's cache) a controller file; logs the error and keeps the
    // current data when the file is bad.
    bool loadController(const std::string& path);
    // Plays `data` from its entry state with every parameter at its default.
    void setController(std::shared_ptr<const ControllerData> data);
    const ControllerData* controller() const { return data_.get(); }

    void setBool(std::string_view name, bool value);
    void setFloat(std::string_view name, float value);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool getBool(std::string_view name) const;
    float getFloat(std::string_view name) const;
    bool isTriggerSet(std::string_view name) const;

    bool applyRootMotion() const { return applyRootMotion_; }
    void setApplyRootMotion(bool on) { applyRootMotion_ = on; }

    // Finds the animated objects again by name (after bones were rebuilt or re-parented). Rest
    // poses of objects already known are kept; the state machine goes on where it was.
    void rebind();

    // Jumps to a state at its start, without a cross-fade.
    bool playState(std::string_view name);

    // Where this controller starts a state that loops and raises no events, in cycles from 0 to 1
    // (0 by default): several characters that play one controller file with different phases
    // do not move in step. States with a one-shot clip, clip events or an exit time always start
    // at their beginning, so their timing is the file's.
    void setLoopPhase(double cycles);
    double loopPhase() const { return loopPhase_; }

    std::string currentStateName() const;
    // Playback position of the current state in cycles of its clip (1 = once through).
    double currentStateCycles() const { return current_.cycles; }
    bool inTransition() const { return previous_.state >= 0; }

    // One evaluation of `deltaTime` seconds; the animation system calls it at step 8.
    void evaluate(float deltaTime);

    void onCreate() override;
    void onDestroy() override;

  private:
    struct Playback {
        int state = -1;
        double cycles = 0;
        bool fresh = true; // not advanced since it was entered: events at 0 still fire
    };
    struct PendingEvent {
        double at; // position in cycles, for ordering
        const ClipEvent* event;
    };
    // Values of a target are meaningful only where its written bit is set; the others keep
    // whatever an earlier pose left there.
    struct Pose {
        std::vector<Vec3> position, scale;
        std::vector<Quat> rotation;
        std::vector<unsigned char> written; // bit per ChannelKind
        void clear(size_t targets);
    };
    // Handles to the animated objects and their rest poses. A copy keeps the rest poses but not
    // the handles, so a clone binds to its own tree.
    struct Bindings {
        Bindings() = default;
        Bindings(const Bindings& other)
            : restPosition(other.restPosition), restScale(other.restScale), restRotation(other.restRotation),
              hasRest(other.hasRest) {}
        Bindings& operator=(const Bindings& other) {
            if (this != &other) {
                *this = Bindings(other);
            }
            return *this;
        }
        Bindings& operator=(Bindings&&) = default;
        Bindings(Bindings&&) = default;
        bool bound = false;
        std::vector<Ref<SceneObject>> objects;
        std::vector<Vec3> restPosition, restScale;
        std::vector<Quat> restRotation;
        std::vector<bool> hasRest;
    };

    int parameterFor(std::string_view name, AnimationParameterType type, const char* action) const;
    void warnOnce(std::string_view name, const char* what) const;
    void bind();
    void enter(int state, double cycles = 0);
    // The loop phase where `state` may start at one, else 0.
    double startCycles(int state) const;
    bool conditionsHold(const AnimationTransition& transition) const;
    void takeTransition();
    // The weight of each of the state's motions, into `weights`.
    void motionWeights(const AnimationState& state, std::vector<float>& weights) const;
    int dominantMotion(const std::vector<float>& weights) const;
    double cycleLength(const AnimationState& state, const std::vector<float>& weights) const;
    // Moves `playback` on by `deltaTime`, leaving its state's motion weights in `weights`.
    void advance(Playback& playback, float deltaTime, std::vector<float>& weights,
                 std::vector<PendingEvent>* events, Vec3& rootMotion, float rootWeight);
    // The motions of `playback`'s state that weigh in, with their clip times, into samples_.
    void prepareSamples(const Playback& playback, const std::vector<float>& weights);
    // The pose of the motions prepareSamples() chose.
    void samplePose(const Playback& playback, Pose& pose);
    void blendPoses(const Pose& from, const Pose& to, float weight, Pose& out) const;
    void writePose(const Pose& pose);
    // Whether the unblended pose of the current state, as prepareSamples() left it, is the one
    // written last, onto transforms that nothing has changed since.
    bool poseStillWritten() const;
    void noteWrittenPose();
    SceneObject* resolve(const std::string& name) const;

    std::shared_ptr<const ControllerData> data_;
    std::vector<float> values_; // by parameter; bools and triggers as 0 or 1
    mutable std::set<std::string, std::less<>> warned_;
    bool applyRootMotion_ = false;
    double loopPhase_ = 0;
    Playback current_;
    Playback previous_; // the state fading out, while state >= 0
    float fadeElapsed_ = 0;
    float fadeLength_ = 0;
    Bindings bindings_;
    Pose fadingPose_, currentPose_, blendedPose_; // scratch, reused between evaluations
    std::vector<float> weights_, fadingWeights_;  // each motion's weight in current_ and previous_
    struct MotionSample {
        size_t motion;
        const AnimationClip* clip;
        float time;
        float weight;
    };
    std::vector<MotionSample> samples_; // scratch of samplePose: the motions that weigh in
    // What the last pose written unblended (currentPose_) was sampled from, and the version of
    // each transform it wrote just after; no state when the last write was a blend or the
    // bindings have changed since.
    struct WrittenPose {
        int state = -1;
        std::vector<MotionSample> samples;
        std::vector<unsigned long long> versions; // by target, where currentPose_ wrote
    };
    WrittenPose written_;
};

} // namespace engine
