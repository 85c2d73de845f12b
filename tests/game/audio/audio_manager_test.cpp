// The sound desk: the sound table, the music tracks, and the mute and vibration settings with
// their buttons, the store and the haptics switch.

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/haptics.h"
#include "engine/services/platform_services.h"
#include "engine/store/key_value_store.h"
#include "game/audio/audio_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using engine::AudioClip;
using engine::AudioSource;
using engine::Engine;
using engine::HapticKind;
using engine::LogCapture;
using engine::LogLevel;
using engine::SceneObject;

namespace {

using ClipPtr = std::shared_ptr<const AudioClip>;

// Every sample has the same level and the sample count follows from the length: 0.5 seconds at a
// rate of 8000 gives 4000 samples.
ClipPtr makeClip(const std::string& name, double seconds, float level = 0.25f) {
    const int rate = 8000;
    return AudioClip::create(name, std::vector<float>(static_cast<size_t>(seconds * rate), level), rate, 1);
}

class AudioManagerTest : public ::testing::Test {
  protected:
    AudioManagerTest() {
        // The settings store is shared by the whole process, so it is reset before and after each
        // test to keep one test's mute from reaching the next.
        engine::setPrefs(nullptr);
        auto recording = std::make_unique<engine::RecordingOutput>(8000);
        // Taken before the output is handed over to the audio system, which owns it from then on.
        // The tests use it to count starts.
        output = recording.get();
        engine.system<engine::AudioSystem>().setOutput(std::move(recording));
        for (int i = 0; i < 3; ++i) {
            themes.push_back(makeClip("theme" + std::to_string(i), 30));
        }
        clips["Blast"] = makeClip("blast", 1.0);
        clips["Fall"] = makeClip("fall", 1.0);
        clips["Fall2"] = makeClip("fall-second", 1.0);
        clips["Mud"] = makeClip("mud", 0.5);
    }
    ~AudioManagerTest() override { engine::setPrefs(nullptr); }

    // The scene's sound desk with its four settings buttons; the fields are set before creation.
    AudioManager& makeManager(std::vector<ClipPtr> musicTracks,
                              const std::function<void(AudioManager&)>& adjust = {}) {
        // Holds back the component's set-up until the batch ends on return. Without it the manager
        // would set itself up with an empty sound table and no buttons.
        Engine::CreationBatch batch(engine);
        SceneObject& desk = engine.createObject("AudioManager");
        for (const char* name : {"SoundOn", "SoundOff", "VibrationOn", "VibrationOff"}) {
            // A later call replaces these entries, so shown() looks at the buttons of the desk
            // made last.
            buttons[name] = &engine.createObject(name);
        }
        AudioManager& manager = desk.addComponent<AudioManager>();
        manager.themes = std::move(musicTracks);
        // The tests address records by position: 0 is the music, 1 Blast, 2 and 3 the two called
        // Fall, 4 Mud. The music has no clip here because one of the themes is chosen when it
        // starts. Inserting a record means changing those numbers.
        manager.sounds = {
            Sound{"Theme", nullptr, 0.6f, 1, true, {}},
            Sound{"Blast", clips["Blast"], 0.8f, 1.5f, false, {}},
            Sound{"Fall", clips["Fall"], 1, 1, false, {}},
            Sound{"Fall", clips["Fall2"], 1, 1, false, {}},
            Sound{"Mud", clips["Mud"], 0.5f, 1, true, {}},
        };
        manager.soundButtons = {buttons["SoundOn"], buttons["SoundOff"]};
        manager.vibrationButtons = {buttons["VibrationOn"], buttons["VibrationOff"]};
        // Runs after the defaults are filled in and before set-up, so a test can break one field
        // and see how the manager starts with it.
        if (adjust) {
            adjust(manager);
        }
        return manager;
    }
    AudioManager& makeManager() { return makeManager(themes); }

