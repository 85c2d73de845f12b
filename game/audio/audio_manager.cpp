/*
 * Plays the scene's named sounds and applies the player's sound and vibration settings. Creation
 * gives each sound record an audio source, loads both settings from the store, and brings the
 * buttons, the haptics switch and the music into line with them. After that, playback calls look a
 * record up by name and act on its source, while the toggles change a setting, save it and apply
 * it at once. Play, Pause and UnPause depend on `isMute`, so it has to be current before they are
 * called.
 */
#include "game/audio/audio_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/platform_services.h"
#include "engine/store/key_value_store.h"
#include "game/shared/vector3_extentions.h"

namespace {

// These keys are also the names under which the settings are saved; with a changed key, a player's
// earlier choice would no longer be found.
constexpr const char* kMuteKey = "IsMute";
constexpr const char* kVibrationKey = "IsVibration";
constexpr const char* kThemeName = "Theme";
constexpr int kThemeCount = 3;

// The settings are 0 or 1. Any other stored number would make the toggles flip between two
// values that are both "not 1" and never reach the other state, so it reads as the default.
std::int32_t readSetting(const char* key) {
    // A key that was never stored reads as 0, which means sound on and vibration on.
    const int stored = engine::prefs().getInt(key, 0);
    if (stored != 0 && stored != 1) {
        engine::logWarning("AudioManager: the stored \"{}\" is {}, not 0 or 1; using 0", key, stored);
        return 0;
    }
    return stored;
}

} // namespace

void AudioManager::onCreate() {
    // Sources come first: the Play or Stop of the theme further down fails in FindSound while a
    // record has no source.
    for (Sound& sound : sounds) {
        auto& source = sceneObject().addComponent<engine::AudioSource>();
        source.setClip(sound.clip);
        source.setVolume(sound.volume);
        source.setPitch(sound.pitch);
        source.setLoop(sound.loop);
        sound.source = source;
    }

    isMute = readSetting(kMuteKey);
    isVibration = readSetting(kVibrationKey);

    // Vibration display first, so that the haptics switch is right before anything can play.
    ShowPair(vibrationButtons, isVibration == 1 ? 1 : 0, "vibrationButtons");
    // The setting is inverted: 1 means vibration off, so haptics are enabled for 0.
    SetHaptics(isVibration != 1);

    if (isMute == 1) {
        Stop(kThemeName);
        ShowPair(soundButtons, 1, "soundButtons");
    } else {
        Play(kThemeName);
        ShowPair(soundButtons, 0, "soundButtons");
    }
}

void AudioManager::onFirstFrame() {
    // Reads the field again, so a value changed since onCreate also reaches the haptics switch.
    SetHaptics(isVibration == 0);
}

// The pointer leads into `sounds` itself, so it must not be kept across a change to that vector.
// The search ends at the first matching name even if that record has no source; a later duplicate
// is not tried.
Sound* AudioManager::FindSound(const std::string& name) {
    for (Sound& sound : sounds) {
        if (sound.name == name) {
            if (!sound.source) {
                engine::logError("AudioManager: the sound \"{}\" has no audio source", name);
                return nullptr;
            }
            return &sound;
        }
    }
    engine::logError("AudioManager: there is no sound named \"{}\"", name);
    return nullptr;
}

void AudioManager::Play(const std::string& name) {
    if (isMute == 1) {
        return;
    }
    Sound* sound = FindSound(name);
    if (sound == nullptr) {
        return;
    }
    engine::AudioSource& source = sound->source.get();
    // The theme's clip is drawn anew at each Play and replaces the one from its record. The draw
    // is 0, 1 or 2 whatever the size of `themes`: with two tracks set, a draw of 2 logs the error
    // and starts nothing, while 0 or 1 plays.
    if (name == kThemeName) {
        const int track = engine().random().range(0, kThemeCount);
        if (track >= static_cast<int>(themes.size()) || !themes[static_cast<size_t>(track)]) {
            engine::logError(
                "AudioManager: the music track themes[{}] is missing ({} set, {} needed); the music "
                "does not start",
                track, themes.size(), kThemeCount);
            return;
        }
        source.setClip(themes[static_cast<size_t>(track)]);
    }
    source.play();
}

void AudioManager::Pause(const std::string& name) {
    if (isMute == 1) {
        return;
    }
    if (Sound* sound = FindSound(name)) {
        sound->source->pause();
    }
}

void AudioManager::UnPause(const std::string& name) {
    if (isMute == 1) {
        return;
    }
    if (Sound* sound = FindSound(name)) {
        sound->source->resume();
    }
}

void AudioManager::Stop(const std::string& name) {
    // Has no mute check, unlike the calls above, because MuteToggle sets `isMute` to 1 before it
    // stops the theme.
    if (Sound* sound = FindSound(name)) {
        sound->source->stop();
    }
}

void AudioManager::MuteToggle() {
    // Flips 0 to 1 and 1 to 0, which holds only while the value is one of the two; readSetting
    // ensures that for stored values. The flip must precede Play below, which would return at once
    // if `isMute` were still 1. Unmuting therefore starts the theme with a new draw and does not
    // resume the old track.
    isMute = 1 - isMute;
    engine::prefs().setInt(kMuteKey, isMute);
    if (isMute == 1) {
        ShowPair(soundButtons, 1, "soundButtons");
        Stop(kThemeName);
    } else {
        ShowPair(soundButtons, 0, "soundButtons");
        Play(kThemeName);
    }
}

void AudioManager::VibrateToggle() {
    isVibration = 1 - isVibration;
    engine::prefs().setInt(kVibrationKey, isVibration);
    if (isVibration == 1) {
        ShowPair(vibrationButtons, 1, "vibrationButtons");
        SetHaptics(false);
    } else {
        ShowPair(vibrationButtons, 0, "vibrationButtons");
        SetHaptics(true);
    }
}

void AudioManager::OnVibrate(int hapticType) {
    engine().system<engine::PlatformServices>().haptics().playHaptic(hapticType);
}

void AudioManager::SetHaptics(bool enabled) {
    engine().system<engine::PlatformServices>().haptics().setHapticsEnabled(enabled);
}

// Shows entry `shown` of the pair and hides the other. A button missing from the scene is a
// set-up error: it is reported and the other button and the setting still change.
void AudioManager::ShowPair(const std::array<engine::Ref<engine::SceneObject>, 2>& pair, int shown,
                            const char* field) {
    // The pair has two entries, so shown 0 hides 1 and shown 1 hides 0.
    const int hidden = 1 - shown;
    if (pair[static_cast<size_t>(shown)]) {
        Vector3Extentions::SetEnable(pair[static_cast<size_t>(shown)]);
    } else {
        engine::logError("AudioManager: {}[{}] is not set", field, shown);
    }
    if (pair[static_cast<size_t>(hidden)]) {
        Vector3Extentions::SetDisable(pair[static_cast<size_t>(hidden)]);
    } else {
        engine::logError("AudioManager: {}[{}] is not set", field, hidden);
    }
}

// The names are plain strings: renaming a method here does not change the name it is bound by, and
// changing a string breaks whatever refers to it.
engine::MethodTable AudioManager::makeMethodTable() {
    return engine::MethodTable()
        .add("Play", &AudioManager::Play)
        .add("Pause", &AudioManager::Pause)
        .add("UnPause", &AudioManager::UnPause)
        .add("Stop", &AudioManager::Stop)
        .add("MuteToggle", &AudioManager::MuteToggle)
        .add("VibrateToggle", &AudioManager::VibrateToggle)
        .add("OnVibrate", &AudioManager::OnVibrate);
}
