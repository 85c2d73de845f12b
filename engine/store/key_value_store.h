#pragma once
// The persistent integer key-value store: progress and settings as named integers.
//
//   engine::KeyValueStore& store = engine::prefs();
//   int level = store.getInt("LevelCount");      // an absent key reads as 0
//   store.setInt("LevelCount", level + 1);       // committed at once
//
// Reads never fail. A write that the medium refuses is logged as an error and returns false; the
// value still reads back for the rest of the run, and later writes and flush() try again to save it.
//
// Changes that belong together go in a transaction, so that they are saved all or none:
//
//   {
//       auto win = store.transaction();
//       store.setInt("LevelCount", 0);
//       store.setInt("ReplayCount", replays + 1);
//       win.commit();   // both saved as one; leaving the scope without it drops both
//   }
//
// Inside a transaction, writes are held back and reads see them. A transaction opened while
// another is open joins it: its commit hands its changes to the outer scope, and only the
// outermost commit saves. A scope that ends without commit (also through an exception) rolls the
// whole transaction back: the store then reads as it did before the outermost scope opened, and
// an outer commit saves nothing and returns false. A commit the medium refuses is handled like a
// refused write: the changes read back for the run and are saved later, still together.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class KeyValueStore {
  public:
    class Transaction;

    virtual ~KeyValueStore() = default;
    KeyValueStore() = default;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int getInt(std::string_view key, int defaultValue = 0) const {
        return lookup(key).value_or(defaultValue);
    }
    bool hasKey(std::string_view key) const { return lookup(key).has_value(); }

    // Each returns true when the change is saved for good (always, for an in-memory store).
    // Inside a transaction the change is held for the commit, and the call returns true.
    bool setInt(std::string_view key, int value);
    bool deleteKey(std::string_view key);
    bool deleteAll();
    // Saves whatever earlier writes could not save, and makes the saved state final on disk.
    // Changes held by an open transaction are not part of it.
    virtual bool flush() = 0;

    // False for a store that lives only as long as the process.
    virtual bool persistent() const = 0;

    // Opens a transaction scope (see the top of this file).
    // Warning: the scope must end before the store is destroyed or replaced with setPrefs.
    [[nodiscard]] Transaction transaction();
    bool inTransaction() const { return depth_ > 0; }

  protected:
    // Changes to be saved as one: first every key goes (when clearAll), then each key takes its
    // value, or is deleted when it has none.
    struct Changes {
        bool clearAll = false;
        std::map<std::string, std::optional<int>, std::less<>> keys;

        // "every key", "\"Gold\"", "\"LevelCount\", \"ReplayCount\"" …: for log lines.
        std::string describe() const;
    };

    // The saved (or refused but kept) value of `key`, without the changes of an open transaction.
    virtual std::optional<int> read(std::string_view key) const = 0;
    // Makes all of `changes` or none of them; true when they are saved for good.
    virtual bool apply(const Changes& changes) = 0;

  private:
    std::optional<int> lookup(std::string_view key) const;
    bool save(const Changes& changes);
    bool change(const Changes& changes);
    void open();
    // Ends the innermost scope; true when its changes are kept.
    bool close(bool commit);

    Changes held_;        // the changes of the open transaction
    int depth_ = 0;       // open scopes
    bool doomed_ = false; // an inner scope rolled back: the outermost one saves nothing
};

// One scope of a transaction; made by KeyValueStore::transaction(). Not copied or moved, so
// scopes end in the reverse order of their opening.
class KeyValueStore::Transaction {
  public:
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Ends the scope keeping its changes. The outermost scope saves every change of the
    // transaction as one and returns whether that succeeded; an inner scope returns true.
    // False when an inner scope rolled back (nothing is saved then), or the scope has ended.
    bool commit();
    // Ends the scope dropping every change of the whole transaction.
    void rollback();

  private:
    friend class KeyValueStore;
    explicit Transaction(KeyValueStore& store);

    KeyValueStore* store_; // null once the scope has ended
};

// A store that keeps its values in memory only: the stand-in while no file store is installed,
// and the fallback when the data folder cannot be used.
class MemoryKeyValueStore : public KeyValueStore {
  public:
    bool flush() override { return true; }
    bool persistent() const override { return false; }

    // The saved values, without those of an open transaction.
    const std::map<std::string, int, std::less<>>& values() const { return values_; }

  protected:
    std::optional<int> read(std::string_view key) const override;
    bool apply(const Changes& changes) override;

  private:
    std::map<std::string, int, std::less<>> values_;
};

// The process-wide store that game code reads and writes. Until the program installs one it is
// an in-memory store.
KeyValueStore& prefs();

// Called after every change that a persistent store has saved for good (a transaction: once, at
// its commit). A platform whose files live in memory until copied out (the browser's) copies
// them then. Empty by default.
void setSavedListener(std::function<void()> listener);
// Installs `store` as the current store (nullptr installs a fresh in-memory one) and hands back
// the one it replaces.
// Warning: references obtained from prefs() before the call dangle once the returned store is dropped.
std::unique_ptr<KeyValueStore> setPrefs(std::unique_ptr<KeyValueStore> store);

} // namespace engine
