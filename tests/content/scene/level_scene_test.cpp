// The level scene as built: every level, the references between the game's components, the
// racers, and the errors of bad data.

#include "tests/content/scene/scene_fixture.h"

#include "content/course/course_builder.h"
#include "content/course/course_layout.h"
#include "content/course/course_parts.h"
#include "content/level/level_data.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/services/camera_shake.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/label.h"
#include "game/audio/audio_manager.h"
#include "game/camera/camera_follow.h"
#include "game/level/finish_line.h"
#include "game/level/tutorial_handle.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Loads the levels file on the first call and shares the result with every later test, so nobody
// may depend on a changed file being read again. The value is dereferenced directly, which makes a
// levels file that loads a precondition of these tests. Indices start at 0, while the level
// numbers shown in the game start at 1.
const std::vector<content::LevelData>& shippedLevels() {
    static const auto levels = content::loadLevels(testAssets() + "/levels.json");
    return *levels.value;
}

// The parameter is the level's index from 0, used both to build the scene and to pick the matching
// row of the levels file.
class EveryLevel : public testing::TestWithParam<int> {};

TEST_P(EveryLevel, BuildsWithOneActiveCourseAndTheLevelsButtons) {
    const int index = GetParam();
    // The capture has to exist before the scene does, otherwise errors logged while the scene is
    // being built would be missed.
    engine::LogCapture log;
    LevelScene scene(index);
    ASSERT_TRUE(scene.registered) << scene.registered.error;
    scene.frames(2);
    // The failure message shows the first captured line of whatever level, and the empty check
    // keeps front() from being called on an empty list.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << (log.lines().empty() ? "" : log.lines().front().text);

    GameHandler& handler = scene.handler();
    ASSERT_EQ(handler.Levels.size(), shippedLevels().size());
    // Comparing the index inside the loop and the count after it proves two things together: no
    // other course is active, and the wanted one is not missing. Either check alone would let one
    // of these cases through.
    int active = 0;
    for (size_t i = 0; i < handler.Levels.size(); ++i) {
        ASSERT_TRUE(handler.Levels[i]);
        if (handler.Levels[i]->activeSelf()) {
            ++active;
            EXPECT_EQ(static_cast<int>(i), index);
        }
    }
    EXPECT_EQ(active, 1);
    EXPECT_EQ(handler.LevelNo, index + 1);

    const Levels& row = shippedLevels()[static_cast<size_t>(index)].table;
    std::vector<int> offered;
    for (Mode mode : row.AvailableMode) {
        offered.push_back(static_cast<int>(mode));
    }
    // The row lists its modes in the order of the data file, while the comparison with
    // shownButtons() needs ascending mode numbers.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(scene.shownButtons(), offered);
    EXPECT_EQ(handler.DefaultMode, row.DefaultMode);
    EXPECT_EQ(engine::Camera::main(scene.engine)->backgroundColor, row.RenderColor);

    // The finish line found the player's runner and measured the course.
    FinishLine* finish = FinishLine::Instance();
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->Player.tryGet(), &scene.player());
    EXPECT_GT(handler.LevelSlider->maxValue(), 50.0f);
}

// Range leaves out its end, so this runs indices 0 to 9. A level added to the file is not covered
// until the end is raised.
INSTANTIATE_TEST_SUITE_P(LevelScene, EveryLevel, testing::Range(0, 10));

TEST(LevelScene, StoredLevelIsPlayedWhenNoLevelIsFixed) {
    LevelScene scene;
    ASSERT_TRUE(scene.registered);
    EXPECT_FALSE(scene.handler().useSavedPrefs) << "the scene chooses the level and tells the level flow";
    // The first scene has already been built by now, so the stored values only count once the
    // scene is loaded again below. LevelCount is an index from 0.
    engine::prefs().setInt("LevelCount", 4);
    engine::prefs().setInt("ReplayCount", 1);
    scene.engine.loadScene(content::kLevelSceneIndex);
    scene.frames(1);
    GameHandler& handler = scene.handler();
    EXPECT_EQ(handler.LevelCount, 4);
    // The number keeps growing through replays: index 4, plus 10 for one replay of the ten levels,
    // plus 1 because numbers start at one, gives 15.
    EXPECT_EQ(handler.LevelNo, 4 + 10 + 1);
    EXPECT_TRUE(handler.Levels[4]->activeSelf());
    // The player's start is worked out again from the layout of index 4, which shows that the
    // racers were placed for the stored level and not just that its course was switched on.
    EXPECT_FLOAT_EQ(scene.player().transform().position().z,
                    content::layoutCourse(shippedLevels()[4]).value->startPositions[0].z);
}

