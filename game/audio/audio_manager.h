#pragma once
// The scene's sound desk: named sounds, the music "Theme", and the two settings of the settings
// panel (sound on or muted, vibration on or off), both kept in the key-value store.
//
//   if (AudioManager* audio = AudioManager::Instance()) { audio->Play("Blast"); audio->OnVibrate(0); }
//
// Each record of `sounds` gets its own AudioSource on this object when the component is created,
// so a sound restarts rather than layering. While muted, Play, Pause and UnPause are ignored;
// Stop always works. MuteToggle and VibrateToggle are the settings buttons' bindings.

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/shared/scene_instance.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One named sound of the table. `source` is made by AudioManager at creation, never set in the scene.
struct Sound {
    std::string name;
    std::shared_ptr<const engine::AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    engine::Ref<engine::AudioSource> source;
};

class AudioManager : public engine::ComponentOf<AudioManager> {
  public:
    // The cached scene component behind this accessor lives in SceneInstance<AudioManager>; the
    // component never registers itself and is found on first use.
    static AudioManager* Instance() { return SceneInstance<AudioManager>::get(); }

    // Music tracks for "Theme"; entries 0, 1 and 2 are used.
    std::vector<std::shared_ptr<const engine::AudioClip>> themes;
    // Read by nothing; kept as scene data.
    std::vector<std::shared_ptr<const engine::AudioClip>> transoforms;
    // The sound table, searched in order; the first record of a name wins.
    std::vector<Sound> sounds;
    // Entry 0 is shown while sound is on, entry 1 while muted.
    std::array<engine::Ref<engine::SceneObject>, 2> soundButtons;
    // Entry 0 is shown while vibration is on, entry 1 while it is off.
    std::array<engine::Ref<engine::SceneObject>, 2> vibrationButtons;
    std::int32_t isMute = 0;      // 1 = muted
    std::int32_t isVibration = 0; // 1 = vibration switched off

    void Play(const std::string& name);
    void Pause(const std::string& name);
    void UnPause(const std::string& name);
    void Stop(const std::string& name);

    void MuteToggle();
    void VibrateToggle();

    // Plays one haptic of the kind (0..9) through the platform's haptics; its global switch,
    // set from `isVibration`, silences it while vibration is off.
    void OnVibrate(int hapticType);

    void onCreate() override;
    void onFirstFrame() override;
    static engine::MethodTable makeMethodTable();

  private:
    // The first record named `name`, or nullptr after logging an error.
    Sound* FindSound(const std::string& name);
    void ShowPair(const std::array<engine::Ref<engine::SceneObject>, 2>& pair, int shown, const char* field);
    void SetHaptics(bool enabled);
};
