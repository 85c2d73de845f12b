#pragma once
// A stand-in for the runner's rig in the tests that play section clips: it takes the clip events
// a runner model's controller sends and records each name with the game time it arrived at.

#include "engine/core/engine.h"

#include <string>
#include <vector>

namespace rig_events {

class RigEvents : public engine::ComponentOf<RigEvents> {
  public:
    std::vector<std::string> names;
    std::vector<double> times;

    static engine::MethodTable makeMethodTable() {
        return engine::MethodTable()
            .add("SkateJump", &RigEvents::SkateJump)
            .add("StopSkate", &RigEvents::StopSkate)
            .add("SplashParticle", &RigEvents::SplashParticle)
            .add("SetClimb", &RigEvents::SetClimb)
            .add("Force", &RigEvents::Force)
            .add("StopForce", &RigEvents::StopForce)
            .add("Hurdle", &RigEvents::Hurdle);
    }

  private:
    void note(const char* name) {
        names.emplace_back(name);
        times.push_back(engine().time().gameTime);
    }
    void SkateJump() { note("SkateJump"); }
    void StopSkate() { note("StopSkate"); }
    void SplashParticle() { note("SplashParticle"); }
    void SetClimb() { note("SetClimb"); }
    void Force() { note("Force"); }
    void StopForce() { note("StopForce"); }
    void Hurdle() { note("Hurdle"); }
};

} // namespace rig_events
