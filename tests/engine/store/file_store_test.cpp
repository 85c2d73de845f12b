// The store on disk: persistence, damaged files, unusable folders and failing writes.

#include "engine/core/log.h"
#include "engine/store/file_store.h"
#include "engine/store/sqlite_store.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <random>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

using namespace engine;
using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;

namespace {

namespace fs = std::filesystem;

// Runs SQL on a file through a connection of its own, as another program would.
void runSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates the file when it is missing, so a case can start from an empty folder.
    // A failing ASSERT in this helper only leaves the helper; the calling test goes on and fails
    // at its end.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The text is copied before sqlite3_free releases it, and the connection is closed before the
    // result is asserted, so refused SQL leaves no open handle or lock on the file.
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Returns bare names, which callers join with the folder. Searching backwards from position 0 can
// only match at the very start, so this is a prefix test: "progress.db" and "progress.db-journal"
// are not counted.
std::vector<std::string> damagedCopies(const TempFolder& folder) {
    std::vector<std::string> found;
    for (const std::string& name : folder.entries()) {
        if (name.rfind("progress.db.damaged-", 0) == 0) {
            found.push_back(name);
        }
    }
    return found;
}

TEST(FileStore, ValuesAndDeletionsSurviveAReopen) {
    TempFolder folder;
    {
        // The scope closes the store before the folder is listed and the file opened again, so
        // what the next store returns can only come from disk.
        auto store = openKeyValueStore(folder.path());
        store->setInt("LevelCount", 4);
        store->setInt("Gold", 250);
        store->setInt("Gold", 260);
        // Set first, so that the deletion has a stored row to remove.
        store->setInt("IsMute", 1);
        store->deleteKey("IsMute");
    }
    // The whole listing is compared, so a leftover file of any other name fails here too.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"progress.db"})
        << "one file, no journal left behind";
    {
        auto store = openKeyValueStore(folder.path());
        EXPECT_EQ(store->getInt("LevelCount"), 4);
        EXPECT_EQ(store->getInt("Gold"), 260);
        EXPECT_FALSE(store->hasKey("IsMute"));
        // No write follows in this scope: the third open shows that emptying the store reached the
        // disk by itself.
        store->deleteAll();
    }
    auto store = openKeyValueStore(folder.path());
    EXPECT_FALSE(store->hasKey("LevelCount"));
    EXPECT_FALSE(store->hasKey("Gold"));
}

TEST(FileStore, MakesMissingFoldersOnTheWay) {
    TempFolder folder;
    const fs::path nested = folder / "a/b/c";
    auto store = openKeyValueStore(nested);
    EXPECT_TRUE(store->persistent());
    store->setInt("Coins", 1);
    EXPECT_TRUE(fs::exists(nested / "progress.db"));
}

TEST(FileStore, ForeignTablesAndOddRowsAreTolerated) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    // An INTEGER column in SQLite converts text only when it looks like a number, so 'abc' stays
    // text. 99999999999 fits SQLite's 64-bit integers but not a 32-bit int, which ends at
    // 2147483647. Both rows are therefore valid to SQLite and unusable as values here.
    runSql(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                 "CREATE TABLE other(x);"
                 "INSERT INTO prefs VALUES('Gold', 12), ('Text', 'abc'), ('Huge', 99999999999);");
    LogCapture log;
    auto store = openKeyValueStore(folder.path());
    // A table beside "prefs" is no reason to give up the file, while a "prefs" of another shape
    // is: see the ExtraColumn and WrongColumnType cases below.
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(damagedCopies(folder).empty());
    EXPECT_EQ(store->getInt("Gold"), 12);
    // A row that cannot be an int counts as absent, with a warning that names its key, and does
    // not spoil the good row beside it.
    EXPECT_FALSE(store->hasKey("Text"));
    EXPECT_FALSE(store->hasKey("Huge"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "\"Text\""));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "\"Huge\""));
    store->setInt("Text", 5);
    EXPECT_EQ(store->getInt("Text"), 5) << "a bad row is replaced by the next write";
}

