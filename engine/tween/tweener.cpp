/*
 * Runs tweens from request to completion. The free functions at the end pack their arguments into
 * a Request and hand it to the Tweener of the object's engine, where start halts rivals for the
 * same property and appends a Running. Each frame onTweenPhase passes the due ones to step, which
 * advances the clock, calls begin once after the delay, then apply or, for the last step,
 * applyEnd. Callbacks go out through deliver and may start or stop tweens or destroy objects, so
 * ending a tween only sets its finished flag, and the sweep after the walk removes it.
 */
#include "engine/tween/tweener.h"

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The state of one tween. It is held through a unique_ptr, so the reference that step works on
// stays valid when a callback starts a tween and tweens_ grows.
struct Tweener::Running {
    TweenHandle handle;
    Kind kind = Kind::Scale;
    Property property = Property::Scale;
    Ref<SceneObject> object;
    TweenSettings settings;
    Request request;
    unsigned long long startFrame = 0;
    // Seconds on the tween's own clock since its first step, start delay included.
    double elapsed = 0;
    // Set by begin; until then the start values below hold nothing read from the object.
    bool started = false;
    bool finished = false;
    // Start values, taken when the delay has passed.
    Vec3 fromVector;
    float fromAxis = 0;
    Quat fromRotation;
    // Converted once from the requested Euler angles, so that each step only interpolates.
    Quat toRotation;
};

namespace {

// Returns a reference into v, so callers can both read and write the axis; v must be a variable
// that outlives its use.
float& axisOf(Vec3& v, Axis axis) {
    switch (axis) {
    case Axis::X:
        return v.x;
    case Axis::Y:
        return v.y;
    case Axis::Z:
        break;
    }
    return v.z;
}

// Slerp that follows back and elastic curves beyond 0..1 instead of clamping.
Quat slerpUnclamped(Quat a, Quat b, float t) {
    // A quaternion and its negative are the same rotation. A negative dot product means b lies the
    // long way round, so b is negated to take the shorter one.
    float cosine = Quat::dot(a, b);
    if (cosine < 0) {
        b = Quat(-b.w, -b.x, -b.y, -b.z);
        cosine = -cosine;
    }
    // For nearly equal rotations (less than about 3.6 degrees apart) the sine below comes close to
    // 0 and the division loses its precision; a normalized straight blend is as good there.
    if (cosine > 0.9995f) {
        return Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                    a.z + (b.z - a.z) * t)
            .normalized();
    }
    const float angle = std::acos(std::min(cosine, 1.0f));
    const float sine = std::sin(angle);
    // The weights continue past the ends: with an angle of 90 degrees and t = 1.1, wa is about
    // -0.16 and wb about 0.99, which carries the result beyond b.
    const float wa = std::sin((1 - t) * angle) / sine;
    const float wb = std::sin(t * angle) / sine;
    return Quat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb)
        .normalized();
}

Color lerpColour(Color a, Color b, float t) {
    return a + (b - a) * t;
}

} // namespace

Tweener::Tweener(Engine& engine) : engine_(engine) {}

// Defined here because destroying the owned Running objects needs their complete type.
Tweener::~Tweener() = default;

// Decides which tweens displace each other in start: a punch maps to Scale and so ends a running
// scaleTo. For Value, start compares the update operation as well.
Tweener::Property Tweener::propertyOf(Kind kind) {
    switch (kind) {
    case Kind::Scale:
    case Kind::Punch:
    case Kind::Shake:
        return Property::Scale;
    case Kind::Move:
    case Kind::MoveLocalAxis:
        return Property::Position;
    case Kind::Rotate:
    case Kind::RotateLocal:
        return Property::Rotation;
    case Kind::Float:
    case Kind::Colour:
        break;
    }
    return Property::Value;
}

