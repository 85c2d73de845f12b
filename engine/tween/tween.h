#pragma once
// Tweens: a property of a scene object (scale, position, rotation) or a free float or colour
// moved from one value to another over time, with callbacks by operation name.
//
//   engine::scaleTo(button, {1.3f, 1.3f, 1.3f},
//                   {.time = 0.55f, .ease = engine::Ease::Linear, .loop = engine::TweenLoop::PingPong});
//   engine::punchScale(star, {1.3f, 1.3f, 1.3f}, {.time = 0.5f, .delay = 1.0f});
//
//   engine::TweenSettings progress;
//   progress.time = 0.5f;
//   progress.delay = 2.5f;
//   progress.onUpdate = {"UpdateSlider"};                 // gets the current float
//   progress.onComplete = {"UnlockPanel", {}, levelComplete};  // to that component
//   engine::valueTo(levelComplete.sceneObject(), 0.0f, 0.5f, progress);
//
// Timing: a tween takes its first step in the frame after the one it was started in (step 7 of
// the frame order), on game time unless it asks for real time. Once its start delay has passed it
// takes its start values from the object, calls onStart, and from then on calls onUpdate with the
// current value at every step. The last step sets and delivers exactly the end value, then calls
// onComplete; a tween that loops never completes. While its clock stands still (game time at time
// scale 0) a tween neither moves nor calls anything.
//
// One property, one tween: starting a tween on a property of an object that a running tween
// drives stops that one first (stopped tweens never call onComplete). Scale tweens, punches and
// shakes share the scale; world moves and local-axis moves share the position; both rotations
// share the rotation; value tweens of one object share a property when they name the same update
// operation. A punch or shake that is stopped puts the scale back to where it started.
//
// Tweens end with their object, without completing.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/value.h"
#include "engine/tween/ease.h"

#include <optional>
#include <string>
#include <utility>

namespace engine {

class Component;
class SceneObject;

enum class TweenLoop {
    None,     // once, then complete
    PingPong, // start to end, back to start, and so on without end
    Restart,  // start to end, jump back to start, and so on without end
};

enum class TweenClock {
    Game, // scaled game time: stands still while the time scale is 0
    Real, // real time, whatever the time scale
};

// An operation called by name. It goes to `component` when set, otherwise to every component of
// `object` that has the operation, otherwise to the tweened object. A target that has been
// destroyed meanwhile gets nothing.
struct TweenCallback {
    TweenCallback() = default;
    TweenCallback(std::string operation_, Value argument_ = {})
        : operation(std::move(operation_)), argument(std::move(argument_)) {}
    TweenCallback(std::string operation_, Value argument_, Component& target)
        : operation(std::move(operation_)), argument(std::move(argument_)),
          component(Ref<Component>(target)) {}
    TweenCallback(std::string operation_, Value argument_, SceneObject& target)
        : operation(std::move(operation_)), argument(std::move(argument_)), object(Ref<SceneObject>(target)) {
    }

    std::string operation; // empty: no call
    Value argument;        // for onUpdate the current value replaces it
    std::optional<Ref<Component>> component;
    std::optional<Ref<SceneObject>> object;
};

struct TweenSettings {
    float time = 1;  // seconds from start to end (one leg of a loop)
    float delay = 0; // seconds before the start
    Ease ease = Ease::OutExpo;
    TweenLoop loop = TweenLoop::None;
    TweenClock clock = TweenClock::Game;
    // Punch only: full swings over the punch's time. Punches and shakes follow their own decay,
    // not `ease`.
    int oscillations = 4;
    TweenCallback onStart{};
    TweenCallback onUpdate{};
    TweenCallback onComplete{};
};

// Names one started tween; stays valid (and reports not running) after the tween has ended.
struct TweenHandle {
    unsigned long long id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TweenHandle&) const = default;
};

// Local scale to `scale`. Update value: the local scale (Vec3).
TweenHandle scaleTo(SceneObject& object, Vec3 scale, const TweenSettings& settings = {});
// World position to `position`. Update value: the world position (Vec3).
TweenHandle moveTo(SceneObject& object, Vec3 position, const TweenSettings& settings = {});
// One axis of the local position to `value`; the other two are left as they are. Update value:
// that axis (float).
TweenHandle moveLocalAxisTo(SceneObject& object, Axis axis, float value, const TweenSettings& settings = {});
// World or local rotation to the Euler angles `degrees`, the shorter way round. Update value: the
// Euler angles of the rotation (Vec3); the last update delivers `degrees` as given.
TweenHandle rotateTo(SceneObject& object, Vec3 degrees, const TweenSettings& settings = {});
TweenHandle rotateLocalTo(SceneObject& object, Vec3 degrees, const TweenSettings& settings = {});
// A decaying oscillation of the local scale, out by up to `amount`, that ends at the scale the
// object had when the punch started. Update value: the local scale (Vec3).
TweenHandle punchScale(SceneObject& object, Vec3 amount, const TweenSettings& settings = {});
// Random offsets of the local scale, up to `amount` per axis and shrinking to nothing, ending at
// the scale the object had when the shake started. Update value: the local scale (Vec3).
TweenHandle shakeScale(SceneObject& object, Vec3 amount, const TweenSettings& settings = {});
// A float or a colour from `from` to `to`, delivered only through onUpdate; `object` owns the
// tween (it ends with it) and receives the callbacks by default.
TweenHandle valueTo(SceneObject& object, float from, float to, const TweenSettings& settings = {});
TweenHandle colorTo(SceneObject& object, Color from, Color to, const TweenSettings& settings = {});

} // namespace engine
