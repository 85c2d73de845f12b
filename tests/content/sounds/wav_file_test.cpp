/*
 * Writes a small clip with content::writeWav and decodes the raw bytes at fixed header offsets, so
 * the check does not depend on a reader of the engine's own. A second test covers a path that
 * cannot be opened.
 */
#include "content/sounds/wav_file.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include <unistd.h>

namespace {

// Reads a little-endian number by starting at its highest byte: 0x40 0x1F gives 0x1F40, 8000. A
// file that is too short makes at() throw.
std::uint32_t field(const std::vector<unsigned char>& bytes, size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | bytes.at(at + static_cast<size_t>(i));
    }
    return value;
}

TEST(WavFile, HeaderAndSamplesReadBackAsWritten) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Six samples in two channels are three frames. 2.0 and NaN are there to show what happens to
    // values a 16-bit sample cannot hold.
    const auto clip = engine::AudioClip::create("Check", {0.0f, 0.5f, -1.0f, 2.0f, nan, -0.25f}, 8000, 2);
    ASSERT_NE(clip, nullptr);
    // The process id keeps test runs at the same time from sharing a file.
    const auto file =
        std::filesystem::temp_directory_path() / ("wav-test-" + std::to_string(::getpid()) + ".wav");
    ASSERT_TRUE(content::writeWav(file, *clip));
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    std::filesystem::remove(file);

    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(field(bytes, 4, 4), 36u + 12u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(field(bytes, 20, 2), 1u);     // PCM
    EXPECT_EQ(field(bytes, 22, 2), 2u);     // channels
    EXPECT_EQ(field(bytes, 24, 4), 8000u);  // rate
    EXPECT_EQ(field(bytes, 28, 4), 32000u); // bytes per second
    EXPECT_EQ(field(bytes, 32, 2), 4u);     // bytes per frame
    EXPECT_EQ(field(bytes, 34, 2), 16u);
    EXPECT_EQ(field(bytes, 40, 4), 12u);
    // Samples are scaled by 32767 and rounded: 0.5 gives 16383.5, so 16384, and -0.25 gives -8192.
    // 2.0 is limited to full scale and NaN becomes silence.
    const std::int16_t expected[] = {0, 16384, -32767, 32767, 0, -8192};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(static_cast<std::int16_t>(field(bytes, 44 + 2 * i, 2)), expected[i]) << i;
    }
}

TEST(WavFile, AnUnwritablePlaceIsAnError) {
    const auto clip = engine::AudioClip::create("Check", {0.0f}, 8000, 1);
    engine::LogCapture log;
    EXPECT_FALSE(content::writeWav("/nonexistent-folder/for/test.wav", *clip));
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
}

} // namespace