TEST(LevelScene, RacersCarryTheirParts) {
    LevelScene scene(0);
    scene.frames(1);
    const std::vector<std::string> tags = {"YOU", "MIA", "LEO", "ZOE", "KAI"};
    const auto tuning = content::loadTuning(testAssets() + "/tuning.json");
    auto racers = scene.racers();
    ASSERT_EQ(racers.size(), 5u);
    // Hierarchy order puts the player's runner first, so the scene-wide searches find it.
    EXPECT_EQ(racers.front(), PlayerController::Instance());
    // The position in the list serves as the expected ID, so this loop also fixes the order of the
    // racers: the player at 0 and the computer runners at 1 to 4, matching the tags above.
    for (size_t id = 0; id < racers.size(); ++id) {
        const PlayerController& racer = *racers[id];
        SCOPED_TRACE(racer.name());
        EXPECT_EQ(racer.ID, static_cast<int>(id));
        EXPECT_EQ(racer.PlayerType, id == 0 ? SelectPlayer::Player : SelectPlayer::AI);
        EXPECT_FLOAT_EQ(racer.transform().position().x, content::laneX(racer.ID));
        ASSERT_TRUE(racer.Values);
        ASSERT_EQ(racer.Values->ClassValues.size(), tuning.value->modes.size());
        for (size_t m = 0; m < tuning.value->modes.size(); ++m) {
            // The tuning file's speeds are expected for the computer runners as well, so this test
            // needs a level that does not change them. Index 2 is one that does, and has its own
            // test at the end.
            EXPECT_EQ(racer.Values->ClassValues[m].Speed, tuning.value->modes[m].Speed);
        }
        const auto* body = racer.getComponent<engine::RigidBody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isKinematic());
        // With X and Z locked the body cannot tip over when it is pushed, and only the turn about
        // the vertical axis is left open to physics.
        EXPECT_TRUE(body->settings().lockRotationX && body->settings().lockRotationZ);
        const auto* capsule = racer.getComponent<engine::Collider>();
        ASSERT_NE(capsule, nullptr);
        EXPECT_EQ(capsule->settings().shape, engine::ColliderShape::Capsule);
        EXPECT_FALSE(capsule->isTrigger());
        // One model per mode, Normal to HurdleJump; only the current mode's is shown.
        ASSERT_EQ(racer.Characters.size(), 6u);
        ASSERT_EQ(racer.Animators.size(), 6u);
        for (size_t m = 0; m < racer.Characters.size(); ++m) {
            ASSERT_TRUE(racer.Characters[m] && racer.Animators[m]);
            // Characters and Animators are both indexed by the mode's number, so their order must
            // follow the Mode enum. Swapping two entries would show the wrong model for a mode,
            // and m_Animator below would no longer belong to the visible one.
            EXPECT_EQ(racer.Characters[m]->activeSelf(), m == static_cast<size_t>(racer.CurrentMode)) << m;
            EXPECT_EQ(racer.Characters[m]->parent(), &racer.sceneObject());
        }
        EXPECT_EQ(racer.m_Animator.tryGet(),
                  racer.Animators[static_cast<size_t>(racer.CurrentMode)].tryGet());
        EXPECT_TRUE(racer.CharacterParticle && racer.SkidParticle && racer.MudParticle);
        EXPECT_FALSE(racer.SkidParticle->sceneObject().activeSelf());
        EXPECT_TRUE(racer.TargetArea);
        ASSERT_TRUE(racer.m_Canvas);
        const auto* label = racer.m_Canvas->sceneObject().getComponentInChildren<engine::Label>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), tags[id]);
        // A computer runner takes its default mode's speed at its first frame.
        if (racer.PlayerType == SelectPlayer::AI) {
            EXPECT_EQ(racer.ForwardSpeed, tuning.value->modes[0].Speed);
        }
    }
    // The camera follows an aim point carried by the player's runner and is shaken by it; the
    // shake comes after the follow.
    PlayerController& player = scene.player();
    ASSERT_TRUE(player._ViewShaker);
    engine::SceneObject& camera = player._ViewShaker->sceneObject();
    auto* follow = camera.getComponent<CameraFollow>();
    ASSERT_NE(follow, nullptr);
    ASSERT_NE(follow->Target.tryGet(), nullptr);
    EXPECT_EQ(follow->Target->parent(), &player.transform());
    const auto& components = camera.components();
    // Gives a component's place in the camera's list, so two places can be compared with
    // less-than. A component that is not in the list gives end(), which makes the check below fail
    // if the follow is missing.
    const auto at = [&](const engine::Component* c) {
        return std::find_if(components.begin(), components.end(),
                            [&](const auto& p) { return p.get() == c; });
    };
    EXPECT_LT(at(follow), at(player._ViewShaker.tryGet()));
    EXPECT_TRUE(follow->placed());
}