TweenHandle Tweener::start(SceneObject& object, const Request& request, const TweenSettings& settings) {
    auto tween = std::make_unique<Running>();
    // Ids count up, so the handle of an ended tween does not match a later one.
    tween->handle = TweenHandle{nextId_++};
    tween->kind = request.kind;
    tween->property = propertyOf(request.kind);
    tween->object = object.ref();
    tween->settings = settings;
    tween->request = request;
    tween->startFrame = engine_.time().frameCount;
    // Catches NaN and infinity too. With time 0 the tween goes straight to its end value on the
    // first step after the delay.
    if (!std::isfinite(tween->settings.time) || tween->settings.time < 0) {
        logWarning("A tween on \"{}\" was given the time {}; it runs in no time", object.name(),
                   tween->settings.time);
        tween->settings.time = 0;
    }
    if (!std::isfinite(tween->settings.delay) || tween->settings.delay < 0) {
        tween->settings.delay = 0;
    }
    // step divides by the time to count the legs of a loop, so a loop of length 0 must not get
    // through. This test relies on the time having been cleaned above.
    if (tween->settings.loop != TweenLoop::None && !(tween->settings.time > 0)) {
        logWarning("A looping tween on \"{}\" needs a time above 0; it runs once", object.name());
        tween->settings.loop = TweenLoop::None;
    }

    // Rivals are halted before the new tween is appended, so it cannot halt itself. A halted punch
    // restores its scale right here, before the new tween reads its start value in a later frame.
    for (auto& other : tweens_) {
        if (other->finished || other->property != tween->property || !(other->object == tween->object)) {
            continue;
        }
        // Value tweens with different update operations run side by side; two that both name none
        // count as the same property.
        if (tween->property == Property::Value &&
            other->settings.onUpdate.operation != tween->settings.onUpdate.operation) {
            continue;
        }
        halt(*other);
    }
    // Copied out first, because tween is null after the move.
    const TweenHandle handle = tween->handle;
    tweens_.push_back(std::move(tween));
    return handle;
}

// A tween whose object has died counts as ended at once, even before onTweenPhase has marked it.
// One still waiting for its delay counts as running.
bool Tweener::isRunning(TweenHandle handle) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& tween) {
        return tween->handle == handle && !tween->finished && tween->object.alive();
    });
}

// Does nothing for an unknown or ended handle. The property keeps its current value, except where
// halt restores a scale.
void Tweener::stop(TweenHandle handle) {
    for (auto& tween : tweens_) {
        if (tween->handle == handle && !tween->finished) {
            halt(*tween);
        }
    }
}

// Only marks the tweens and erases none, so a callback can call it while onTweenPhase is walking
// the list.
void Tweener::stopAll(const SceneObject& object) {
    for (auto& tween : tweens_) {
        if (!tween->finished && tween->object == &object) {
            halt(*tween);
        }
    }
}

bool Tweener::isTweening(const SceneObject& object) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& tween) { return !tween->finished && tween->object == &object; });
}

int Tweener::runningCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& tween) {
        return !tween->finished && tween->object.alive();
    }));
}

void Tweener::halt(Running& tween) {
    tween.finished = true;
    // Punches and shakes are offsets around a rest scale; cut short, they return to it so that
    // the next tween of the scale does not start from (and keep) a swung-out value.
    if (tween.started && (tween.kind == Kind::Punch || tween.kind == Kind::Shake)) {
        if (SceneObject* object = tween.object.tryGet()) {
            object->transform().setLocalScale(tween.fromVector);
        }
    }
}

void Tweener::onTweenPhase() {
    const unsigned long long frame = engine_.time().frameCount;
    // Callbacks may start tweens (appended, first stepped next frame) or stop any tween (marked
    // finished), so walk by index and sweep afterwards.
    for (size_t i = 0; i < tweens_.size(); ++i) { // NOLINT(modernize-loop-convert)
        Running& tween = *tweens_[i];
        if (tween.finished) {
            continue;
        }
        if (!tween.object.alive()) {
            tween.finished = true;
            continue;
        }
        // A tween started in frame 10 first steps in frame 11. This also ends the walk when
        // callbacks keep starting tweens, since the new ones are passed over.
        if (tween.startFrame == frame) {
            continue;
        }
        step(tween);
    }
    // Erasing inside the loop would shift the indexes and could destroy the tween that step is
    // still using.
    std::erase_if(tweens_, [](const auto& tween) { return tween->finished; });
}

void Tweener::step(Running& tween) {
    const Time& time = engine_.time();
    const float delta = tween.settings.clock == TweenClock::Real ? time.realDeltaTime : time.deltaTime;
    // A clock that stands still (time scale 0 for game time) moves nothing and calls nothing.
    if (!(delta > 0)) {
        return;
    }
    // Time spent in the delay is counted here too and subtracted below.
    tween.elapsed += delta;
    if (tween.elapsed < tween.settings.delay) {
        return;
    }
    // Start values are taken before onStart is called, so a change that onStart makes to the
    // tweened property does not become the starting point. The callback may also stop the tween or
    // destroy its object, hence the check after it.
    if (!tween.started) {
        begin(tween);
        deliver(tween, tween.settings.onStart, tween.settings.onStart.argument);
        if (tween.finished || !tween.object.alive()) {
            return;
        }
    }

    // Time beyond the delay is not lost: with a delay of 1 and 1.02 seconds elapsed, the first
    // step is already 0.02 seconds into the run.
    const double run = tween.elapsed - tween.settings.delay;
    const double length = tween.settings.time;
    if (tween.settings.loop == TweenLoop::None && (length <= 0 || run >= length)) {
        applyEnd(tween);
        if (tween.finished || !tween.object.alive()) {
            return;
        }
        // Marked before the callback, so that an onComplete that starts a tween on the same
        // property finds this one already ended and does not halt it.
        tween.finished = true;
        deliver(tween, tween.settings.onComplete, tween.settings.onComplete.argument);
        return;
    }

    // The whole part counts finished legs and the fraction is the place in the current one. With
    // time 0.5 and run 0.6, legs is 1.2: Restart continues at 0.2, while PingPong is on an odd
    // leg, going back, and uses 0.8.
    double legs = run / length;
    const double whole = std::floor(legs);
    float progress = static_cast<float>(legs - whole);
    if (tween.settings.loop == TweenLoop::PingPong && static_cast<long long>(whole) % 2 == 1) {
        progress = 1 - progress;
    }
    apply(tween, progress);
}

