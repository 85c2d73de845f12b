#pragma once
// Engine layers above the core (physics, tweens, animation, effects) plug into the frame through
// a system. One instance of each system type lives in an Engine; get it with
// engine.system<PhysicsWorld>(), which makes it on first use.

namespace engine {

class Engine;

class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    // Frame step 2, once per physics step after every component's onPhysicsStep.
    virtual void onPhysicsStep(float /*fixedStep*/) {}
    // Frame step 7.
    virtual void onTweenPhase() {}
    // Frame step 8.
    virtual void onAnimationPhase() {}
    // Between step 8 and onLateFrame: particles and other effects that follow animation.
    virtual void onEffectsPhase() {}
    // Before the objects of the active scene are destroyed for a scene load.
    virtual void onSceneUnloading() {}
};

} // namespace engine
