#include "engine/audio/openal_output.h"

#include "engine/core/log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// AL reports errors by polling; one line per kind of failure is enough to diagnose it.
void checkAl(const char* what) {
    // Reading the error also clears it, and AL keeps the first one until it is read. An error from
    // an earlier unchecked call is therefore reported under this step's name.
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        logError("OpenAL: {} failed with error 0x{:x}", what, static_cast<unsigned>(error));
    }
}

// Clamping comes first because 1.5 would scale to about 49150, beyond a 16-bit value. 1 becomes
// 32767, -1 becomes -32767, 0.5 becomes 16384, and NaN becomes silence.
std::vector<ALshort> toPcm16(const std::vector<float>& samples) {
    std::vector<ALshort> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float sample) {
        const float clamped = std::isnan(sample) ? 0.0f : std::fmin(1.0f, std::fmax(-1.0f, sample));
        return static_cast<ALshort>(std::lround(clamped * 32767.0f));
    });
    return pcm;
}

// OpenAL Soft and the sound libraries below it (ALSA, JACK) print their own complaints to
// standard error while they look for a device; when none answers the program says so itself, in
// one line. This keeps standard error quiet while the device is opened. Whoever asks for the
// library's log with ALSOFT_LOGLEVEL gets all of it.
class QuietWhileOpening {
  public:
    QuietWhileOpening() {
        if (std::getenv("ALSOFT_LOGLEVEL") != nullptr) {
            return;
        }
        // Text already buffered must reach the real standard error before the descriptor is
        // switched.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // When any step fails, standard error is put back if it had been saved, and opening goes
        // on with its messages visible.
        if (saved_ < 0 || nowhere < 0 || dup2(nowhere, STDERR_FILENO) < 0) {
            restore();
        }
        // Standard error now has its own reference to /dev/null, so this descriptor is no longer
        // needed.
        if (nowhere >= 0) {
            close(nowhere);
        }
    }
    ~QuietWhileOpening() { restore(); }
    QuietWhileOpening(const QuietWhileOpening&) = delete;
    QuietWhileOpening& operator=(const QuietWhileOpening&) = delete;

  private:
    void restore() {
        // -1 means there is nothing to undo. This makes a second call harmless, as when the
        // constructor has already restored and the destructor runs.
        if (saved_ < 0) {
            return;
        }
        // Flushed while still redirected, so text buffered during the opening goes to /dev/null
        // too.
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }

    int saved_ = -1;
};

} // namespace

// Owns every AL object of the output. It may be destroyed half built, when open() gives up, so the
// context and device can be null.
struct OpenAlOutput::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::unordered_map<int, ALuint> sources; // voice id -> AL source
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint name = 0;
    };
    std::unordered_map<const AudioClip*, Buffer> buffers;

    // Finds the clip's buffer by address, or uploads one. The weak_ptr doesn't keep the clip
    // alive, yet it tells whether the entry still belongs to this clip: once the old clip is
    // freed, lock() gives null and the comparison fails.
    ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip) {
        auto found = buffers.find(clip.get());
        if (found != buffers.end() && found->second.clip.lock() == clip) {
            return found->second.name;
        }
        if (found != buffers.end()) {
            // A freed clip's address was reused: the old buffer holds other samples.
            dropBuffer(found->second.name);
            buffers.erase(found);
        }
        ALuint name = 0;
        alGenBuffers(1, &name);
        // A clip made on first use makes its samples here, at the first start of a voice that
        // plays it.
        const std::vector<ALshort> pcm = toPcm16(clip->samples());
        alBufferData(name, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip->sampleRate());
        checkAl("uploading a clip");
        buffers.emplace(clip.get(), Buffer{clip, name});
        return name;
    }

    // A buffer still attached to a source cannot be deleted: detach it first.
    void dropBuffer(ALuint name) {
        for (auto& [id, source] : sources) {
            ALint attached = 0;
            alGetSourcei(source, AL_BUFFER, &attached);
            if (static_cast<ALuint>(attached) == name) {
                alSourceStop(source);
                alSourcei(source, AL_BUFFER, 0);
            }
        }
        alDeleteBuffers(1, &name);
    }

    ALuint sourceFor(int voiceId) {
        auto found = sources.find(voiceId);
        if (found != sources.end()) {
            return found->second;
        }
        ALuint name = 0;
        alGenSources(1, &name);
        checkAl("making a source");
        sources.emplace(voiceId, name);
        return name;
    }

    static void applySettings(ALuint source, const Voice& voice) {
        alSourcef(source, AL_GAIN, voice.volume);
        alSourcef(source, AL_PITCH, voice.pitch > 0 ? voice.pitch : 1.0f);
        alSourcei(source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
    }

    ~Device() {
        // Stop every source and detach its buffer before deleting anything.
        for (auto& [id, source] : sources) {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
            alDeleteSources(1, &source);
        }
        for (auto& [clip, buffer] : buffers) {
            alDeleteBuffers(1, &buffer.name);
        }
        // The order matters: a context should not be current when it is destroyed, and a device
        // can be closed only after its contexts are gone.
        alcMakeContextCurrent(nullptr);
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        if (device != nullptr) {
            alcCloseDevice(device);
        }
    }
};

