// The --record file: what its lines say, and the one-line error that names the file and the line
// of a bad one.

#include "app/autopilot/press_record.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using modedash::PressKind;
using testsupport::TempFolder;

// Stores the text as record.jsonl in the folder and returns its path. The stream is a temporary
// that closes at the end of its statement, so the text is on disk before a reader gets the path. A
// second call with the same folder overwrites the first file.
std::string write(const TempFolder& folder, const std::string& text) {
    std::string path = (folder.path() / "record.jsonl").string();
    std::ofstream(path) << text;
    return path;
}

} // namespace

TEST(PressRecord, ReadsTheLevelSeedAndEachPressWithOrWithoutItsFrame) {
    TempFolder folder;
    // The seed 4000000000 is above 2147483647, so it survives only if it is read as unsigned or
    // wider. The second press leaves out its frame, which must stay empty rather than become 0.
    const std::string path = write(folder, R"({"level":6,"seed":4000000000,"version":1}
{"t":0.033,"frame":2,"press":"start"}
{"t":6.5,"press":"Skateboard"}
{"t":70.25,"frame":4400,"press":"retry"}
{"t":71,"frame":4450,"press":"continue"}
)");
    const modedash::LoadedPressRecord loaded = modedash::readPressRecord(path);
    // Stops here with the reader's own error, as everything below dereferences the record.
    ASSERT_TRUE(loaded.record) << loaded.error;
    EXPECT_EQ(loaded.record->level, 6);
    EXPECT_EQ(loaded.record->seed, 4000000000u);
    const auto& presses = loaded.record->presses;
    ASSERT_EQ(presses.size(), 4u);
    EXPECT_EQ(presses[0].kind, PressKind::Start);
    EXPECT_EQ(presses[0].frame, 2);
    // A mode's name in the press field gives kind ModeButton plus the mode, while start, retry and
    // continue each have a kind of their own.
    EXPECT_EQ(presses[1].kind, PressKind::ModeButton);
    EXPECT_EQ(presses[1].mode, Mode::Skateboard);
    EXPECT_FALSE(presses[1].frame.has_value());
    EXPECT_DOUBLE_EQ(presses[1].t, 6.5);
    EXPECT_EQ(presses[2].kind, PressKind::Retry);
    EXPECT_EQ(presses[3].kind, PressKind::Continue);
    // Written back, a press has the line it came from.
    EXPECT_EQ(modedash::recordPressLine(presses[0]), R"({"t":0.033,"frame":2,"press":"start"})");
    // The version is not an argument: recordHeaderLine adds it, and it has to be the 1 that the
    // reader accepts.
    EXPECT_EQ(modedash::recordHeaderLine(6, 1), R"({"level":6,"seed":1,"version":1})");
}

TEST(PressRecord, ABadFileIsNamedWithItsLine) {
    // The header carries no line break, so the cases that go on to a press add it themselves.
    const std::string header = R"({"level":1,"seed":1,"version":1})";
    struct Case {
        const char* name;
        std::string text;
        std::string error; // after "<file> "
    };
    const Case cases[] = {
        {"empty", "", "line 1: no header"},
        {"no header", R"({"t":1,"press":"start"})", "line 1: expected the header"},
        {"other version", R"({"level":1,"seed":1,"version":2})", "line 1: version 2 is not one"},
        {"level 0", R"({"level":0,"seed":1,"version":1})", "line 1: level:"},
        {"negative seed", R"({"level":1,"seed":-1,"version":1})", "line 1: seed:"},
        {"not JSON", header + "\n{\"t\":1,\n", "line 2: not a JSON object"},
        {"no press", header + "\n" + R"({"t":1,"frame":3})", "line 2: expected a press"},
        {"unknown press", header + "\n" + R"({"t":1,"press":"jump"})", "line 2: press: \"jump\""},
        {"no button for Normal", header + "\n" + R"({"t":1,"press":"Normal"})", "line 2: press: \"Normal\""},
        {"negative time", header + "\n" + R"({"t":-1,"press":"start"})", "line 2: t:"},
        {"frame 0", header + "\n" + R"({"t":1,"frame":0,"press":"start"})", "line 2: frame:"},
        {"out of order", header + "\n" + R"({"t":5,"press":"start"})" + "\n\n" + R"({"t":4,"press":"retry"})",
         "line 4: the press comes before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = write(folder, c.text);
        const modedash::LoadedPressRecord loaded = modedash::readPressRecord(path);
        EXPECT_FALSE(loaded.record);
        // Only the beginning is compared, so the wording after the expected part is free to
        // change.
        EXPECT_EQ(loaded.error.rfind(path + " " + c.error, 0), 0u) << loaded.error;
        EXPECT_EQ(loaded.error.find('\n'), std::string::npos);
    }
    // With no file there is no line to name, so the path is followed directly by a colon.
    const modedash::LoadedPressRecord missing = modedash::readPressRecord("/nonexistent/record.jsonl");
    EXPECT_EQ(missing.error.rfind("/nonexistent/record.jsonl: cannot read it", 0), 0u) << missing.error;
}
