/*
 * Writes an audio clip as a canonical WAV file: one fixed header, then every sample in turn. The
 * header sizes come from the clip before any sample is written, so nothing is patched afterwards.
 */
#include "content/sounds/wav_file.h"

#include "engine/core/log.h"

#include <cmath>
#include <cstdint>
#include <fstream>

namespace content {

namespace {

// WAV fields are little-endian whatever the machine.
void put(std::ofstream& out, std::uint32_t value, int bytes) {
    // The lowest byte goes out first: 0x4000 in two bytes becomes 00, then 40.
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xffu));
    }
}

} // namespace

bool writeWav(const std::filesystem::path& file, const engine::AudioClip& clip) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const auto channels = static_cast<std::uint32_t>(clip.channels());
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate());
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples().size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte preamble: 4 for "WAVE", 24 for the format chunk and
    // 8 for the data chunk's header make 36.
    put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    put(out, 16, 4); // format chunk size
    put(out, 1, 2);  // PCM
    put(out, channels, 2);
    put(out, rate, 4);
    put(out, rate * channels * 2, 4); // bytes per second
    put(out, channels * 2, 2);        // bytes per frame
    put(out, 16, 2);                  // bits per sample
    out.write("data", 4);
    put(out, dataBytes, 4);
    for (float sample : clip.samples()) {
        const float clamped = std::isnan(sample) ? 0.0f : std::fmin(1.0f, std::fmax(-1.0f, sample));
        // Scaling by 32767 keeps both ends in range: 0.5 gives 16383.5, which rounds to 16384, and
        // -1 gives -32767.
        put(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(std::lround(clamped * 32767.0f))), 2);
    }
    out.flush();
    // Stream errors stick, so this one test after the flush covers the open and every write.
    if (!out) {
        engine::logError("Writing the sound \"{}\" to \"{}\" failed", clip.name(), file.string());
        return false;
    }
    return true;
}

} // namespace content