std::unique_ptr<OpenAlOutput> OpenAlOutput::open() {
    // Declared before the device, so it is destroyed after it: on a failed opening, the closing of
    // the device is kept quiet as well.
    const QuietWhileOpening quiet;
    auto device = std::make_unique<Device>();
    device->device = alcOpenDevice(nullptr);
    if (device->device == nullptr) {
        return nullptr;
    }
    device->context = alcCreateContext(device->device, nullptr);
    if (device->context == nullptr || alcMakeContextCurrent(device->context) == ALC_FALSE) {
        return nullptr;
    }
    alGetError(); // start from a clean error state
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(std::move(device)));
}

OpenAlOutput::OpenAlOutput(std::unique_ptr<Device> device) : device_(std::move(device)) {}

// Defined here because destroying the unique_ptr needs the complete Device, which the header only
// declares.
OpenAlOutput::~OpenAlOutput() = default;

void OpenAlOutput::start(const Voice& voice) {
    if (!voice.clip) {
        return;
    }
    const ALuint source = device_->sourceFor(voice.id);
    const ALuint buffer = device_->bufferFor(voice.clip);
    alSourceStop(source);
    ALint attached = 0;
    alGetSourcei(source, AL_BUFFER, &attached);
    if (static_cast<ALuint>(attached) != buffer) {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    }
    Device::applySettings(source, voice);
    // A stopped source plays from its start; a later start point is a seek once it plays (the
    // browser's OpenAL fails on a seek of a stopped source that had played its clip to the end).
    alSourcePlay(source);
    if (voice.position > 0) {
        alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(voice.position));
    }
    checkAl("starting a source");
}

void OpenAlOutput::pause(int voiceId) {
    auto found = device_->sources.find(voiceId);
    if (found != device_->sources.end()) {
        alSourcePause(found->second);
        checkAl("pausing a source");
    }
}

void OpenAlOutput::resume(const Voice& voice) {
    auto found = device_->sources.find(voice.id);
    if (found == device_->sources.end()) {
        start(voice);
        return;
    }
    // AL's own state decides. A source that had already run out when the pause came is stopped,
    // not paused, so it is started again at the position the system holds.
    ALint state = 0;
    alGetSourcei(found->second, AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED) {
        alSourcePlay(found->second); // a paused AL source continues where it was
        checkAl("resuming a source");
    } else {
        start(voice);
    }
}

void OpenAlOutput::stop(int voiceId) {
    auto found = device_->sources.find(voiceId);
    if (found != device_->sources.end()) {
        alSourceStop(found->second);
        checkAl("stopping a source");
    }
}

// Changes settings only. The position is left alone, so a sounding voice carries on without a
// jump.
void OpenAlOutput::update(const Voice& voice) {
    auto found = device_->sources.find(voice.id);
    if (found != device_->sources.end()) {
        Device::applySettings(found->second, voice);
        checkAl("changing a source");
    }
}

void OpenAlOutput::release(int voiceId) {
    auto found = device_->sources.find(voiceId);
    if (found == device_->sources.end()) {
        return;
    }
    // Stopping and detaching first frees the clip's buffer from this source; the buffer itself
    // stays cached for other voices.
    alSourceStop(found->second);
    alSourcei(found->second, AL_BUFFER, 0);
    alDeleteSources(1, &found->second);
    checkAl("deleting a source");
    device_->sources.erase(found);
}

std::optional<OpenAlOutput::SourceState> OpenAlOutput::sourceState(int voiceId) const {
    auto found = device_->sources.find(voiceId);
    if (found == device_->sources.end()) {
        return std::nullopt;
    }
    ALint state = 0;
    alGetSourcei(found->second, AL_SOURCE_STATE, &state);
    switch (state) {
    case AL_PLAYING:
        return SourceState::Playing;
    case AL_PAUSED:
        return SourceState::Paused;
    case AL_STOPPED:
        return SourceState::Stopped;
    // Covers AL_INITIAL, the state of a source that has not been played yet.
    default:
        return SourceState::Initial;
    }
}

size_t OpenAlOutput::bufferCount() const {
    return device_->buffers.size();
}

std::unique_ptr<AudioOutput> openAudioOutput(bool headless, const AudioDeviceOpener& openDevice) {
    if (headless) {
        logInfo("Headless run: audio is silent");
        return std::make_unique<SilentOutput>();
    }
    // A given opener replaces OpenAL entirely, and null from either one means no device.
    std::unique_ptr<AudioOutput> output = openDevice ? openDevice() : OpenAlOutput::open();
    if (output) {
        return output;
    }
    logWarning("No sound device could be opened; the game plays silently");
    return std::make_unique<SilentOutput>();
}

} // namespace engine