// Runs once per tween and needs a living object, which onTweenPhase has checked before the step.
void Tweener::begin(Running& tween) {
    tween.started = true;
    Transform& transform = tween.object->transform();
    switch (tween.kind) {
    case Kind::Scale:
    case Kind::Punch:
    case Kind::Shake:
        tween.fromVector = transform.localScale();
        break;
    case Kind::Move:
        tween.fromVector = transform.position();
        break;
    case Kind::MoveLocalAxis: {
        Vec3 local = transform.localPosition();
        tween.fromAxis = axisOf(local, tween.request.axis);
        break;
    }
    case Kind::Rotate:
        tween.fromRotation = transform.rotation();
        tween.toRotation = Quat::euler(tween.request.vector);
        break;
    case Kind::RotateLocal:
        tween.fromRotation = transform.localRotation();
        tween.toRotation = Quat::euler(tween.request.vector);
        break;
    // Nothing to read from the object: both ends are in the request.
    case Kind::Float:
    case Kind::Colour:
        break;
    }
}

// Sets the property for a progress between 0 and 1 and reports the new value. The callback comes
// last because it may destroy the object, and transform must not be used after that.
void Tweener::apply(Running& tween, float progress) {
    Transform& transform = tween.object->transform();
    const float eased = easeValue(tween.settings.ease, progress);
    const Request& request = tween.request;
    Value current;
    switch (tween.kind) {
    case Kind::Scale: {
        const Vec3 scale = Vec3::lerpUnclamped(tween.fromVector, request.vector, eased);
        transform.setLocalScale(scale);
        current = scale;
        break;
    }
    case Kind::Move: {
        const Vec3 position = Vec3::lerpUnclamped(tween.fromVector, request.vector, eased);
        transform.setPosition(position);
        current = position;
        break;
    }
    case Kind::MoveLocalAxis: {
        // Read afresh at every step, so movement of the other two axes by other code is kept.
        Vec3 local = transform.localPosition();
        const float value = lerpUnclamped(tween.fromAxis, request.toValue, eased);
        axisOf(local, request.axis) = value;
        transform.setLocalPosition(local);
        current = value;
        break;
    }
    case Kind::Rotate:
    case Kind::RotateLocal: {
        const Quat rotation = slerpUnclamped(tween.fromRotation, tween.toRotation, eased);
        if (tween.kind == Kind::Rotate) {
            transform.setRotation(rotation);
        } else {
            transform.setLocalRotation(rotation);
        }
        // These angles are computed back from the quaternion, so they can differ in form from the
        // requested ones, such as 10 for 370.
        current = rotation.eulerAngles();
        break;
    }
    case Kind::Punch: {
        // Uses the raw progress, not eased. With 4 oscillations the first peak comes at progress
        // 1/16, where the decay leaves 15/16 of the amount.
        const float swing = std::sin(2 * kPi * static_cast<float>(tween.settings.oscillations) * progress);
        const Vec3 scale = tween.fromVector + request.vector * (swing * (1 - progress));
        transform.setLocalScale(scale);
        current = scale;
        break;
    }
    case Kind::Shake: {
        Random& random = engine_.random();
        const float left = 1 - progress;
        // New random factors are drawn at every step, in the order x, y, z, from the engine's
        // shared generator. At progress 0.75 an offset is at most a quarter of the amount.
        const Vec3 offset{request.vector.x * left * random.range(-1.0f, 1.0f),
                          request.vector.y * left * random.range(-1.0f, 1.0f),
                          request.vector.z * left * random.range(-1.0f, 1.0f)};
        const Vec3 scale = tween.fromVector + offset;
        transform.setLocalScale(scale);
        current = scale;
        break;
    }
    case Kind::Float:
        current = lerpUnclamped(request.fromValue, request.toValue, eased);
        break;
    case Kind::Colour:
        current = lerpColour(request.fromColour, request.toColour, eased);
        break;
    }
    deliver(tween, tween.settings.onUpdate, current);
}

