#pragma once
// The engine system behind animation controllers: it evaluates every active and enabled
// controller at step 8 of the frame, in the order the controllers were created, and keeps the
// controller files it has read so that models sharing a file share its data.

#include "engine/anim/controller_file.h"
#include "engine/core/engine_system.h"
#include "engine/core/ref.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class AnimationController;
class Engine;

class AnimationSystem : public EngineSystem {
  public:
    explicit AnimationSystem(Engine& engine);

    void add(AnimationController& controller);
    void remove(AnimationController& controller);
    int controllerCount() const;

    // Reads a controller file once; later calls with the same path share the data. Failures are
    // not kept, so a fixed file is read again.
    ControllerLoad load(const std::string& path);

    void onAnimationPhase() override;

  private:
    Engine& engine_;
    std::vector<Ref<AnimationController>> controllers_;
    std::map<std::string, std::shared_ptr<const ControllerData>, std::less<>> files_;
};

} // namespace engine