    // Goes by position and not by name, so it can reach the second Fall as well. A position
    // outside the table throws.
    AudioSource& source(AudioManager& manager, size_t record) {
        return manager.sounds.at(record).source.get();
    }
    AudioSource& theme(AudioManager& manager) { return source(manager, 0); }
    engine::DesktopHaptics& haptics() {
        return *engine.system<engine::PlatformServices>().hapticsAs<engine::DesktopHaptics>();
    }
    bool shown(const char* button) { return buttons.at(button)->activeSelf(); }
    bool isTheme(const ClipPtr& clip) const {
        return clip == themes[0] || clip == themes[1] || clip == themes[2];
    }

    Engine engine;
    engine::RecordingOutput* output = nullptr;
    std::vector<ClipPtr> themes;
    std::map<std::string, ClipPtr> clips;
    std::map<std::string, SceneObject*> buttons;
};

TEST_F(AudioManagerTest, EveryRecordGetsItsOwnSourceWithTheRecordsSettings) {
    AudioManager& manager = makeManager();
    ASSERT_EQ(manager.sceneObject().getComponents<AudioSource>().size(), manager.sounds.size());
    // A set drops repeated pointers, so its final size equals the number of records only if no two
    // of them share a source.
    std::set<AudioSource*> distinct;
    for (const Sound& sound : manager.sounds) {
        AudioSource& s = sound.source.get();
        distinct.insert(&s);
        EXPECT_EQ(&s.sceneObject(), &manager.sceneObject());
        EXPECT_FLOAT_EQ(s.volume(), sound.volume) << sound.name;
        EXPECT_FLOAT_EQ(s.pitch(), sound.pitch) << sound.name;
        EXPECT_EQ(s.loop(), sound.loop) << sound.name;
        // The music is left out because its source gets a chosen theme instead of the record's
        // empty clip, and is already playing.
        if (sound.name != "Theme") {
            EXPECT_EQ(s.clip(), sound.clip) << sound.name;
            EXPECT_FALSE(s.isPlaying()) << sound.name << " must not play by itself";
        }
    }
    EXPECT_EQ(distinct.size(), manager.sounds.size());
}

TEST_F(AudioManagerTest, StoredSettingsDecideButtonsHapticsAndMusic) {
    // In the store 0 means on and 1 means off. The first two rows expect the same outcome by
    // different routes, once from missing keys and once from stored zeros.
    const struct {
        int storedMute;
        int storedVibration;
        bool writeKeys;
        const char* note;
    } cases[] = {
        {0, 0, false, "first run: no stored keys"},
        {0, 0, true, "stored zeros"},
        {1, 0, true, "muted"},
        {0, 1, true, "vibration off"},
        {1, 1, true, "muted and vibration off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        // Clears what the previous row stored; the first row depends on the keys being absent.
        engine::setPrefs(nullptr);
        if (c.writeKeys) {
            engine::prefs().setInt("IsMute", c.storedMute);
            engine::prefs().setInt("IsVibration", c.storedVibration);
        }
        // The keys have to be written before this call, since the manager reads them during its
        // set-up.
        AudioManager& manager = makeManager();
        EXPECT_EQ(manager.isMute, c.storedMute);
        EXPECT_EQ(manager.isVibration, c.storedVibration);
        const bool soundOn = c.storedMute == 0;
        const bool vibrationOn = c.storedVibration == 0;
        EXPECT_EQ(shown("SoundOn"), soundOn);
        EXPECT_EQ(shown("SoundOff"), !soundOn);
        EXPECT_EQ(shown("VibrationOn"), vibrationOn);
        EXPECT_EQ(shown("VibrationOff"), !vibrationOn);
        EXPECT_EQ(haptics().hapticsEnabled(), vibrationOn);
        EXPECT_EQ(theme(manager).isPlaying(), soundOn);
        if (soundOn) {
            EXPECT_TRUE(isTheme(theme(manager).clip()));
        }
        engine.frame(0.016f); // the first frame sets the haptics switch again
        EXPECT_EQ(haptics().hapticsEnabled(), vibrationOn);
        // Each row builds its own desk, so the old one is removed and a frame is run before the
        // next row creates another.
        engine.destroy(manager.sceneObject());
        engine.frame(0.016f);
    }
}

TEST_F(AudioManagerTest, ASettingOtherThanZeroOrOneReadsAsTheDefault) {
    engine::prefs().setInt("IsMute", 7);
    engine::prefs().setInt("IsVibration", -3);
    LogCapture log;
    AudioManager& manager = makeManager();
    EXPECT_EQ(manager.isMute, 0);
    EXPECT_EQ(manager.isVibration, 0);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "\"IsMute\" is 7"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "\"IsVibration\" is -3"));
    EXPECT_TRUE(theme(manager).isPlaying());
    // The toggle starts from the corrected 0 and not from the stored 7, so a single press gives 1,
    // a valid setting, and stops the music.
    manager.MuteToggle();
    EXPECT_EQ(engine::prefs().getInt("IsMute"), 1);
    EXPECT_FALSE(theme(manager).isPlaying());
}