// Racers ride the skateboard sections' pieces and, for now, pass through those of the water, wall
// and wire sections, running on an invisible surface over each water basin.
TEST(LevelScene, VolumesAndLayersLetRacersRideSkateRampsAndRunThroughTheOtherSections) {
    LevelScene scene(6); // all five kinds of section
    scene.frames(1);
    engine::SceneObject& course = *scene.handler().Levels[6];
    int finishes = 0;
    int tutorials = 0;
    for (content::VolumeSlot* slot : course.getComponentsInChildren<content::VolumeSlot>(true)) {
        const auto* trigger = slot->getComponent<engine::Collider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger());
        // The role decides which game component the volume must carry: a finish needs a
        // FinishLine, a tutorial needs a TutorialHandle set to the slot's own mode. Volumes of
        // other roles are only checked for being triggers.
        if (slot->role == content::VolumeRole::Finish) {
            ++finishes;
            EXPECT_NE(slot->getComponent<FinishLine>(), nullptr);
        } else if (slot->role == content::VolumeRole::Tutorial) {
            ++tutorials;
            const auto* zone = slot->getComponent<TutorialHandle>();
            ASSERT_NE(zone, nullptr);
            EXPECT_EQ(zone->TutorialMode, slot->mode);
        }
    }
    EXPECT_EQ(finishes, 1);
    // One zone is expected for each entry of tutorialBefore, so both a skipped entry and one built
    // twice would fail.
    EXPECT_EQ(tutorials, static_cast<int>(shippedLevels()[6].tutorialBefore.size()));

    auto& world = scene.engine.system<engine::PhysicsWorld>();
    EXPECT_TRUE(world.layersCollide(content::kRacerLayer, 0)); // ground, section pieces and trigger volumes
    // Racers' bodies pass through whatever is on the hurdle layer, which is why the count of solid
    // pieces below leaves that layer out.
    EXPECT_FALSE(world.layersCollide(content::kRacerLayer, content::kHurdleLayer));
    // Every solid piece of every section is on the default layer, so the racers' bodies meet it:
    // nothing lets them run through a basin or a wall.
    const auto& sections = shippedLevels()[6].sections;
    for (size_t i = 0; i < sections.size(); ++i) {
        const content::SectionKind kind = sections[i].kind;
        // The part is looked up by the name made from its index and kind, so the sections must be
        // built under the same naming function and in the order of the data.
        engine::SceneObject* part = course.findChild(content::sectionObjectName(static_cast<int>(i), kind));
        ASSERT_NE(part, nullptr);
        int solid = 0;
        for (auto* collider : part->getComponentsInChildren<engine::Collider>(true)) {
            const int layer = collider->sceneObject().layer();
            // Triggers do not stop a body and hurdle pieces have their own layer, so neither says
            // anything about what the racers run into.
            if (collider->isTrigger() || layer == content::kHurdleLayer) {
                continue;
            }
            ++solid;
            EXPECT_EQ(layer, 0) << part->name() << "/" << collider->name();
        }
        // Without this count a section that lost all its colliders would pass, since the loop
        // above would have nothing to check. Barbed wire and hurdle sections are exempt and may
        // have no solid piece on the default layer.
        if (kind != content::SectionKind::BarbedWire && kind != content::SectionKind::Hurdle) {
            EXPECT_GT(solid, 0) << part->name();
        }
    }
}

