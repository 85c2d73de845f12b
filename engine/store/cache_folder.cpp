/*
 * Keeps each payload in a file of its own and hands it back only when everything stored around it
 * agrees. An entry is laid out as the magic bytes, the key's length in four bytes, the key, the
 * payload's size and checksum in eight bytes each, then the payload. CacheFolder::write builds
 * that header and CacheFolder::read takes it apart in the same order, so a change to one needs the
 * same change in the other. The process shares one current cache, which setCacheFolder replaces
 * and cacheFolder lends out.
 */
#include "engine/store/cache_folder.h"

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/regular_file.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::array<char, 8> kMagic = {'M', 'D', 'C', 'A', 'C', 'H', 'E', '1'};
constexpr size_t kLengthBytes = 4; // the key's length
constexpr size_t kSizeBytes = 8;   // the payload's size, then its checksum

// FNV-1a over 64-bit words (then the last bytes one by one): a few times faster than byte by
// byte over the megabytes of a music track, and as good at catching a damaged file.
std::uint64_t checksum(std::span<const std::uint8_t> bytes) {
    // These are the standard 64-bit FNV starting value and prime; an empty payload hashes to the
    // starting value itself.
    std::uint64_t hash = 14695981039346656037ull;
    constexpr std::uint64_t kPrime = 1099511628211ull;
    size_t at = 0;
    // With 20 bytes this loop takes two words and the next loop the last four bytes.
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        // The copy allows any alignment. The word is in the machine's own byte order, so the
        // checksum is too, unlike the header's numbers.
        std::memcpy(&word, bytes.data() + at, 8);
        hash = (hash ^ word) * kPrime;
    }
    for (; at < bytes.size(); ++at) {
        hash = (hash ^ bytes[at]) * kPrime;
    }
    return hash;
}