TEST_F(AudioManagerTest, MuteToggleStoresStopsAndRestartsTheMusicWithAFreshTrack) {
    // A fixed seed makes the choice of tracks the same on every run, so the check for more than
    // one track cannot fail by chance.
    engine.random().seed(11);
    AudioManager& manager = makeManager();
    engine.runFrames(30, 0.1f);
    // The music has to be well past its start, or the position of 0 after unmuting would prove
    // nothing.
    ASSERT_GT(theme(manager).position(), 1.0);

    // Collects the track of the first start and of the twelve restarts, 13 choices in all.
    std::set<const AudioClip*> tracks{theme(manager).clip().get()};
    for (int round = 0; round < 12; ++round) {
        manager.MuteToggle();
        EXPECT_EQ(manager.isMute, 1);
        EXPECT_EQ(engine::prefs().getInt("IsMute"), 1);
        EXPECT_FALSE(theme(manager).isPlaying());
        EXPECT_TRUE(shown("SoundOff"));
        EXPECT_FALSE(shown("SoundOn"));

        // Read between the two toggles, so the difference covers only the unmuting and shows that
        // it starts exactly one sound.
        const int startsBefore = output->starts();
        manager.MuteToggle();
        EXPECT_EQ(manager.isMute, 0);
        EXPECT_EQ(engine::prefs().getInt("IsMute"), 0);
        EXPECT_TRUE(theme(manager).isPlaying());
        EXPECT_EQ(theme(manager).position(), 0.0) << "unmuting starts the music from its beginning";
        EXPECT_EQ(output->starts(), startsBefore + 1);
        EXPECT_TRUE(shown("SoundOn"));
        EXPECT_FALSE(shown("SoundOff"));
        ASSERT_TRUE(isTheme(theme(manager).clip()));
        tracks.insert(theme(manager).clip().get());
        // Moves the music off 0 again before the next round.
        engine.runFrames(5, 0.1f);
    }
    EXPECT_GT(tracks.size(), 1u) << "the track is chosen afresh each time the music starts";
}

