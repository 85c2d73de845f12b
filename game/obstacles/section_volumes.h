#pragma once
// The routing volumes of the skateboard, water, wall and barbed-wire sections (hurdles are in
// hurdles.h). Each reacts when a collider starts overlapping it; the skateboard, water and wire
// volumes also react once per physics step for every collider that stays inside, but only in
// the Middle role. SetTrigger routes one collider by the volume's role (see routedOperation).
//
//   auto& start = object.addComponent<SkateBoard>();
//   start.SetProcess = Process::Starting;
//   start.Targets = {playerTarget, runner1Target, ...};   // indexed by racer ID

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/obstacles/obstacle_volume.h"

#include <vector>

class SkateBoard : public engine::ComponentOf<SkateBoard, ObstacleVolume> {
  public:
    // One recovery point per racer ID. A racer entering the Starting volume is handed its own
    // entry; a racer whose ID has none is a set-up error: logged, and its skate start skipped.
    std::vector<engine::Ref<engine::Transform>> Targets;

    void SetTrigger(engine::Collider& other);

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
};

class Swimming : public engine::ComponentOf<Swimming, ObstacleVolume> {
  public:
    void SetTrigger(engine::Collider& other);

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
};

// A wall's Middle role calls nothing. ClimbClear guards only the wall just topped: the end zone
// notes its wall (the volumes' parent) on a racer that tops it (ClimbClearWall), and another wall's start
// zone clears a ClimbClear that was set for a different wall, so a runner that keeps climbing mode climbs the
// next wall. The start zone of the wall just topped passes such a runner by; it would then stand
// at the foot for good, since a start zone is not entered again, so the start zone watches the
// runners it passed by and starts their climb once a mode change has cleared ClimbClear.
class climbing : public engine::ComponentOf<climbing, ObstacleVolume> {
  public:
    void SetTrigger(engine::Collider& other);

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

  private:
    // The wall: the object its start and end volumes share as parent (the course's section).
    engine::SceneObject* wall() { return sceneObject().parent(); }

    std::vector<engine::Ref<PlayerController>> passedBy_;
};

class Crawling : public engine::ComponentOf<Crawling, ObstacleVolume> {
  public:
    void SetTrigger(engine::Collider& other);

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
};