TEST(LevelScene, SoundDeskHasEveryNamedSoundAndThreeThemes) {
    LevelScene scene(0);
    scene.frames(1);
    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    for (const char* name : {"Theme", "LevelComplete", "LevelFail", "Confetti", "Blast", "SkateBoard", "Fall",
                             "AnimalHit", "HurdleJump", "WaterSplash", "Mud", "Combo1", "Combo2", "Combo3",
                             "CoinSpawn", "IncCoin", "AnimalProgress", "AnimalUnlock"}) {
        // The name alone is not enough: a sound without a clip or without a source counts as
        // absent.
        const bool present = std::any_of(audio->sounds.begin(), audio->sounds.end(), [&](const Sound& s) {
            return s.name == name && s.clip && s.source;
        });
        EXPECT_TRUE(present) << name;
    }
    ASSERT_EQ(audio->themes.size(), 3u);
    for (const auto& theme : audio->themes) {
        EXPECT_NE(theme, nullptr);
    }
    EXPECT_TRUE(audio->soundButtons[0]->activeSelf());
    EXPECT_FALSE(audio->soundButtons[1]->activeSelf());
}

// Without a sound device the music plays on its silent source for as long as the track is, and no
// clip's samples are ever synthesized.
TEST(LevelScene, ASilentRunPlaysTheMusicWithoutMakingAnySamples) {
    LevelScene scene(0);
    scene.frames(30);
    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    const auto theme = std::find_if(audio->sounds.begin(), audio->sounds.end(),
                                    [](const Sound& s) { return s.name == "Theme"; });
    ASSERT_NE(theme, audio->sounds.end());
    EXPECT_TRUE(theme->source->isPlaying());
    // The limit leaves some room: at 60 frames a second, the 30 frames played come to 0.5 s. It
    // shows that the position moves on with game time even though nothing is heard.
    EXPECT_GT(theme->source->position(), 0.4);
    for (const Sound& sound : audio->sounds) {
        EXPECT_FALSE(sound.clip->samplesMade()) << sound.name;
    }
    for (const auto& track : audio->themes) {
        EXPECT_FALSE(track->samplesMade()) << track->name();
    }
}

// The tuning file's physics settings are the ones the race steps with, also after a tutorial
// has stopped game time and its close has started it again.
TEST(LevelScene, StepsPhysicsAsTheTuningFileSays) {
    // Levels and animation are copies of the shipped ones and only the tuning file is new, so the
    // step and the solver count seen below can be traced to it. The test proves something only
    // while 0.01 and 7 differ from the engine's defaults.
    const testsupport::TempFolder folder;
    std::filesystem::copy_file(testAssets() + "/levels.json", folder / "levels.json");
    std::filesystem::copy(testAssets() + "/animation", folder / "animation",
                          std::filesystem::copy_options::recursive);
    std::ofstream(folder / "tuning.json") << R"({"ClassValues":[{"Name":"Normal","Speed":9},
        {"Name":"Skateboard","Speed":16},{"Name":"Swimming","Speed":10},{"Name":"WallClimbing","Speed":5},
        {"Name":"Crawling","Speed":7},{"Name":"HurdleJump","Speed":11}],
        "Physics":{"FixedStep":0.01,"SolverIterations":7}})";
    LevelScene scene(0, folder.path().string());
    ASSERT_TRUE(scene.registered) << scene.registered.error;
    scene.frames(1);
    EXPECT_FLOAT_EQ(scene.engine.time().normalFixedStep, 0.01f);
    EXPECT_FLOAT_EQ(scene.engine.time().fixedStep, 0.01f);
    EXPECT_EQ(scene.engine.system<engine::PhysicsWorld>().solverIterations(), 7);

    // Stops time by hand the way an open tutorial does, then closes one without having opened it.
    // The step must come back as the file's 0.01, so a close that restored a fixed built-in step
    // would fail here.
    scene.engine.setTimeScale(0);
    scene.engine.setFixedStep(0);
    scene.panel().CloseTutorial(static_cast<int>(Mode::Swimming));
    EXPECT_FLOAT_EQ(scene.engine.time().fixedStep, 0.01f);
}

