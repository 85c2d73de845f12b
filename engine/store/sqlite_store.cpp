#include "engine/store/sqlite_store.h"

#include "engine/core/log.h"
#include "engine/store/damaged_file.h"

#include <sqlite3.h>

#include <climits>
#include <string>
#include <utility>

namespace engine::store_detail {
namespace {

// A damaged schema can also show itself as a record too big to read; this store's own values
// never come near that limit, so the code means damage here too.
bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_TOOBIG;
}

// At the first read of the file, a plain error also means the file is no store SQLite can use
// (an unknown schema format, a schema it cannot parse), and so does running out of memory: a
// damaged schema record can ask for more than any store needs, while a real shortage this early
// is all but impossible. What the folder or the system causes comes back as one of the other codes.
bool isDamageAtFirstRead(int rc) {
    const int primary = rc & 0xff;
    return isDamage(rc) || primary == SQLITE_ERROR || primary == SQLITE_NOMEM;
}

// One statement, finalized on every way out.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
    int prepareResult() const { return rc_; }
    int step() { return sqlite3_step(stmt_); }
    sqlite3_stmt* get() const { return stmt_; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

std::string columnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    const int size = sqlite3_column_bytes(stmt, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size))
                           : std::string();
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && sqlite3_strnicmp(a.data(), b.data(), static_cast<int>(a.size())) == 0;
}

void bindKey(sqlite3_stmt* stmt, std::string_view key) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

} // namespace

OpenAttempt SqliteKeyValueStore::open(const std::filesystem::path& file, const SqliteOptions& options) {
    OpenAttempt attempt;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        attempt.reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        attempt.outcome = isDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::Unusable;
        return attempt;
    }
    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(db, file, options));
    attempt.outcome = store->prepare(attempt.reason);
    if (attempt.outcome == OpenOutcome::Ready) {
        attempt.store = std::move(store);
    } else if (attempt.outcome == OpenOutcome::Damaged) {
        attempt.salvaged = std::move(store->values_);
    }
    return attempt;
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    sqlite3_close(db_);
}