// One way to spoil a store file. The name becomes part of the test's name, so it must be unique
// and hold only letters, digits and underscores. `make` is given the path of a file that does not
// exist yet, in an empty folder.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
    // The values the damaged file still held, carried into the new store.
    std::map<std::string, int> kept = {};
};

class DamagedFile : public ::testing::TestWithParam<DamageCase> {};

// Runs each case through the same life: make the damaged file, open the store, read the kept
// values, write two keys, close, look at the file moved aside, then open again. The second open
// must find a healthy store, or damage would be reported at every start.
TEST_P(DamagedFile, IsMovedAsideAndAFreshStoreStarts) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    GetParam().make(file);
    // Taken after the damage and before the store sees the file, so the comparison below catches a
    // single byte changed by opening, reading or the first write.
    const std::string original = readFile(file);

    LogCapture log;
    {
        auto store = openKeyValueStore(folder.path());
        EXPECT_TRUE(store->persistent());
        // The default of -1 differs from every value in the `kept` maps, so a key that was lost
        // cannot pass for one that was carried over.
        for (const auto& [key, value] : GetParam().kept) {
            EXPECT_EQ(store->getInt(key, -1), value) << key;
        }
        EXPECT_EQ(store->hasKey("Gold"), GetParam().kept.contains("Gold"));
        EXPECT_FALSE(store->hasKey("LevelCount")) << "no case keeps a readable level index";
        // The writes belong to the check: in the case of the index entry without its row, reading
        // goes well and only a write to "LevelCount" meets the damage. By the end of this scope
        // the file must have been replaced, whether at the open or at a write.
        EXPECT_TRUE(store->setInt("Gold", 77));
        EXPECT_TRUE(store->setInt("LevelCount", 4)) << "the key the damage was in can be written";
    }
    const std::vector<std::string> moved = damagedCopies(folder);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(readFile(folder / moved[0]), original) << "the damaged file is kept as it was";
    // The capture spans the open, both writes and the closing of the store. One warning in all
    // means the damage is reported once and the replacement store raises none of its own.
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, moved[0])) << "the log names where the file went";
    EXPECT_EQ(log.count(LogLevel::Error), 0);

    // "progress.db.damaged-YYYYMMDDTHHMMSSZ"
    const std::string stamp = moved[0].substr(std::string("progress.db.damaged-").size());
    // Eight digits of date, 'T', six digits of time and 'Z' make 8 + 1 + 6 + 1 = 16 characters,
    // which puts the 'T' at index 8.
    EXPECT_EQ(stamp.size(), 16u) << stamp;
    EXPECT_EQ(stamp[8], 'T');
    EXPECT_EQ(stamp.back(), 'Z');

    {
        auto reopened = openKeyValueStore(folder.path());
        EXPECT_EQ(reopened->getInt("Gold"), 77) << "the fresh store persists";
        EXPECT_EQ(reopened->getInt("LevelCount"), 4);
        for (const auto& [key, value] : GetParam().kept) {
            // "Gold" was overwritten above, so where 180 was carried over, 77 is expected now.
            // "LastLevelStatus" was not written again and must still be 1.
            EXPECT_EQ(reopened->getInt(key, -1), key == "Gold" ? 77 : value) << key;
        }
    }
    EXPECT_EQ(damagedCopies(folder).size(), 1u) << "the fresh store is not taken for damaged";
}

