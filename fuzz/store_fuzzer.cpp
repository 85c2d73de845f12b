// Opening the key-value store on whatever bytes lie in progress.db: it always hands back a
// store that keeps what is written to it, and a file it cannot use is moved aside unchanged.
#include "engine/store/file_store.h"
#include "engine/store/key_value_store.h"
#include "fuzz/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path folder() {
    static const fs::path made =
        fs::temp_directory_path() / ("modedash-store-fuzz-" + std::to_string(getpid()));
    return made;
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzcheck::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fs::remove_all(folder());
    fs::create_directories(folder());
    std::ofstream(folder() / engine::kStoreFileName, std::ios::binary) << bytes;

    {
        auto store = engine::openKeyValueStore(folder());
        fuzzcheck::check(store != nullptr && store->persistent(), "a usable folder gives a store on disk");
        const int before = store->getInt("LevelCount");
        (void)before;
        fuzzcheck::check(store->setInt("FuzzKey", 1234), "a write is saved");
        fuzzcheck::check(store->getInt("FuzzKey") == 1234, "a write reads back");
        fuzzcheck::check(store->flush(), "the store flushes");
    }
    {
        auto reopened = engine::openKeyValueStore(folder());
        fuzzcheck::check(reopened->getInt("FuzzKey") == 1234, "what was saved is there at the next open");
    }
    // A refused file is kept, byte for byte, beside the new store.
    for (const auto& entry : fs::directory_iterator(folder())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(std::string(engine::kStoreFileName) + ".damaged-", 0) == 0) {
            fuzzcheck::check(contents(entry.path()) == bytes, "the damaged file is moved aside unchanged",
                             name);
        }
    }
    return 0;
}