// Appends the lowest bytes first whatever the machine's byte order: 300 in four bytes becomes 44,
// 1, 0, 0. Bits above the given width are dropped.
void putNumber(std::vector<std::uint8_t>& out, std::uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// The inverse of putNumber. It checks no bounds, so the caller first makes sure that all the bytes
// are there.
std::uint64_t getNumber(const std::vector<std::uint8_t>& in, size_t at, size_t bytes) {
    std::uint64_t value = 0;
    for (size_t i = 0; i < bytes; ++i) {
        // The byte is widened before the shift, since an int cannot be shifted by 32 or more.
        value |= static_cast<std::uint64_t>(in[at + i]) << (8 * i);
    }
    return value;
}

bool isPlainName(std::string_view name) {
    return !name.empty() && name.find_first_of("/\\") == std::string_view::npos && name != "." &&
           name != "..";
}

// Only a regular file: a FIFO under an entry's name would make the start wait for a writer.
std::optional<std::vector<std::uint8_t>> readWholeFile(const fs::path& path) {
    std::string error;
    const std::optional<std::string> text = readRegularFile(path, error);
    if (!text) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

// Made on first use, so it works even during static initialization. The pointer is never null,
// which lets cacheFolder dereference it unchecked.
std::shared_ptr<const CacheFolder>& current() {
    static std::shared_ptr<const CacheFolder> cache = std::make_shared<const CacheFolder>();
    return cache;
}

} // namespace

CacheFolder::CacheFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path CacheFolder::entryPath(std::string_view name) const {
    // Appending keeps a dot in the name: "a.b" becomes "a.b.bin".
    return folder_ / (std::string(name) + ".bin");
}

std::optional<std::vector<std::uint8_t>> CacheFolder::read(std::string_view name, std::string_view key,
                                                           std::optional<size_t> expectedBytes) const {
    ENGINE_ASSERT(isPlainName(name), "a cache entry's name is a file name, not a path");
    // The name is tested again so that a bad one is a plain miss wherever the assert does not stop
    // the run.
    if (folder_.empty() || !isPlainName(name)) {
        return std::nullopt;
    }
    const fs::path path = entryPath(name);
    std::error_code ec;
    // A missing entry is the normal case of a first start, so it is a miss without a warning.
    if (!fs::exists(path, ec)) {
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> file = readWholeFile(path);
    const auto reject = [&](const char* why) -> std::optional<std::vector<std::uint8_t>> {
        logWarning("Cache: \"{}\" {}; making it again", path.string(), why);
        return std::nullopt;
    };
    if (!file) {
        return reject("cannot be read");
    }
    const std::vector<std::uint8_t>& bytes = *file;
    const size_t headerStart = kMagic.size() + kLengthBytes;
    // The size is tested first, which keeps both the comparison and the reading of the key's
    // length inside the file.
    if (bytes.size() < headerStart || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0) {
        return reject("is not a cache entry");
    }
    const auto keyLength = static_cast<size_t>(getNumber(bytes, kMagic.size(), kLengthBytes));
    // A 5-byte key gives 12 + 5 + 16 = 33, the offset of the payload. The length is still
    // unverified here, so nothing past it is read before the next test.
    const size_t payloadStart = headerStart + keyLength + 2 * kSizeBytes;
    if (bytes.size() < payloadStart) {
        return reject("is cut short");
    }
    const std::string_view storedKey(reinterpret_cast<const char*>(bytes.data() + headerStart), keyLength);
    if (storedKey != key) {
        return reject("was made by another version or for other inputs");
    }
    const std::uint64_t payloadSize = getNumber(bytes, headerStart + keyLength, kSizeBytes);
    const std::uint64_t storedChecksum = getNumber(bytes, headerStart + keyLength + kSizeBytes, kSizeBytes);
    // The subtraction cannot wrap, because the file was found to reach payloadStart. An exact
    // match also refuses extra bytes at the end.
    if (payloadSize != bytes.size() - payloadStart) {
        return reject("is cut short or has bytes past its end");
    }
    const std::span<const std::uint8_t> payload(bytes.data() + payloadStart,
                                                static_cast<size_t>(payloadSize));
    if (checksum(payload) != storedChecksum) {
        return reject("is damaged (its checksum does not match)");
    }
    if (expectedBytes && payload.size() != *expectedBytes) {
        logWarning("Cache: \"{}\" holds {} bytes, not the {} expected; making it again", path.string(),
                   payload.size(), *expectedBytes);
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(payload.begin(), payload.end());
}

bool CacheFolder::write(std::string_view name, std::string_view key,
                        std::span<const std::uint8_t> payload) const {
    ENGINE_ASSERT(isPlainName(name), "a cache entry's name is a file name, not a path");
    if (folder_.empty() || writeFailed_ || !isPlainName(name)) {
        return false;
    }
    const auto fail = [&](const std::string& why) {
        logWarning(
            "Cache: cannot keep files in \"{}\" ({}); what it would keep is made afresh at every start",
            folder_.string(), why);
        // From here on every write to this object returns at once, so the warning appears once.
        // The flag is mutable because write is const.
        writeFailed_ = true;
        return false;
    };
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        return fail(ec.message());
    }
    std::vector<std::uint8_t> header(kMagic.begin(), kMagic.end());
    putNumber(header, key.size(), kLengthBytes);
    header.insert(header.end(), key.begin(), key.end());
    putNumber(header, payload.size(), kSizeBytes);
    putNumber(header, checksum(payload), kSizeBytes);

    const fs::path path = entryPath(name);
    // The temporary file lies in the same folder, so the rename stays within one file system; the
    // process id keeps two running programs from writing to the same one.
    const fs::path temporary = path.string() + ".tmp-" + std::to_string(::getpid());
    fs::remove(temporary, ec); // a FIFO left under this name would make the open wait for a reader
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
        out.write(reinterpret_cast<const char*>(payload.data()),
                  static_cast<std::streamsize>(payload.size()));
        // Closing flushes the buffered bytes, so a full disk may show only now; the stream is
        // tested after it.
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
            return fail("writing \"" + temporary.filename().string() + "\" failed");
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        // The message is taken before the removal overwrites ec.
        const std::string why = ec.message();
        fs::remove(temporary, ec);
        return fail(why);
    }
    return true;
}

// The reference can dangle after the next setCacheFolder, so take it afresh rather than keep it.
const CacheFolder& cacheFolder() {
    return *current();
}

void setCacheFolder(std::shared_ptr<const CacheFolder> cache) {
    current() = cache ? std::move(cache) : std::make_shared<const CacheFolder>();
}

} // namespace engine
