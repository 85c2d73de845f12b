#pragma once
// Coins that fly to the coin counter: a burst of coin images on the UI canvas that fly to a
// destination (normally the counter), whose scale gives a short shake as each one arrives.
//
//   if (auto coins = ORLAMO::CoinAnimator::Instance()) { coins->AnimateCoins(); }
//
// Three patterns (CoinSimulationType): Crowd gathers the coins at random places one after
// another and then flies them together; Linear sends them one after another from `_origin`;
// Both shows each at a random place and sends it off `_delay` later. Every animation copies
// `_amount` coins under the canvas (or the custom area) and leaves them there, hidden, once they
// have arrived.
//
// At its first frame the animator sets `_delay` to 0.1 and plays one animation at once, so a
// scene that wants no burst at its start keeps the coin area hidden until it needs it.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/texture.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_rect.h"
#include "utilities/singleton.h"

namespace ORLAMO {

enum class CoinSimulationType { Linear = 0, Crowd = 1, Both = 2 };

class CoinAnimator : public Singleton<CoinAnimator> {
  public:
    engine::Ref<engine::SceneObject> _coinImagePrefab; // copied per coin when _usePrefab is set
    engine::Ref<engine::Transform> _canvas;            // found at creation when not set
    engine::Ref<engine::Transform> _destination;       // where the coins fly; shaken on arrival
    engine::Ref<engine::Transform> _origin;            // start of every coin of the Linear pattern
    engine::Ref<engine::UiRect> _customArea;           // spawn area and parent with _useCustomArea
    engine::TextureHandle _coinSprite;                 // picture of the generated coin image
    CoinSimulationType _coinSimulationType = CoinSimulationType::Crowd;
    bool _useCustomArea = false;
    bool _usePrefab = false;
    bool _useDefaultSize = false;        // the generated image takes its picture's size
    bool _shouldBeInsideTheArea = false; // shrink the spawn area by half a coin
    engine::Vec2 _size{0, 0};            // coin size in canvas units
    engine::Vec3 _shakeAmount{0.125f, 0.125f, 0};
    int _amount = 10;                     // coins per animation
    float _delay = 0.2f;                  // seconds between two coins; 0.1 from the first frame
    float _timeToReachDestination = 0.2f; // flight time of a coin
    bool _ignoreTimeScale = false;        // flights in real time
    float Width = 0;                      // of the spawn area, computed at creation
    float Height = 0;
    engine::Ref<engine::SceneObject> _coinImage; // the generated, hidden coin template

    float GetWidth() const { return Width; }
    float GetHeight() const { return Height; }

    // Starts one animation of the configured pattern; calls may overlap.
    void AnimateCoins();
    // Completion callback of each flight: hides the coin and shakes the destination.
    void ShakeDestination(const engine::Ref<engine::SceneObject>& obj);

    void onFirstFrame() override;
    static engine::MethodTable makeMethodTable();

  protected:
    void OnAwake() override;

  private:
    void CreateImagePrefab();
    void FindCanvasArea();
    engine::Routine CrowdSimulation();
    engine::Routine QueueSimulation();
    engine::Routine MixSimulation();

    float RandomX() const;
    float RandomY() const;

    // Copies the template under the parent and shows it; nullptr when there is nothing to copy.
    engine::SceneObject* SpawnCoin();
    void Fly(engine::SceneObject& coin, float startDelay);
};

} // namespace ORLAMO