// The store file of three won races with the row of "LevelCount" deleted behind its index: every
// read and the quick check pass, and only a write of that key fails.
void makeIndexEntryWithoutItsRow(const fs::path& file) {
    // The TEXT primary key makes SQLite keep an index beside the table. A deletion through "prefs"
    // would update both, so the row has to be removed by another way.
    runSql(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                 "INSERT INTO prefs VALUES('LevelCount', 3), ('LastLevelStatus', 1), ('Gold', 180);");
    // Adds a second table, "shadow", that starts at the same root page as "prefs" but has no
    // index. This needs a call of its own: a connection works from the schema it has already read,
    // so only the next one, opened by the next runSql, knows "shadow" as a table.
    runSql(file,
           "PRAGMA writable_schema=ON;"
           "INSERT INTO sqlite_master VALUES('table', 'shadow', 'shadow',"
           " (SELECT rootpage FROM sqlite_master WHERE name = 'prefs'), 'CREATE TABLE shadow(key, value)');");
    // To this connection "shadow" is a plain table, so the deletion takes the row out of the
    // shared pages and leaves the index entry of "prefs" in place. Removing the schema record
    // afterwards makes the schema look untouched. writable_schema holds for one connection only
    // and is switched on again.
    runSql(file, "PRAGMA writable_schema=ON;"
                 "DELETE FROM shadow WHERE key = 'LevelCount';"
                 "DELETE FROM sqlite_master WHERE name = 'shadow';");
}