// Writes the requested values themselves instead of an interpolation, so no rounding remains at
// the end.
void Tweener::applyEnd(Running& tween) {
    Transform& transform = tween.object->transform();
    const Request& request = tween.request;
    Value end;
    switch (tween.kind) {
    case Kind::Scale:
        transform.setLocalScale(request.vector);
        end = request.vector;
        break;
    case Kind::Move:
        transform.setPosition(request.vector);
        end = request.vector;
        break;
    case Kind::MoveLocalAxis: {
        Vec3 local = transform.localPosition();
        axisOf(local, request.axis) = request.toValue;
        transform.setLocalPosition(local);
        end = request.toValue;
        break;
    }
    case Kind::Rotate:
        transform.setRotation(tween.toRotation);
        end = request.vector;
        break;
    case Kind::RotateLocal:
        transform.setLocalRotation(tween.toRotation);
        end = request.vector;
        break;
    // These end where they began, at the scale taken by begin.
    case Kind::Punch:
    case Kind::Shake:
        transform.setLocalScale(tween.fromVector);
        end = tween.fromVector;
        break;
    case Kind::Float:
        end = request.toValue;
        break;
    case Kind::Colour:
        end = request.toColour;
        break;
    }
    deliver(tween, tween.settings.onUpdate, end);
}

void Tweener::deliver(const Running& tween, const TweenCallback& callback, const Value& argument) {
    if (callback.operation.empty()) {
        return;
    }
    // Tests whether a component was named, not whether it still lives. A named target that is gone
    // ends the call here instead of falling back to the tweened object.
    if (callback.component) {
        if (Component* target = callback.component->tryGet()) {
            callByName(*target, callback.operation, argument);
        }
        return;
    }
    if (callback.object) {
        if (SceneObject* target = callback.object->tryGet()) {
            callByName(*target, callback.operation, argument);
        }
        return;
    }
    if (SceneObject* target = tween.object.tryGet()) {
        callByName(*target, callback.operation, argument);
    }
}

// --- Starting tweens ---------------------------------------------------------------------------

namespace {

TweenHandle startOn(SceneObject& object, const Tweener::Request& request, const TweenSettings& settings) {
    return object.engine().system<Tweener>().start(object, request, settings);
}

// The meaning of vector depends on the kind: a target scale or position, Euler angles in degrees,
// or the amount of a punch or shake.
Tweener::Request vectorRequest(Tweener::Kind kind, Vec3 vector) {
    Tweener::Request request;
    request.kind = kind;
    request.vector = vector;
    return request;
}

} // namespace

TweenHandle scaleTo(SceneObject& object, Vec3 scale, const TweenSettings& settings) {
    return startOn(object, vectorRequest(Tweener::Kind::Scale, scale), settings);
}

TweenHandle moveTo(SceneObject& object, Vec3 position, const TweenSettings& settings) {
    return startOn(object, vectorRequest(Tweener::Kind::Move, position), settings);
}

TweenHandle moveLocalAxisTo(SceneObject& object, Axis axis, float value, const TweenSettings& settings) {
    Tweener::Request request;
    request.kind = Tweener::Kind::MoveLocalAxis;
    request.axis = axis;
    request.toValue = value;
    return startOn(object, request, settings);
}

TweenHandle rotateTo(SceneObject& object, Vec3 degrees, const TweenSettings& settings) {
    return startOn(object, vectorRequest(Tweener::Kind::Rotate, degrees), settings);
}

TweenHandle rotateLocalTo(SceneObject& object, Vec3 degrees, const TweenSettings& settings) {
    return startOn(object, vectorRequest(Tweener::Kind::RotateLocal, degrees), settings);
}

TweenHandle punchScale(SceneObject& object, Vec3 amount, const TweenSettings& settings) {
    return startOn(object, vectorRequest(Tweener::Kind::Punch, amount), settings);
}

TweenHandle shakeScale(SceneObject& object, Vec3 amount, const TweenSettings& settings) {
    return startOn(object, vectorRequest(Tweener::Kind::Shake, amount), settings);
}

// No property of the object is written, so without an onUpdate operation the values go nowhere.
TweenHandle valueTo(SceneObject& object, float from, float to, const TweenSettings& settings) {
    Tweener::Request request;
    request.kind = Tweener::Kind::Float;
    request.fromValue = from;
    request.toValue = to;
    return startOn(object, request, settings);
}

// Shares the Value property with valueTo: on one object, the two stop each other when they name
// the same update operation.
TweenHandle colorTo(SceneObject& object, Color from, Color to, const TweenSettings& settings) {
    Tweener::Request request;
    request.kind = Tweener::Kind::Colour;
    request.fromColour = from;
    request.toColour = to;
    return startOn(object, request, settings);
}

} // namespace engine