OpenOutcome SqliteKeyValueStore::prepare(std::string& reason) {
    auto failed = [&](int rc) {
        reason = sqlite3_errmsg(db_);
        return isDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::Unusable;
    };
    sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        reason = "the file is read-only";
        return OpenOutcome::Unusable;
    }

    // Opening is lazy: a file of garbage only shows itself at the first statement. The whole
    // check, not the quick one: only it sees an index entry without its row, which lets every
    // read pass and makes the first write of that key fail. On a file this small it is cheap.
    {
        auto unreadable = [&](int rc) {
            reason = sqlite3_errmsg(db_);
            return isDamageAtFirstRead(rc) ? OpenOutcome::Damaged : OpenOutcome::Unusable;
        };
        Statement check(db_, "PRAGMA integrity_check(1)");
        if (!check.prepared()) {
            return unreadable(check.prepareResult());
        }
        const int rc = check.step();
        if (rc != SQLITE_ROW) {
            return unreadable(rc);
        }
        const std::string verdict = columnText(check.get(), 0);
        if (verdict != "ok") {
            reason = "integrity check: " + verdict;
            // What the table still reads goes on into the new store.
            readValues(false);
            return OpenOutcome::Damaged;
        }
    }
    if (!execute("PRAGMA synchronous=FULL")) {
        return failed(sqlite3_errcode(db_));
    }

    // The table: made when absent (below), refused when it has another shape.
    bool missingTable = false;
    {
        Statement info(db_, "PRAGMA table_info(prefs)");
        if (!info.prepared()) {
            return failed(info.prepareResult());
        }
        int columns = 0;
        bool keyOk = false;
        bool valueOk = false;
        int rc = SQLITE_OK;
        while ((rc = info.step()) == SQLITE_ROW) {
            ++columns;
            const std::string name = columnText(info.get(), 1);
            const std::string type = columnText(info.get(), 2);
            const int notNull = sqlite3_column_int(info.get(), 3);
            const int primaryKey = sqlite3_column_int(info.get(), 5);
            if (name == "key") {
                keyOk = equalsIgnoringCase(type, "TEXT") && primaryKey == 1;
            } else if (name == "value") {
                valueOk = equalsIgnoringCase(type, "INTEGER") && notNull == 1 && primaryKey == 0;
            }
        }
        if (rc != SQLITE_DONE) {
            return failed(rc);
        }
        missingTable = columns == 0;
        if (!missingTable && (columns != 2 || !keyOk || !valueOk)) {
            reason = "the table prefs has an unexpected shape";
            return OpenOutcome::Damaged;
        }
    }

    // A write that is rolled back proves now, not at the first real change, that the file and
    // its folder (where the journal goes) can be written. A missing table is made in the same
    // transaction, so that a file found unusable here is moved aside as it was found.
    if (!execute("BEGIN IMMEDIATE")) {
        return failed(sqlite3_errcode(db_));
    }
    const bool probed =
        (!missingTable || execute("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")) &&
        execute("SAVEPOINT probe") && execute("INSERT OR REPLACE INTO prefs(key, value) VALUES('', 0)");
    const int probeRc = sqlite3_extended_errcode(db_);
    const std::string probeMessage = sqlite3_errmsg(db_);
    const bool kept = probed && execute("ROLLBACK TO probe") && execute("RELEASE probe") && execute("COMMIT");
    if (!kept) {
        execute("ROLLBACK");
    }
    if (!probed) {
        reason = probeMessage;
        // A file whose header marks a format SQLite only reads refuses writes with the plain
        // read-only code; a folder or a lock that refuses them says so with an extended one.
        const bool fileRefusesWrites = probeRc == SQLITE_READONLY;
        return isDamage(probeRc) || fileRefusesWrites ? OpenOutcome::Damaged : OpenOutcome::Unusable;
    }
    if (!kept) {
        return failed(sqlite3_errcode(db_));
    }
    // Only a file known to be usable leaves a write-ahead log for the plain journal, which
    // rewrites its header.
    {
        Statement mode(db_, "PRAGMA journal_mode=DELETE");
        const int rc = mode.prepared() ? mode.step() : mode.prepareResult();
        if (rc != SQLITE_ROW) {
            return failed(rc);
        }
    }

    if (const int rc = readValues(true); rc != SQLITE_DONE) {
        return failed(rc);
    }

    const char* upsertSql =
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    int rc = sqlite3_prepare_v2(db_, upsertSql, -1, &upsert_, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &remove_, nullptr);
    }
    if (rc != SQLITE_OK) {
        return failed(rc);
    }
    return OpenOutcome::Ready;
}

int SqliteKeyValueStore::readValues(bool warn) {
    Statement all(db_, "SELECT key, value FROM prefs");
    if (!all.prepared()) {
        return all.prepareResult();
    }
    int rc = SQLITE_OK;
    while ((rc = all.step()) == SQLITE_ROW) {
        std::string key = columnText(all.get(), 0);
        const sqlite3_int64 value = sqlite3_column_int64(all.get(), 1);
        if (sqlite3_column_type(all.get(), 1) != SQLITE_INTEGER || value < INT_MIN || value > INT_MAX) {
            if (warn) {
                logWarning(
                    "Ignoring the stored value of \"{}\" in \"{}\": it is not an integer in the int range",
                    key, file_.string());
            }
            continue;
        }
        values_.insert_or_assign(std::move(key), static_cast<int>(value));
    }
    return rc;
}