// Turns each pair of digits into one byte: "0aff" gives the two bytes 0x0a and 0xff. A last digit
// without a partner is dropped, so "abc" gives only 0xab. A pair that does not start with a hex
// digit makes std::stoi throw.
std::string fromHex(std::string_view hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

// The fixed seed gives the same bytes in each run, so a failing case can be repeated. A shorter
// result is the beginning of a longer one. The mask keeps the lowest 8 bits of each 32-bit number.
std::string randomBytes(size_t count) {
    std::mt19937 generator(12345);
    std::string bytes(count, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(generator() & 0xff);
    }
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFile,
    ::testing::Values(
        DamageCase{"RandomBytes", [](const fs::path& file) { writeFile(file, randomBytes(8192)); }},
        DamageCase{"ShortText", [](const fs::path& file) { writeFile(file, "not a database\n"); }},
        DamageCase{"SqliteHeaderThenGarbage",
                   [](const fs::path& file) {
                       // Starts from a real database, so the header that is kept is one SQLite
                       // accepts. runSql has closed its connection by the time the file is read
                       // back.
                       runSql(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                                    "INSERT INTO prefs VALUES('Gold', 1);");
                       std::string bytes = readFile(file);
                       // Keep the 100-byte header, scramble the pages behind it.
                       const std::string noise = randomBytes(bytes.size() - 100);
                       // The noise is as long as the part it replaces, so the file keeps its size:
                       // of 12288 bytes, 12188 are scrambled. The damage then shows in the pages
                       // and not as a file that is too short.
                       bytes.replace(100, noise.size(), noise);
                       writeFile(file, bytes);
                   }},
        DamageCase{"UnknownSchemaFormat",
                   [](const fs::path& file) {
                       runSql(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);");
                       // The replacement string is built with its length of 4 because its first
                       // byte is zero; without the length it would end there and be empty. Read as
                       // big-endian, the four bytes give 12255231.
                       std::string bytes = readFile(file);
                       // The header's schema format number (offset 44, big-endian) beyond the known 1-4.
                       bytes.replace(44, 4, std::string("\x00\xba\xff\xff", 4));
                       writeFile(file, bytes);
                   }},
        DamageCase{"WriteVersionSqliteOnlyReads",
                   [](const fs::path& file) {
                       // The read version, in byte 19, stays as it was. SQLite therefore still
                       // reads such a file but treats it as read-only, so successful reads alone
                       // do not make a store usable.
                       runSql(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);");
                       std::string bytes = readFile(file);
                       bytes[18] = '\x7e'; // the file format write version: SQLite writes 1 and 2 only
                       writeFile(file, bytes);
                   }},
        // Found by fuzzing: a schema record whose sizes make SQLite report that it ran out of memory.
        DamageCase{"SchemaThatCannotBeRead",
                   [](const fs::path& file) {
                       // Adjacent literals are joined by the language, so fromHex gets one
                       // unbroken run of digits. Each pair has to stay whole when the text is
                       // edited, since one digit lost shifts all the bytes after it.
                       writeFile(file, fromHex("53514c69746520666f726d61742033000200010100402020007800000001"
                                               "000000ff0000000000000000000200000004"
                                               "000000000000000000000001000000000000000000000000000000000000"
                                               "000000000000000000000000000000000003"
                                               "002e63010d01f80002017400010000ffffffffffffffffffffffffffffff"
                                               "ff00ffffffff52494d00000000000000d300"
                                               "000000000200020045415445205441424c45207072656673286b65792054"
                                               "4558542050ffffffffffffffffffffffffff"
                                               "ffffffffffffffff00000015ffffffffffffffffffffff52494d00000000"
                                               "000000d3000000000002ffffffffffffffff"
                                               "ffffffff00000015ffffffffffffffffffffff52494d"));
                   }},
        // Found by fuzzing: a write-ahead-log file without the table that refuses the first write;
        // making the table and leaving the log mode used to change it before it was moved aside.
        DamageCase{"WalFileThatRefusesWrites",
                   [](const fs::path& file) {
                       // The store works on a copy in the temporary folder, since opening a
                       // write-ahead-log database can change it or add files next to it. copy_file
                       // throws when the seed is missing, which fails the case instead of testing
                       // an empty folder.
                       fs::copy_file(fs::path(STORE_SEEDS) / "wal-file-that-refuses-writes", file);
                   }},
        // Found by fuzzing: a schema record that reads as too big ("string or blob too big").
        DamageCase{"SchemaRecordTooBig",
                   [](const fs::path& file) {
                       fs::copy_file(fs::path(STORE_SEEDS) / "schema-record-too-big", file);
                   }},
        DamageCase{
            "IndexEntryWithoutItsRow", makeIndexEntryWithoutItsRow, {{"LastLevelStatus", 1}, {"Gold", 180}}},
        DamageCase{"WrongColumnType",
                   [](const fs::path& file) {
                       // This file and the two below are sound databases that SQLite reads without
                       // complaint. What is wrong is the shape of "prefs", so the store has to
                       // compare the table's definition with its own.
                       runSql(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT);");
                   }},
        DamageCase{"ExtraColumn",
                   [](const fs::path& file) {
                       runSql(file,
                              "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL, note TEXT);");
                   }},
        DamageCase{"KeyNotPrimary",
                   [](const fs::path& file) {
                       // Without the primary key nothing in the table keeps a key from appearing
                       // twice, and SQLite has no unique index on which to replace an existing
                       // row.
                       runSql(file, "CREATE TABLE prefs(key TEXT, value INTEGER NOT NULL);");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileStore, AJournalBesideADamagedFileDoesNotReachTheFreshStore) {
    TempFolder folder;
    writeFile(folder / "progress.db", randomBytes(4096));
    // SQLite finds a journal by its name alone: the database's name with "-journal" added. Left in
    // place, this one would belong to the fresh progress.db as soon as that existed.
    writeFile(folder / "progress.db-journal", "SQLite journal? " + randomBytes(4096));
    {
        auto store = openKeyValueStore(folder.path());
        EXPECT_TRUE(store->persistent());
        EXPECT_TRUE(store->setInt("Gold", 1));
    }
    for (const std::string& name : folder.entries()) {
        // The journal may be gone or may carry a name that starts like the moved file's; under its
        // own name it fails the test.
        EXPECT_TRUE(name == "progress.db" || name.rfind("progress.db.damaged-", 0) == 0) << name;
    }
    // A second open shows that the fresh store is read back without a warning and without the old
    // journal interfering.
    LogCapture log;
    EXPECT_EQ(openKeyValueStore(folder.path())->getInt("Gold"), 1);
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

// Two damaged files moved aside within one second get the same time stamp, and the second must not
// overwrite the first. If the clock ticks between the rounds the names differ anyway and the test
// still passes.
TEST(FileStore, TwoDamagesInTheSameSecondKeepBothCopies) {
    TempFolder folder;
    for (int i = 0; i < 2; ++i) {
        writeFile(folder / "progress.db", "garbage " + std::to_string(i));
        LogCapture log;
        // The store is a temporary and closes at the end of this statement, before the next round
        // overwrites progress.db.
        EXPECT_TRUE(openKeyValueStore(folder.path())->persistent());
    }
    const std::vector<std::string> moved = damagedCopies(folder);
    ASSERT_EQ(moved.size(), 2u);
    std::vector<std::string> contents{readFile(folder / moved[0]), readFile(folder / moved[1])};
    // Sorted because the order in which the names are listed says nothing about which file was
    // moved first.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"garbage 0", "garbage 1"}));
}

// A data folder in which no store file can be used. The name becomes part of the test's name, as
// in DamageCase, and the folder that `make` returns does not have to exist.
struct UnusableCase {
    const char* name;
    // Prepares the scene and returns the data folder to open.
    std::function<fs::path(const TempFolder&)> make;
    const char* logged; // part of the error line
};

class UnusableFolder : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableFolder, FallsBackToMemoryAndSaysWhy) {
    TempFolder folder;
    const fs::path data = GetParam().make(folder);
    LogCapture log;
    // Even with no usable folder the caller gets a working store and not a null pointer.
    // persistent() is what tells it that values last only as long as the run.
    auto store = openKeyValueStore(data);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(log.contains(LogLevel::Error, GetParam().logged))
        << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_TRUE(log.contains(LogLevel::Error, "progress will not be saved"));
    EXPECT_TRUE(store->setInt("Gold", 5));
    EXPECT_EQ(store->getInt("Gold"), 5) << "the run goes on in memory";
    EXPECT_TRUE(damagedCopies(folder).empty()) << "nothing is moved aside for a folder problem";
}

// The first two cases fail on the way to the folder, the next two on the store's name inside a
// good folder. The empty path in the last one is what resolveDataFolder returns when no variable
// helps, as the NothingKnown case below shows.
INSTANTIATE_TEST_SUITE_P(Folders, UnusableFolder,
                         ::testing::Values(UnusableCase{"UnderARegularFile",
                                                        [](const TempFolder& folder) {
                                                            writeFile(folder / "file", "x");
                                                            return folder / "file" / "data";
                                                        },
                                                        "Cannot create the data folder"},
                                           UnusableCase{"FolderIsARegularFile",
                                                        [](const TempFolder& folder) {
                                                            writeFile(folder / "file", "x");
                                                            return folder / "file";
                                                        },
                                                        "Cannot create the data folder"},
                                           UnusableCase{"StoreNameTakenByAFolder",
                                                        [](const TempFolder& folder) {
                                                            fs::create_directory(folder / "progress.db");
                                                            return folder.path();
                                                        },
                                                        "it is a directory"},
                                           UnusableCase{"StoreNameTakenByAFifo",
                                                        [](const TempFolder& folder) {
                                                            // Mode 0600 lets the owner read and write, so the
                                                            // refusal comes from the kind of file and not from
                                                            // its permissions.
                                                            mkfifo((folder / "progress.db").c_str(), 0600);
                                                            return folder.path();
                                                        },
                                                        "is not a regular file"},
                                           UnusableCase{"NoFolderKnown",
                                                        [](const TempFolder&) { return fs::path(); },
                                                        "No data folder is known"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileStore, AReadOnlyFolderFallsBackToMemory) {
    TempFolder folder;
    const fs::path data = folder / "data";
    fs::create_directory(data);
    // Without the write permission the folder can still be listed and entered, but no file can be
    // created in it.
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    if (access(data.c_str(), W_OK) == 0) {
        GTEST_SKIP() << "this user writes into read-only folders (root)";
    }
    LogCapture log;
    auto store = openKeyValueStore(data);
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(log.contains(LogLevel::Error, "progress will not be saved"));
}

TEST(FileStore, AWriteThatFailsIsLoggedReadsBackAndIsSavedByALaterFlush) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    // Opened directly, not through openKeyValueStore, to set a short busy timeout: the calls below
    // run into a lock on purpose, and each may wait this long before it gives up.
    store_detail::OpenAttempt attempt = store_detail::SqliteKeyValueStore::open(file, {.busyTimeoutMs = 50});
    ASSERT_EQ(attempt.outcome, store_detail::OpenOutcome::Ready) << attempt.reason;
    auto& store = *attempt.store;
    ASSERT_TRUE(store.setInt("Gold", 1));

    // Another program holds the file locked.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock at once and not at the first write, so the store is shut out from
    // here until the ROLLBACK.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        EXPECT_FALSE(store.setInt("Gold", 2));
        // A key that was never set still makes the call fail while the file is locked. Together
        // with setInt and flush that makes the three errors counted below, one for each call.
        EXPECT_FALSE(store.deleteKey("Never"));
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(log.count(LogLevel::Error), 3);
        EXPECT_TRUE(log.contains(LogLevel::Error, "\"Gold\""));
        // The file still holds 1, so the 2 has to come from the values kept in memory.
        EXPECT_EQ(store.getInt("Gold"), 2) << "the run keeps the new value";
    }
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    LogCapture log;
    // No setInt is repeated: flush alone has to know that the 2 is still waiting to be saved.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    // Closes the first store, and with it the reference `store`, so that the value checked next is
    // read from the file.
    attempt.store.reset();
    EXPECT_EQ(openKeyValueStore(folder.path())->getInt("Gold"), 2)
        << "the refused write reached the disk later";
}

TEST(FileStore, AFailedDeleteAllIsRepeatedByTheNextWrite) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    auto attempt = store_detail::SqliteKeyValueStore::open(file, {.busyTimeoutMs = 50});
    ASSERT_EQ(attempt.outcome, store_detail::OpenOutcome::Ready) << attempt.reason;
    attempt.store->setInt("Gold", 1);
    attempt.store->setInt("Coins", 2);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        // Both rows are still on disk after this, so the store has to remember that everything is
        // to be removed.
        EXPECT_FALSE(attempt.store->deleteAll());
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The pending removal has to go to disk before this value or together with it. Carried out
    // afterwards it would take "LevelCount" away as well; left out, "Gold" and "Coins" would be
    // back at the next open.
    EXPECT_TRUE(attempt.store->setInt("LevelCount", 3));
    attempt.store.reset();
    auto reopened = openKeyValueStore(folder.path());
    EXPECT_FALSE(reopened->hasKey("Gold"));
    EXPECT_FALSE(reopened->hasKey("Coins"));
    EXPECT_EQ(reopened->getInt("LevelCount"), 3);
}

TEST(FileStore, AVanishedFolderMakesWritesFailWithoutACrash) {
    TempFolder folder;
    const fs::path data = folder / "data";
    auto store = openKeyValueStore(data);
    ASSERT_TRUE(store->persistent());
    // POSIX lets a folder be removed while a file in it is open, so the store keeps its connection
    // to a file that no longer has a name. The write must report failure, as nothing saved there
    // could be found again.
    fs::remove_all(data);
    LogCapture log;
    EXPECT_FALSE(store->setInt("Gold", 9));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Could not save \"Gold\""));
    EXPECT_EQ(store->getInt("Gold"), 9);
}

TEST(FileStore, AFileDamagedUnderAnOpenStoreIsMovedAsideAtTheWriteAndTheRunsValuesAreSavedAnew) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    auto store = openKeyValueStore(folder.path());
    // "LevelCount" not in the last row: a new row would take its number, and with it the index entry.
    ASSERT_TRUE(store->setInt("Gold", 180));
    // SQLite numbers the rows as they come: "Gold" 1, "LevelCount" 2, "LastLevelStatus" 3. With
    // row 2 deleted the highest is still 3, so a new row gets 4 and the old index entry goes on
    // pointing at nothing. Written last, "LevelCount" would have left its number free for the next
    // row.
    ASSERT_TRUE(store->setInt("LevelCount", 3));
    ASSERT_TRUE(store->setInt("LastLevelStatus", 0));
    // The same damage as in makeIndexEntryWithoutItsRow, done here by a second connection while
    // the store is open, so the store's check at opening has already passed.
    runSql(file,
           "PRAGMA writable_schema=ON;"
           "INSERT INTO sqlite_master VALUES('table', 'shadow', 'shadow',"
           " (SELECT rootpage FROM sqlite_master WHERE name = 'prefs'), 'CREATE TABLE shadow(key, value)');");
    runSql(file, "PRAGMA writable_schema=ON;"
                 "DELETE FROM shadow WHERE key = 'LevelCount';"
                 "DELETE FROM sqlite_master WHERE name = 'shadow';");
    const std::string damaged = readFile(file);

    LogCapture log;
    {
        auto win = store->transaction();
        store->setInt("LevelCount", 4);
        store->setInt("LastLevelStatus", 1);
        // The first write in the transaction meets the damage, yet the commit must succeed with
        // both values. Neither may be lost when the store changes files halfway.
        EXPECT_TRUE(win.commit()) << "the win is saved, in a new store";
    }
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "turned out damaged"));
    const std::vector<std::string> moved = damagedCopies(folder);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(log.contains(LogLevel::Warning, moved[0]));
    EXPECT_EQ(readFile(folder / moved[0]), damaged) << "the refused write left the damaged file as it was";
    EXPECT_TRUE(store->setInt("Coins", 5)) << "later writes go to the new store";
    store.reset();

    auto reopened = openKeyValueStore(folder.path());
    EXPECT_EQ(reopened->getInt("LevelCount"), 4);
    EXPECT_EQ(reopened->getInt("LastLevelStatus"), 1);
    // "Gold" was not part of the transaction, so replaying only its writes into the new file would
    // lose it.
    EXPECT_EQ(reopened->getInt("Gold"), 180) << "values written before the damage are kept";
    EXPECT_EQ(reopened->getInt("Coins"), 5);
    EXPECT_EQ(damagedCopies(folder).size(), 1u);
}

