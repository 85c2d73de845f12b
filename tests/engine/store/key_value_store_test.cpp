// The behaviour every key-value store shares, run against the in-memory and the file store.

#include "engine/core/log.h"
#include "engine/store/file_store.h"
#include "engine/store/key_value_store.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

using namespace engine;
using testsupport::TempFolder;

namespace {

// One way of making a store. The open function gets the test's own folder, which the in-memory
// kind ignores.
struct StoreKind {
    std::string name;
    std::function<std::unique_ptr<KeyValueStore>(const TempFolder&)> open;
};

// Gives each test a new, empty store of the kind under test, so the tests below describe the
// shared interface and can't depend on each other's keys.
class EveryStore : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override {
        store_ = GetParam().open(folder_);
        ASSERT_NE(store_, nullptr);
    }
    // Declared before the store so that it is destroyed after it: the file is closed before its
    // folder is removed.
    TempFolder folder_;
    std::unique_ptr<KeyValueStore> store_;
};

TEST_P(EveryStore, AbsentKeysReadAsTheDefault) {
    EXPECT_EQ(store_->getInt("LevelCount"), 0);
    EXPECT_EQ(store_->getInt("LevelCount", 7), 7);
    EXPECT_FALSE(store_->hasKey("LevelCount"));
    store_->setInt("LevelCount", 0);
    EXPECT_TRUE(store_->hasKey("LevelCount")) << "a stored 0 is present";
    EXPECT_EQ(store_->getInt("LevelCount", 7), 0) << "a stored value wins over the default";
}

// All keys are written before the first is read, so a key that overwrote another one, or a
// statement that harmed the table, shows up in the second loop.
TEST_P(EveryStore, WritesReadBackExactlyPerKey) {
    // Keys that would break a query built by pasting text, and values at the ends of the range.
    const std::pair<std::string, int> cases[] = {
        {"Gold", 120},
        {"Coins", -5},
        {"it's", INT_MAX},
        {"x'); DROP TABLE prefs; --", INT_MIN},
        {"", 3},
        {"Ünïcode ключ", 42},
        {std::string("nul\0inside", 10), 9},
    };
    for (const auto& [key, value] : cases) {
        EXPECT_TRUE(store_->setInt(key, value)) << key;
    }
    for (const auto& [key, value] : cases) {
        // The default 1234 is none of the stored values, so a key that went missing cannot pass as
        // found.
        EXPECT_EQ(store_->getInt(key, 1234), value) << key;
    }
    // The last key was built with its full length of 10: three letters, the NUL and six more. A
    // store that cut it at the NUL would have saved it as "nul".
    EXPECT_FALSE(store_->hasKey("nul")) << "a key is not cut at an inner NUL";
    store_->setInt("Gold", 121);
    EXPECT_EQ(store_->getInt("Gold"), 121) << "a second write replaces the first";
}

TEST_P(EveryStore, DeleteOneLeavesTheOthersAndDeleteAllEmpties) {
    store_->setInt("IsMute", 1);
    store_->setInt("IsVibration", 1);
    store_->setInt("Gold", 50);
    EXPECT_TRUE(store_->deleteKey("IsMute"));
    // The result tells whether the deletion went through, not whether the key was there.
    EXPECT_TRUE(store_->deleteKey("NeverWritten")) << "deleting an absent key is fine";
    EXPECT_FALSE(store_->hasKey("IsMute"));
    EXPECT_EQ(store_->getInt("IsVibration"), 1);
    EXPECT_EQ(store_->getInt("Gold"), 50);

    EXPECT_TRUE(store_->deleteAll());
    for (const char* key : {"IsMute", "IsVibration", "Gold"}) {
        EXPECT_FALSE(store_->hasKey(key)) << key;
    }
    store_->setInt("Gold", 3);
    EXPECT_EQ(store_->getInt("Gold"), 3) << "the store is usable after deleteAll";
    EXPECT_TRUE(store_->flush());
}

INSTANTIATE_TEST_SUITE_P(Stores, EveryStore,
                         ::testing::Values(StoreKind{"Memory",
                                                     [](const TempFolder&) {
                                                         return std::make_unique<MemoryKeyValueStore>();
                                                     }},
                                           StoreKind{"File",
                                                     [](const TempFolder& folder) {
                                                         auto store = openKeyValueStore(folder.path());
                                                         // openKeyValueStore falls back to memory when it
                                                         // cannot use the folder. Without this check the file
                                                         // tests could pass without touching a file.
                                                         EXPECT_TRUE(store->persistent());
                                                         return store;
                                                     }}),
                         [](const auto& info) { return info.param.name; });

TEST(CurrentStore, IsInMemoryUntilOneIsInstalledAndSwapsBack) {
    TempFolder folder;
    // Installing null selects a store in memory, and the previous one is kept so that it can be
    // put back at the end.
    std::unique_ptr<KeyValueStore> before = setPrefs(nullptr);
    EXPECT_FALSE(prefs().persistent());
    prefs().setInt("Gold", 9);
    EXPECT_EQ(prefs().getInt("Gold"), 9);

    // setPrefs hands over ownership of the replaced store. Its values are not carried into the new
    // one, so Gold is absent there although the old store still holds 9.
    std::unique_ptr<KeyValueStore> memory = setPrefs(openKeyValueStore(folder.path()));
    EXPECT_EQ(memory->getInt("Gold"), 9) << "the replaced store is handed back intact";
    EXPECT_TRUE(prefs().persistent());
    EXPECT_FALSE(prefs().hasKey("Gold"));
    prefs().setInt("Gold", 10);

    // Restores what was installed before the test and takes the file store out, so it can be
    // closed before the file is opened again.
    std::unique_ptr<KeyValueStore> file = setPrefs(std::move(before));
    file.reset(); // closes the file
    EXPECT_EQ(openKeyValueStore(folder.path())->getInt("Gold"), 10)
        << "writes through prefs() reached the file";
}

// The browser build copies its files out when told that a change is saved: once per saved
// change or committed transaction of a store that keeps its values, never for one that does not.
TEST(SavedListener, HearsEverySavedChangeOfAPersistentStoreOnce) {
    TempFolder folder;
    int heard = 0;
    setSavedListener([&heard] { ++heard; });
    std::unique_ptr<KeyValueStore> file = openKeyValueStore(folder.path());
    file->setInt("Gold", 1);
    EXPECT_EQ(heard, 1) << "a single write";
    {
        auto win = file->transaction();
        file->setInt("Gold", 2);
        file->setInt("LevelCount", 3);
        EXPECT_EQ(heard, 1) << "nothing is saved before the commit";
        win.commit();
    }
    EXPECT_EQ(heard, 2) << "a committed transaction, once";
    {
        auto dropped = file->transaction();
        file->setInt("Gold", 5);
    }
    EXPECT_EQ(heard, 2) << "a transaction rolled back saves nothing";

    MemoryKeyValueStore memory;
    memory.setInt("Gold", 4);
    EXPECT_EQ(heard, 2) << "a store in memory keeps nothing to copy out";
    setSavedListener({});
}

} // namespace
