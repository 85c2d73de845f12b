#pragma once
// The persistent integer key-value store: progress and settings as named integers.
//
//   engine::KeyValueStore& store = engine::prefs();
//   int level = store.getInt("LevelCount");      // an absent key reads as 0
//   store.setInt("LevelCount", level + 1);       // committed at once
//
// Reads never fail. A write that the medium refuses is logged as an error and returns false; the
// value still reads back for the rest of the run, and later writes and flush() try again to save it.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;
    KeyValueStore() = default;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int getInt(std::string_view key, int defaultValue = 0) const { return read(key).value_or(defaultValue); }
    bool hasKey(std::string_view key) const { return read(key).has_value(); }

    // Each returns true when the change is saved for good (always, for an in-memory store).
    virtual bool setInt(std::string_view key, int value) = 0;
    virtual bool deleteKey(std::string_view key) = 0;
    virtual bool deleteAll() = 0;
    // Saves whatever earlier writes could not save, and makes the saved state final on disk.
    virtual bool flush() = 0;

    // False for a store that lives only as long as the process.
    virtual bool persistent() const = 0;

  protected:
    virtual std::optional<int> read(std::string_view key) const = 0;
};

// A store that keeps its values in memory only: the stand-in while no file store is installed,
// and the fallback when the data folder cannot be used.
class MemoryKeyValueStore : public KeyValueStore {
  public:
    bool setInt(std::string_view key, int value) override;
    bool deleteKey(std::string_view key) override;
    bool deleteAll() override;
    bool flush() override { return true; }
    bool persistent() const override { return false; }

    const std::map<std::string, int, std::less<>>& values() const { return values_; }

  protected:
    std::optional<int> read(std::string_view key) const override;

  private:
    std::map<std::string, int, std::less<>> values_;
};

// The process-wide store that game code reads and writes. Until the program installs one it is
// an in-memory store.
KeyValueStore& prefs();
// Installs `store` as the current store (nullptr installs a fresh in-memory one) and hands back
// the one it replaces.
// Warning: references obtained from prefs() before the call dangle once the returned store is dropped.
std::unique_ptr<KeyValueStore> setPrefs(std::unique_ptr<KeyValueStore> store);

} // namespace engine