bool SqliteKeyValueStore::execute(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<int> SqliteKeyValueStore::read(std::string_view key) const {
    auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool SqliteKeyValueStore::apply(const Changes& changes) {
    bool changed = changes.clearAll;
    if (changes.clearAll) {
        values_.clear();
        unsaved_.clear();
        unsavedClear_ = true;
    }
    for (const auto& [key, value] : changes.keys) {
        auto found = values_.find(key);
        if (value) {
            if (found != values_.end()) {
                if (found->second == *value && !unsaved_.contains(key) && !unsavedClear_) {
                    continue; // already on disk
                }
                found->second = *value;
            } else {
                values_.emplace(key, *value);
            }
        } else if (found != values_.end()) {
            values_.erase(found);
        }
        // A delete always goes to the disk: the file may hold a row that was not read as a value.
        unsaved_.emplace(key);
        changed = true;
    }
    return !changed || saveChanges(changes.describe());
}

bool SqliteKeyValueStore::flush() {
    if (db_ == nullptr) {
        logError("Could not flush the store \"{}\": it could not be made again after it was found damaged",
                 file_.string());
        return false;
    }
    if ((!unsaved_.empty() || unsavedClear_) && !saveChanges("the unsaved changes")) {
        return false;
    }
    // With a rollback journal every commit is already in the main file and this returns at once;
    // it matters only if the file was left in write-ahead mode by another program.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        logError("Could not checkpoint the store \"{}\": {}", file_.string(), sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool SqliteKeyValueStore::saveChanges(const std::string& what) {
    std::string error;
    int errorCode = SQLITE_OK;
    auto fail = [&] {
        if (error.empty()) {
            error = sqlite3_errmsg(db_);
            errorCode = sqlite3_extended_errcode(db_);
        }
        return false;
    };
    auto write = [&]() -> bool {
        if (db_ == nullptr) {
            error = "it could not be made again after it was found damaged";
            return false;
        }
        if (!execute("BEGIN IMMEDIATE")) {
            return fail();
        }
        if (unsavedClear_ && !execute("DELETE FROM prefs")) {
            return fail();
        }
        for (const std::string& key : unsaved_) {
            auto found = values_.find(key);
            sqlite3_stmt* stmt = found != values_.end() ? upsert_ : remove_;
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            bindKey(stmt, key);
            if (found != values_.end()) {
                sqlite3_bind_int(stmt, 2, found->second);
            }
            const int rc = sqlite3_step(stmt);
            if (rc != SQLITE_DONE) {
                fail();
                sqlite3_reset(stmt);
                return false;
            }
            sqlite3_reset(stmt);
        }
        if (!execute("COMMIT")) {
            return fail();
        }
        return true;
    };
    auto rollBack = [&] {
        if (db_ != nullptr && !sqlite3_get_autocommit(db_)) {
            execute("ROLLBACK");
        }
    };
    bool saved = write();
    if (!saved) {
        rollBack();
    }
    // A file that turns out damaged at a write would refuse this key for good: it is set aside
    // and every value the run holds goes into a new store, now.
    if (!saved && isDamage(errorCode)) {
        const std::string damage = error;
        std::string why;
        if (const std::optional<std::filesystem::path> moved = replaceDamagedFile(why)) {
            error.clear();
            saved = write();
            if (saved) {
                logWarning("The store \"{}\" turned out damaged while saving {} ({}); moved it to \"{}\" and "
                           "saved the run's values in a new store",
                           file_.string(), what, damage, moved->string());
            } else {
                rollBack();
                error = damage + "; the new store refused them too: " + error;
            }
        } else {
            error = damage + "; " + why;
        }
    }
    if (!saved) {
        logError("Could not save {} in the store \"{}\": {}", what, file_.string(), error);
        return false;
    }
    unsaved_.clear();
    unsavedClear_ = false;
    return true;
}

std::optional<std::filesystem::path> SqliteKeyValueStore::replaceDamagedFile(std::string& reason) {
    std::string moveError;
    // Renamed while still open: a file that cannot be moved keeps serving reads as before.
    std::optional<std::filesystem::path> moved = moveDamagedFileAside(file_, moveError);
    if (!moved) {
        reason = "it could not be moved aside: " + moveError;
        return std::nullopt;
    }
    sqlite3_finalize(std::exchange(upsert_, nullptr));
    sqlite3_finalize(std::exchange(remove_, nullptr));
    sqlite3_close(std::exchange(db_, nullptr));

    OpenAttempt fresh = open(file_, options_);
    if (fresh.outcome != OpenOutcome::Ready) {
        reason = "moved it to \"" + moved->string() + "\" but a new store could not be made: " + fresh.reason;
        return std::nullopt;
    }
    std::swap(db_, fresh.store->db_);
    std::swap(upsert_, fresh.store->upsert_);
    std::swap(remove_, fresh.store->remove_);
    // The new store is to hold exactly what this run reads.
    unsavedClear_ = true;
    for (const auto& entry : values_) {
        unsaved_.insert(entry.first);
    }
    return moved;
}

} // namespace engine::store_detail