TEST_F(AudioManagerTest, MutingIgnoresNewRequestsButLetsPlayingSoundsGoOn) {
    AudioManager& manager = makeManager();
    manager.Play("Mud"); // a looping sound
    manager.Play("Blast");
    manager.Play("Fall");
    engine.runFrames(2, 0.1f);
    // Paused before muting, so that the UnPause below has something it could wrongly continue.
    manager.Pause("Fall");
    manager.MuteToggle();
    EXPECT_FALSE(theme(manager).isPlaying()) << "muting stops the music";
    EXPECT_TRUE(source(manager, 4).isPlaying()) << "a looping sound goes on";
    EXPECT_TRUE(source(manager, 1).isPlaying()) << "a sound goes on to its end";

    // No frame runs before this is compared, so the values must match exactly; a restart would put
    // the position back to 0.
    const double blastAt = source(manager, 1).position();
    LogCapture log;
    manager.Play("Blast");       // would restart it
    manager.Pause("Mud");        // would hold it
    manager.UnPause("Fall");     // would continue it
    // While unmuted an unknown name logs an error, so the absence of one shows that a muted
    // request returns before it searches the table.
    manager.Play("NoSuchSound"); // no lookup while muted, so no error
    manager.UnPause("NoSuchSound");
    EXPECT_EQ(source(manager, 1).position(), blastAt);
    EXPECT_TRUE(source(manager, 4).isPlaying());
    EXPECT_TRUE(source(manager, 2).isPaused());
    EXPECT_EQ(log.count(LogLevel::Error), 0);

    // Two seconds are more than the one-second Blast needs, while the looping Mud, half a second
    // long, has gone round several times.
    engine.runFrames(20, 0.1f);
    EXPECT_FALSE(source(manager, 1).isPlaying()) << "the one-shot sound ended";
    EXPECT_TRUE(source(manager, 4).isPlaying()) << "the loop goes on until something stops it";

    manager.Stop("Mud"); // Stop works while muted
    EXPECT_FALSE(source(manager, 4).isPlaying());
}

TEST_F(AudioManagerTest, UnPauseWhileMutedDoesNothingAndUnmutingStartsAfresh) {
    AudioManager& manager = makeManager();
    engine.runFrames(20, 0.1f);
    manager.Pause("Theme"); // the runner falls
    ASSERT_TRUE(theme(manager).isPaused());
    manager.MuteToggle();
    manager.UnPause("Theme"); // the runner recovers while muted
    EXPECT_FALSE(theme(manager).isPlaying());
    // Muting stops the music outright, so the earlier pause is forgotten and there is nothing left
    // for UnPause to continue.
    EXPECT_FALSE(theme(manager).isPaused());
    engine.runFrames(5, 0.1f);
    manager.MuteToggle();
    EXPECT_TRUE(theme(manager).isPlaying());
    // The music had played for some time before the pause. Position 0 shows that it starts anew
    // and does not pick up the held place.
    EXPECT_EQ(theme(manager).position(), 0.0);
}

TEST_F(AudioManagerTest, PauseKeepsThePlaceAndUnPauseContinuesFromIt) {
    AudioManager& manager = makeManager();
    engine.runFrames(10, 0.1f);
    manager.Pause("Theme");
    const double heldAt = theme(manager).position();
    // As many frames as before the pause, so music that was still running would clearly have moved
    // on.
    engine.runFrames(10, 0.1f);
    EXPECT_EQ(theme(manager).position(), heldAt);
    manager.UnPause("Theme");
    EXPECT_TRUE(theme(manager).isPlaying());
    EXPECT_EQ(theme(manager).position(), heldAt);
}

TEST_F(AudioManagerTest, PlayingASoundAgainRestartsItRatherThanLayeringIt) {
    AudioManager& manager = makeManager();
    manager.Play("Blast");
    engine.runFrames(3, 0.1f);
    // Makes sure that the sound is under way, so the later position of 0 can only come from a
    // restart.
    ASSERT_GT(source(manager, 1).position(), 0.2);
    const int startsBefore = output->starts();
    manager.Play("Blast");
    EXPECT_EQ(source(manager, 1).position(), 0.0);
    EXPECT_EQ(output->starts(), startsBefore + 1);
    int blastsPlaying = 0;
    // Looks at every source on the object, because a second source playing the same clip would
    // escape a check of record 1 alone.
    for (AudioSource* s : manager.sceneObject().getComponents<AudioSource>()) {
        blastsPlaying += s->isPlaying() && s->clip() == clips["Blast"] ? 1 : 0;
    }
    EXPECT_EQ(blastsPlaying, 1);
}

