// The racer's barbed-wire section. Entering: 5, then after half a second the Swimming record's
// speed in Crawling mode, or half of it in any other (every computer runner enters at half).
// Inside the middle volume a crawler goes at 15 (a computer runner 10) and anyone else creeps at
// 2.5. Leaving: 0, then the Normal speed after 0.8 s. The mud flies while the racer is inside;
// the "Mud" sound starts with the player's runner and stops with whichever racer leaves.

#include "engine/render/particle_system.h"
#include "game/audio/audio_manager.h"
#include "game/racer/player_controller.h"

namespace {

constexpr float kEntrySpeed = 5;
constexpr float kFullSpeedAfter = 0.5f; // real seconds
constexpr float kPlayerCrawlSpeed = 15;
constexpr float kComputerCrawlSpeed = 10;
constexpr float kCreepSpeed = 2.5f;
constexpr float kBackToRunAfter = 0.8f; // real seconds

} // namespace

void PlayerController::StartCrawling() {
    bool fullSpeed = false;
    if (!IsPlayer()) {
        startRoutine(ChangePlayer(Mode::Crawling));
        if (IsCrawling) {
            return;
        }
        IsCrawling = true;
    } else {
        PlayerSound(SoundCall::Play, "Mud");
        if (IsCrawling) {
            return;
        }
        IsCrawling = true;
        fullSpeed = CurrentMode == Mode::Crawling;
        ModeError = !fullSpeed;
    }
    ForwardSpeed = kEntrySpeed;
    SetBool("IsCrawling", true);
    SetTrigger("StartCrawling");
    // The wire's speeds come from the Swimming record.
    const float crawlSpeed = TuningSpeed(Mode::Swimming);
    startRoutine(SetSpeed(fullSpeed ? crawlSpeed : crawlSpeed * 0.5f, kFullSpeedAfter));
}

void PlayerController::CheckCrawling() {
    if (!IsCrawling) {
        return;
    }
    // Played once and left playing while the racer stays inside (a restart at every step would
    // keep it from ever emitting).
    if (MudParticle && !MudParticle->isPlaying()) {
        MudParticle->play();
    }
    if (CurrentMode == Mode::Crawling) {
        ModeError = false;
        ForwardSpeed = IsPlayer() ? kPlayerCrawlSpeed : kComputerCrawlSpeed;
    } else {
        ModeError = true;
        ForwardSpeed = kCreepSpeed;
    }
}

void PlayerController::StopCrawling() {
    if (!IsCrawling) {
        return;
    }
    if (MudParticle) {
        MudParticle->stop();
    }
    // Any racer leaving the wire stops the sound, a computer runner too.
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->Stop("Mud");
    }
    ForwardSpeed = 0;
    SetBool("IsCrawling", false);
    IsCrawling = false;
    startRoutine(SetSpeed(TuningSpeed(Mode::Normal), kBackToRunAfter));
}
