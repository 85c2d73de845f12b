/*
 * Turns writes of integer keys into sets of changes, which go to the virtual apply() at once or,
 * while a transaction is open, collect in held_. Reads look in held_ first and then in the virtual
 * read(). Nested scopes share held_, a depth count and a doomed flag, and the close that brings
 * the depth to zero saves or drops the whole set. An in-memory implementation serves as the
 * process-wide store until another is installed.
 */
#include "engine/store/key_value_store.h"

#include "engine/core/log.h"

#include <functional>
#include <utility>

namespace engine {

std::string KeyValueStore::Changes::describe() const {
    std::string text = clearAll ? "every key" : "";
    for (const auto& entry : keys) {
        text += (text.empty() ? "\"" : ", \"") + entry.first + "\"";
    }
    return text;
}

std::optional<int> KeyValueStore::lookup(std::string_view key) const {
    if (depth_ > 0) {
        // A held delete is an entry without a value, so it is returned as absent here instead of
        // falling through to the saved value.
        if (auto found = held_.keys.find(key); found != held_.keys.end()) {
            return found->second;
        }
        if (held_.clearAll) {
            return std::nullopt;
        }
    }
    return read(key);
}

namespace {

std::function<void()>& savedListener() {
    static std::function<void()> listener;
    return listener;
}

} // namespace

void setSavedListener(std::function<void()> listener) {
    savedListener() = std::move(listener);
}

bool KeyValueStore::save(const Changes& changes) {
    const bool saved = apply(changes);
    // Without the persistent() test, changes to an in-memory store would call the listener too.
    if (saved && persistent() && savedListener()) {
        savedListener()();
    }
    return saved;
}

bool KeyValueStore::change(const Changes& changes) {
    if (depth_ == 0) {
        return save(changes);
    }
    if (changes.clearAll) {
        // Earlier held keys are dropped because apply() clears first and then writes keys: set A,
        // delete all, set B must leave only B.
        held_.clearAll = true;
        held_.keys.clear();
    }
    for (auto& [key, value] : changes.keys) {
        held_.keys.insert_or_assign(key, value);
    }
    return true;
}

bool KeyValueStore::setInt(std::string_view key, int value) {
    Changes changes;
    changes.keys.emplace(std::string(key), value);
    return change(changes);
}

bool KeyValueStore::deleteKey(std::string_view key) {
    Changes changes;
    changes.keys.emplace(std::string(key), std::nullopt);
    return change(changes);
}

bool KeyValueStore::deleteAll() {
    return change(Changes{.clearAll = true, .keys = {}});
}

KeyValueStore::Transaction KeyValueStore::transaction() {
    return Transaction(*this);
}

void KeyValueStore::open() {
    ++depth_;
}

bool KeyValueStore::close(bool commit) {
    if (!commit) {
        doomed_ = true;
    }
    // An inner scope leaves held_ and doomed_ in place for the outermost one to settle.
    if (--depth_ > 0) {
        return !doomed_;
    }
    // Both fields are reset before save(), so a listener that writes to the store again starts
    // from a clean state.
    Changes changes = std::exchange(held_, Changes{});
    const bool doomed = std::exchange(doomed_, false);
    if (doomed) {
        // A plain rollback is silent; only a commit that cannot be honoured is logged.
        if (commit) {
            logError("The store did not save {}: a scope inside the transaction ended without commit",
                     changes.describe());
        }
        return false;
    }
    if (changes.keys.empty() && !changes.clearAll) {
        return true;
    }
    return save(changes);
}

KeyValueStore::Transaction::Transaction(KeyValueStore& store) : store_(&store) {
    store.open();
}

KeyValueStore::Transaction::~Transaction() {
    rollback();
}

bool KeyValueStore::Transaction::commit() {
    if (store_ == nullptr) {
        logError("A store transaction was committed after its scope had ended");
        return false;
    }
    // The pointer is cleared before close() runs, so the destructor cannot close the same scope
    // twice.
    return std::exchange(store_, nullptr)->close(true);
}

void KeyValueStore::Transaction::rollback() {
    if (store_ != nullptr) {
        std::exchange(store_, nullptr)->close(false);
    }
}

std::optional<int> MemoryKeyValueStore::read(std::string_view key) const {
    auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool MemoryKeyValueStore::apply(const Changes& changes) {
    if (changes.clearAll) {
        values_.clear();
    }
    for (const auto& [key, value] : changes.keys) {
        if (value) {
            values_.insert_or_assign(key, *value);
        } else if (auto found = values_.find(key); found != values_.end()) {
            values_.erase(found);
        }
    }
    return true;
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
        // Keeps the current store non-null, since prefs() dereferences it unchecked.
        store = std::make_unique<MemoryKeyValueStore>();
    }
    return std::exchange(currentStore(), std::move(store));
}

} // namespace engine
