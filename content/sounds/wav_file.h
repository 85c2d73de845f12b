#pragma once
// Writes a clip as a 16-bit PCM WAV file, so that the synthesized sounds can be listened to
// outside the game. Returns false (and logs why) when the file cannot be written.

#include "engine/audio/audio_clip.h"

#include <filesystem>

namespace content {

bool writeWav(const std::filesystem::path& file, const engine::AudioClip& clip);

} // namespace content
