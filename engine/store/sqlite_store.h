#pragma once
// The key-value store in one SQLite file. Internal to engine/store: other code opens it through
// openKeyValueStore (file_store.h), which also deals with damaged files and unusable folders.
//
// Every change, and every committed transaction of the store, is one IMMEDIATE SQLite
// transaction, committed before the call returns, with synchronous=FULL and a rollback journal,
// so a crash or a power cut loses no committed change, never keeps half of a transaction, and
// the store stays one file. Values are mirrored in memory: reads never touch the disk, and a
// change that the disk refused still reads back and is written again by the next change or flush.
// A file that SQLite finds damaged at a write is moved aside like one found damaged at the open,
// and the values of the run are saved in a new file at once.

#include "engine/store/key_value_store.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::store_detail {

enum class OpenOutcome {
    Ready,    // the store can be used
    Damaged,  // the file is not a sound store: move it aside and start anew
    Unusable, // the file or its folder cannot be used now (permissions, locks, I/O)
};

class SqliteKeyValueStore;

struct SqliteOptions {
    // How long a change waits for another connection that holds the file (a second copy of the
    // program) before it counts as failed.
    int busyTimeoutMs = 2000;
};

struct OpenAttempt {
    OpenOutcome outcome = OpenOutcome::Unusable;
    std::unique_ptr<SqliteKeyValueStore> store;
    std::string reason; // why the outcome is not Ready
    // A Damaged file's values that could still be read, for the store that replaces it.
    std::map<std::string, int, std::less<>> salvaged;
};

class SqliteKeyValueStore final : public KeyValueStore {
  public:
    // Opens, checks and prepares the file; never throws.
    static OpenAttempt open(const std::filesystem::path& file, const SqliteOptions& options = {});

    ~SqliteKeyValueStore() override;

    bool flush() override;
    bool persistent() const override { return true; }

    const std::filesystem::path& file() const { return file_; }

  protected:
    std::optional<int> read(std::string_view key) const override;
    // Every change in one SQLite transaction.
    bool apply(const Changes& changes) override;

  private:
    SqliteKeyValueStore(sqlite3* db, std::filesystem::path file, const SqliteOptions& options)
        : db_(db), file_(std::move(file)), options_(options) {}

    OpenOutcome prepare(std::string& reason);
    // Reads the table into values_; the last SQLite result (SQLITE_DONE when all was read).
    int readValues(bool warn);
    // Writes every unsaved change in one transaction. A file found damaged on the way is
    // replaced (replaceDamagedFile) and every value is written to the new one.
    bool saveChanges(const std::string& what);
    // Moves the file aside and continues on a new one, with every value marked unsaved; where
    // the file went, or std::nullopt with the reason.
    std::optional<std::filesystem::path> replaceDamagedFile(std::string& reason);
    bool execute(const char* sql);

    sqlite3* db_; // null only when a damaged file could not be replaced
    std::filesystem::path file_;
    SqliteOptions options_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    std::map<std::string, int, std::less<>> values_;
    std::set<std::string, std::less<>> unsaved_; // keys whose current state is not on disk yet
    bool unsavedClear_ = false;                  // a deleteAll that is not on disk yet
};

} // namespace engine::store_detail