TEST_F(AudioManagerTest, OnlyTheFirstRecordOfANameIsEverUsed) {
    AudioManager& manager = makeManager();
    // Repeats the request to show that stopping the first record does not make the next Play move
    // on to the second one.
    for (int i = 0; i < 3; ++i) {
        manager.Play("Fall");
        EXPECT_TRUE(source(manager, 2).isPlaying());
        EXPECT_FALSE(source(manager, 3).isPlaying());
        manager.Stop("Fall");
        EXPECT_FALSE(source(manager, 2).isPlaying());
    }
}

TEST_F(AudioManagerTest, AnUnknownNameLogsAnErrorAndChangesNothing) {
    AudioManager& manager = makeManager();
    manager.Play("Blast");
    using Call = void (AudioManager::*)(const std::string&);
    // The last three names test the comparison: "blast" differs from the record in case, "Blast "
    // by a trailing space, and the empty name matches no record.
    const struct {
        Call call;
        const char* name;
    } cases[] = {
        {&AudioManager::Play, "Splash"}, {&AudioManager::Pause, "Splash"}, {&AudioManager::UnPause, "Splash"},
        {&AudioManager::Stop, "Splash"}, {&AudioManager::Play, "blast"},   {&AudioManager::Stop, "Blast "},
        {&AudioManager::Pause, ""},
    };
    for (const auto& c : cases) {
        LogCapture log;
        (manager.*c.call)(c.name);
        EXPECT_EQ(log.count(LogLevel::Error), 1) << '"' << c.name << '"';
        EXPECT_TRUE(log.contains(LogLevel::Error, std::string("\"") + c.name + "\""));
        // Blast was started before the loop. It keeps playing even after Stop with "blast"-like
        // names, so a near match must not touch it.
        EXPECT_TRUE(source(manager, 1).isPlaying()) << "names are compared exactly";
        EXPECT_TRUE(theme(manager).isPlaying());
    }
}

TEST_F(AudioManagerTest, MissingMusicTracksAreReportedAndTheMusicDoesNotStart) {
    // With no tracks every start fails. With one or two, a start can succeed or fail depending on
    // the choice, so the two outcomes are counted rather than predicted.
    for (size_t tracks : {0u, 1u, 2u}) {
        SCOPED_TRACE(std::to_string(tracks) + " tracks");
        engine::setPrefs(nullptr);
        engine.random().seed(3);
        LogCapture log;
        AudioManager& manager =
            makeManager(std::vector<ClipPtr>(themes.begin(), themes.begin() + static_cast<long>(tracks)));
        // The manager already tried to start the music during its set-up, so that attempt is
        // counted before the rounds begin.
        int failures = theme(manager).isPlaying() ? 0 : 1;
        for (int round = 0; round < 40; ++round) {
            // The first toggle mutes and the second unmutes, which makes one new attempt to start
            // the music per round.
            manager.MuteToggle();
            manager.MuteToggle();
            if (theme(manager).isPlaying()) {
                EXPECT_TRUE(isTheme(theme(manager).clip()));
            } else {
                ++failures;
            }
        }
        int reported = 0;
        for (const engine::LogLine& line : log.lines()) {
            reported +=
                line.level == LogLevel::Error && line.text.find("music track") != std::string::npos ? 1 : 0;
        }
        EXPECT_GT(failures, 0);
        // Ties each silent start to one error, so a failure without a message and a message
        // without a failure both break the test.
        EXPECT_EQ(reported, failures) << "every start that fails is logged";
        if (tracks == 0) {
            // One attempt at set-up and 40 from the rounds.
            EXPECT_EQ(failures, 41);
        }
        engine.destroy(manager.sceneObject());
        engine.frame(0.016f);
    }
}

