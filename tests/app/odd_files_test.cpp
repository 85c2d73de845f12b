// The built program on a data folder with odd things in it, and on data files that are folders:
// each is refused or worked around in one line that names the file, nothing hangs or aborts, and
// the stored progress stays as it was.
#include "tests/app/built_program.h"

#include "content/level/level_data.h"
#include "engine/store/file_store.h"
#include "engine/store/key_value_store.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The lines of `text` that hold `name`.
std::vector<std::string> linesNaming(const std::string& text, const std::string& name) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.find(name) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

// A copy of the shipped assets in `assets` with `file` replaced by an empty folder.
void assetsWithAFolderFor(const fs::path& assets, const std::string& file) {
    fs::copy(content::assetsDirectory(), assets, fs::copy_options::recursive);
    fs::remove(assets / file);
    fs::create_directory(assets / file);
}

struct OddCase {
    const char* name;
    // Puts the odd thing in place: `data` is the data folder, `work` the folder around it.
    std::function<void(const fs::path& data, const fs::path& work)> make;
    std::string arguments; // besides --headless and --data-dir; "WORK" stands for the work folder
    int exitCode;
    std::string file;              // in the work folder: the file the one line names
    std::string said;              // what that line says of it
    bool needsAnotherUser = false; // root passes every permission check
};

void PrintTo(const OddCase& c, std::ostream* out) {
    *out << c.name;
}

class OddFile : public testing::TestWithParam<OddCase> {};

// Root passes every permission check: a root test runs those cases as the user nobody, when
// nobody can run the program.
constexpr const char* kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";

bool nobodyCanRunTheProgram() {
    const std::string check = std::string(kAsNobody) + " sh -c 'test -x \"$0\" && test -r \"$1\"' '" +
                              MODEDASH_PROGRAM + "' '" + content::assetsDirectory() +
                              "/levels.json' 2>/dev/null";
    return std::system(check.c_str()) == 0;
}

void handToNobody(const fs::path& folder) {
    ASSERT_EQ(lchown(folder.c_str(), 65534, 65534), 0);
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
    }
}

TEST_P(OddFile, IsNamedInOneLineAndTheStoredProgressStays) {
    const OddCase& c = GetParam();
    const bool asNobody = c.needsAnotherUser && geteuid() == 0;
    if (asNobody && !nobodyCanRunTheProgram()) {
        GTEST_SKIP() << "root passes every permission check, and the user nobody cannot run the program";
    }
    testsupport::TempFolder work;
    const fs::path data = work / "data";
    {
        engine::setPrefs(nullptr);
        auto store = engine::openKeyValueStore(data);
        ASSERT_TRUE(store->setInt("LevelCount", 4));
        ASSERT_TRUE(store->setInt("Gold", 70));
    }
    c.make(data, work.path());
    std::string arguments = c.arguments;
    for (size_t at; (at = arguments.find("WORK")) != std::string::npos;) {
        arguments.replace(at, 4, work.path().string());
    }
    if (fs::exists(work / "assets")) {
        ASSERT_EQ(setenv("MODEDASH_ASSETS", (work / "assets").c_str(), 1), 0);
    }
    if (asNobody) {
        handToNobody(work.path());
    }
    // A run that hangs is killed, and fails the test on its exit code.
    const ProgramRun run = runBuiltProgram(
        "--headless --frames 60 --data-dir '" + data.string() + "' " + arguments, work / "err.txt",
        std::string("timeout -s KILL 120") + (asNobody ? std::string(" ") + kAsNobody : ""));
    unsetenv("MODEDASH_ASSETS");
    fs::permissions(data, fs::perms::owner_all);

    const std::string err = fileText(work / "err.txt");
    EXPECT_EQ(run.exitCode, c.exitCode) << err;
    const std::vector<std::string> lines = linesNaming(err, (work / c.file).string());
    ASSERT_EQ(lines.size(), 1u) << err;
    EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
    engine::setPrefs(nullptr);
    auto store = engine::openKeyValueStore(data);
    EXPECT_EQ(store->getInt("LevelCount"), 4);
    EXPECT_EQ(store->getInt("Gold"), 70);
}

INSTANTIATE_TEST_SUITE_P(
    Program, OddFile,
    testing::Values(
        OddCase{"SettingsFileIsAFolder",
                [](const fs::path& data, const fs::path&) { fs::create_directory(data / "settings.json"); },
                "", 0, "data/settings.json", "is a directory"},
        OddCase{"TraceOverTheStore", [](const fs::path&, const fs::path&) {},
                "--autoplay --trace WORK/data/progress.db", 1, "data/progress.db",
                "is a file of the data folder"},
        OddCase{"TraceThroughALinkToTheStore",
                [](const fs::path& data, const fs::path& work) {
                    fs::create_symlink(data / "progress.db", work / "trace.jsonl");
                },
                "--autoplay --trace WORK/trace.jsonl", 1, "trace.jsonl", "is a file of the data folder"},
        OddCase{"TraceAsAnotherNameOfTheStore",
                [](const fs::path& data, const fs::path& work) {
                    fs::create_hard_link(data / "progress.db", work / "trace.jsonl");
                },
                "--autoplay --trace WORK/trace.jsonl", 1, "trace.jsonl", "is a file of the data folder"},
        OddCase{"LockFileIsAFolder",
                [](const fs::path& data, const fs::path&) { fs::create_directory(data / "modedash.lock"); },
                "", 1, "data/modedash.lock", "it is a directory"},
        OddCase{"LockFileCannotBeRead",
                [](const fs::path& data, const fs::path&) {
                    testsupport::writeFile(data / "modedash.lock", "");
                    fs::permissions(data / "modedash.lock", fs::perms::none);
                },
                "", 1, "data/modedash.lock", "Permission denied", true},
        OddCase{"EventLogIsAFifo",
                [](const fs::path& data, const fs::path&) { mkfifo((data / "events.jsonl").c_str(), 0600); },
                "", 0, "data/events.jsonl", "is not a regular file"},
        OddCase{"DataFolderCannotBeWritten",
                [](const fs::path& data, const fs::path&) {
                    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
                },
                "", 0, "data/modedash.lock", "Permission denied", true},
        OddCase{"LevelTableIsAFolder",
                [](const fs::path&, const fs::path& work) {
                    assetsWithAFolderFor(work / "assets", "levels.json");
                },
                "--autoplay", 1, "assets/levels.json", "is a directory"},
        OddCase{"AnimationControllerIsAFolder",
                [](const fs::path&, const fs::path& work) {
                    assetsWithAFolderFor(work / "assets", "animation/mode_button.json");
                },
                "--autoplay", 1, "assets/animation/mode_button.json", "is a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