// One environment and the folder expected from it. A variable missing from the map is unset, one
// mapped to "" is set but empty, and an empty overrideFolder means that none was chosen.
struct FolderCase {
    const char* name;
    std::map<std::string, std::string> environment;
    fs::path overrideFolder;
    fs::path expected;
};

class DataFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DataFolder, Resolves) {
    const FolderCase& c = GetParam();
    // Takes the place of the process environment, so the result does not depend on the machine
    // that runs the test. nullopt keeps an unset variable apart from an empty one.
    auto lookup = [&](const char* name) -> std::optional<std::string> {
        auto found = c.environment.find(name);
        return found != c.environment.end() ? std::optional<std::string>(found->second) : std::nullopt;
    };
    EXPECT_EQ(resolveDataFolder("app", c.overrideFolder, lookup), c.expected);
}

// The cases fix the order of precedence: the override, used as it is without "app"; then
// XDG_DATA_HOME, if it is an absolute path; then .local/share under HOME. With none of them the
// result is empty.
INSTANTIATE_TEST_SUITE_P(
    Sources, DataFolder,
    ::testing::Values(
        FolderCase{"OverrideWins", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/chosen", "/chosen"},
        FolderCase{"XdgDataHome", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, {}, "/xdg/app"},
        FolderCase{"RelativeXdgIsIgnored",
                   {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/u"}},
                   {},
                   "/home/u/.local/share/app"},
        FolderCase{"EmptyXdgIsIgnored",
                   {{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}},
                   {},
                   "/home/u/.local/share/app"},
        FolderCase{"HomeOnly", {{"HOME", "/home/u"}}, {}, "/home/u/.local/share/app"},
        FolderCase{"NothingKnown", {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