// Bad data registers nothing, and the error names the file and the field.
TEST(LevelScene, BadDataGivesAnErrorAndNoScene) {
    // One row per kind of bad input. Every string in errorParts must occur in the error, in any
    // order, so the rest of the wording is free to change.
    struct Case {
        const char* label;
        const char* tuning; // the tuning file written ("speed": the shipped one with a bad speed), or nullptr
        bool dropLevels;
        std::optional<int> fixedLevel;
        std::vector<std::string> errorParts;
    };
    // The last row passes index 10 where the valid ones are 0 to 9, and the message counts from
    // one, hence level 11. No row copies the animation folder, so each expected error has to be
    // reported without it.
    const std::vector<Case> cases = {
        {"missing levels", nullptr, true, std::nullopt, {"levels.json"}},
        {"speed is text", "speed", false, std::nullopt, {"tuning.json", "Speed"}},
        {"not json", "{", false, std::nullopt, {"tuning.json"}},
        {"no such level", nullptr, false, 10, {"level 11", "10 levels"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const testsupport::TempFolder folder;
        if (!c.dropLevels) {
            std::filesystem::copy_file(testAssets() + "/levels.json", folder / "levels.json");
        }
        // The null check must come first, because a string_view may not be made from a null
        // pointer. The view then compares the characters, where a plain == would compare
        // addresses.
        if (c.tuning != nullptr && std::string_view(c.tuning) == "speed") {
            // The shipped tuning with the first speed written as text.
            std::ifstream in(testAssets() + "/tuning.json");
            // The extra parentheses around the first iterator keep the line from being read as the
            // declaration of a function.
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const auto at = text.find("\"Speed\"");
            ASSERT_NE(at, std::string::npos);
            const auto value = text.find_first_of("0123456789", at);
            // Replaces the whole run of digits and dots after the first Speed key, so a value such
            // as 9.5 becomes the text "fast". The file stays valid JSON, and the error must
            // therefore come from the field's type and not from parsing.
            text.replace(value, text.find_first_not_of("0123456789.", value) - value, "\"fast\"");
            std::ofstream(folder / "tuning.json") << text;
        } else if (c.tuning != nullptr) {
            std::ofstream(folder / "tuning.json") << c.tuning;
        } else {
            std::filesystem::copy_file(testAssets() + "/tuning.json", folder / "tuning.json");
        }
        LevelScene scene(c.fixedLevel, folder.path().string());
        EXPECT_FALSE(scene.registered);
        for (const std::string& part : c.errorParts) {
            EXPECT_NE(scene.registered.error.find(part), std::string::npos) << scene.registered.error;
        }
        // An index of -1 means that no scene is active. Together with the missing GameHandler it
        // shows that a failed registration leaves nothing half built behind.
        EXPECT_EQ(scene.engine.activeSceneIndex(), -1);
        EXPECT_EQ(scene.engine.first<GameHandler>(), nullptr);
    }
}

} // namespace

// A level's own speeds for its computer runners reach their tuning records in the scene; the
// player's runner keeps the tuning file's.
TEST(LevelScene, ComputerRunnersTakeTheirLevelsOwnSpeeds) {
    const auto tuning = content::loadTuning(testAssets() + "/tuning.json");
    const content::LevelData& third = shippedLevels().at(2);
    // If the third level lost its own speeds, the comparisons in the loop would still pass without
    // testing anything, so the test stops here instead.
    ASSERT_FALSE(third.rivalSpeeds.empty());
    LevelScene scene(2);
    scene.frames(1);
    for (PlayerController* racer : scene.racers()) {
        SCOPED_TRACE(racer->name());
        // The expected values come from the same function for every racer, the player included, so
        // the loop shows only that the scene uses its result. The two checks after the loop
        // compare with the tuning file directly: the player's speed must equal it, and the first
        // computer runner's must not.
        const auto expected = content::racerTuning(tuning.value->modes, third, racer->ID);
        ASSERT_EQ(racer->Values->ClassValues.size(), expected.size());
        for (size_t m = 0; m < expected.size(); ++m) {
            EXPECT_EQ(racer->Values->ClassValues[m].Speed, expected[m].Speed) << expected[m].Name;
        }
    }
    EXPECT_EQ(scene.player().Values->ClassValues[0].Speed, tuning.value->modes[0].Speed);
    EXPECT_NE(scene.racers().at(1)->Values->ClassValues[0].Speed, tuning.value->modes[0].Speed);
}
