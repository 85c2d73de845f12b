#pragma once
// The engine system that runs every tween (see tween.h for starting one). Tweens advance at
// step 7 of the frame, in the order they were started.
//
//   engine::Tweener& tweener = engine.system<engine::Tweener>();
//   tweener.stop(handle);           // no onComplete
//   tweener.stopAll(object);

#include "engine/core/engine_system.h"
#include "engine/tween/tween.h"

#include <memory>
#include <vector>

namespace engine {

class Engine;

class Tweener : public EngineSystem {
  public:
    explicit Tweener(Engine& engine);
    ~Tweener() override;

    // What the tween drives; two running tweens never drive the same property of one object.
    enum class Property { Scale, Position, Rotation, Value };
    enum class Kind { Scale, Move, MoveLocalAxis, Rotate, RotateLocal, Punch, Shake, Float, Colour };

    struct Request {
        Kind kind = Kind::Scale;
        Vec3 vector;         // target scale, position or Euler angles; punch or shake amount
        float fromValue = 0; // float tweens
        float toValue = 0;   // float tweens and local-axis moves
        Color fromColour;
        Color toColour;
        Axis axis = Axis::X;
    };

    TweenHandle start(SceneObject& object, const Request& request, const TweenSettings& settings);

    bool isRunning(TweenHandle handle) const;
    // Stops without calling onComplete.
    void stop(TweenHandle handle);
    void stopAll(const SceneObject& object);
    bool isTweening(const SceneObject& object) const;
    int runningCount() const;

    void onTweenPhase() override;

  private:
    struct Running;

    void step(Running& tween);
    void begin(Running& tween);
    void apply(Running& tween, float progress);
    void applyEnd(Running& tween);
    Value currentValue(const Running& tween) const;
    void deliver(const Running& tween, const TweenCallback& callback, const Value& argument);
    void halt(Running& tween);
    static Property propertyOf(Kind kind);

    Engine& engine_;
    std::vector<std::unique_ptr<Running>> tweens_;
    unsigned long long nextId_ = 1;
};

} // namespace engine