TEST_F(AudioManagerTest, VibrationToggleSwitchesTheHapticsAndIsStored) {
    AudioManager& manager = makeManager();
    engine.frame(0.016f);
    manager.OnVibrate(0);
    // Kind 0 is played as Selection. The list keeps growing through the test, so later checks
    // include this entry.
    ASSERT_EQ(haptics().played(), (std::vector<HapticKind>{HapticKind::Selection}));

    manager.VibrateToggle();
    EXPECT_EQ(manager.isVibration, 1);
    EXPECT_EQ(engine::prefs().getInt("IsVibration"), 1);
    EXPECT_FALSE(haptics().hapticsEnabled());
    EXPECT_TRUE(shown("VibrationOff"));
    EXPECT_FALSE(shown("VibrationOn"));
    manager.OnVibrate(0);
    // The request is still made but adds nothing to the list, which stays at one entry.
    EXPECT_EQ(haptics().played().size(), 1u) << "the switch silences haptics while vibration is off";

    manager.VibrateToggle();
    EXPECT_EQ(manager.isVibration, 0);
    EXPECT_EQ(engine::prefs().getInt("IsVibration"), 0);
    EXPECT_TRUE(haptics().hapticsEnabled());
    EXPECT_TRUE(shown("VibrationOn"));
    EXPECT_FALSE(shown("VibrationOff"));
    manager.OnVibrate(4);
    // The request made while vibration was off is not played afterwards: Selection is followed
    // directly by the LightImpact of kind 4.
    EXPECT_EQ(haptics().played(), (std::vector<HapticKind>{HapticKind::Selection, HapticKind::LightImpact}));
}

TEST_F(AudioManagerTest, SettingsButtonsReachTheTogglesByName) {
    AudioManager& manager = makeManager();
    EXPECT_TRUE(manager.call("MuteToggle"));
    EXPECT_TRUE(manager.call("VibrateToggle"));
    EXPECT_EQ(engine::prefs().getInt("IsMute"), 1);
    EXPECT_EQ(engine::prefs().getInt("IsVibration"), 1);
    // Sound has to be on again before the next call, because Play is ignored while muted.
    EXPECT_TRUE(manager.call("MuteToggle"));
    EXPECT_TRUE(manager.call("Play", std::string("Blast")));
    EXPECT_TRUE(source(manager, 1).isPlaying());
    EXPECT_TRUE(manager.call("Stop", std::string("Blast")));
    EXPECT_FALSE(source(manager, 1).isPlaying());
}

TEST_F(AudioManagerTest, AMissingButtonIsReportedAndTheRestOfTheSetUpGoesOn) {
    LogCapture log;
    // Empties the second sound button before set-up runs; the SoundOff object itself still exists
    // in the scene.
    AudioManager& manager = makeManager(themes, [](AudioManager& m) { m.soundButtons[1] = nullptr; });
    EXPECT_TRUE(log.contains(LogLevel::Error, "soundButtons[1] is not set"));
    EXPECT_TRUE(theme(manager).isPlaying());
    EXPECT_TRUE(shown("SoundOn"));
    // The toggle has to get past the empty entry too: the mute is stored and the remaining button
    // is hidden.
    manager.MuteToggle();
    EXPECT_EQ(engine::prefs().getInt("IsMute"), 1);
    EXPECT_FALSE(shown("SoundOn"));
}

TEST_F(AudioManagerTest, InstanceFindsTheScenesDeskAgainAfterAReload) {
    // Each load builds a new desk and new buttons through the fixture, and none of them is kept
    // across loads.
    engine.registerScene(0, "Level", [this](Engine&) { makeManager(); });
    engine.loadScene(0);
    AudioManager* first = AudioManager::Instance();
    ASSERT_NE(first, nullptr);
    // Leaves a mute of 1 in the store, which outlives the scene. The first pointer must not be
    // used after the reload below.
    first->MuteToggle();
    engine.reloadActiveScene();
    engine.frame(0.016f);
    // Asks again instead of reusing the old pointer, so an instance remembered from the first
    // scene would show up here.
    AudioManager* second = AudioManager::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->isMute, 1) << "a reloaded scene reads the stored settings again";
    // Set-up must read the mute before it decides on the music, so the new desk starts silent.
    EXPECT_FALSE(theme(*second).isPlaying());
}

} // namespace
