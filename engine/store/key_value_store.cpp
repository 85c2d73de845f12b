#include "engine/store/key_value_store.h"

#include <utility>

namespace engine {

bool MemoryKeyValueStore::setInt(std::string_view key, int value) {
    auto found = values_.find(key);
    if (found != values_.end()) {
        found->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    return true;
}

bool MemoryKeyValueStore::deleteKey(std::string_view key) {
    auto found = values_.find(key);
    if (found != values_.end()) {
        values_.erase(found);
    }
    return true;
}

bool MemoryKeyValueStore::deleteAll() {
    values_.clear();
    return true;
}

std::optional<int> MemoryKeyValueStore::read(std::string_view key) const {
    auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

namespace {

std::unique_ptr<KeyValueStore>& currentStore() {
    static std::unique_ptr<KeyValueStore> store = std::make_unique<MemoryKeyValueStore>();
    return store;
}

} // namespace

KeyValueStore& prefs() {
    return *currentStore();
}

std::unique_ptr<KeyValueStore> setPrefs(std::unique_ptr<KeyValueStore> store) {
    if (!store) {
        store = std::make_unique<MemoryKeyValueStore>();
    }
    return std::exchange(currentStore(), std::move(store));
}

} // namespace engine
