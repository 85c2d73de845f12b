// Transactions of the key-value store, for the in-memory and the file store: what the run reads
// and what is saved (for the file store: what another connection reads from the file) agree at
// every step, and changes land all together or not at all.

#include "engine/core/log.h"
#include "engine/store/file_store.h"
#include "engine/store/key_value_store.h"
#include "engine/store/sqlite_store.h"
#include "tests/engine/store/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

using namespace engine;
using storetest::TempFolder;

namespace {

using Values = std::map<std::string, int>;

// The keys valuesOf looks for; a test that writes a key not listed here would not see it in its
// comparisons.
const char* const kKeys[] = {"LevelCount", "ReplayCount", "LastLevelStatus", "Gold"};

// Absent keys are left out instead of read as a default, so a key that holds 0 and a deleted key
// give different maps.
Values valuesOf(const KeyValueStore& store) {
    Values values;
    for (const char* key : kKeys) {
        if (store.hasKey(key)) {
            values[key] = store.getInt(key);
        }
    }
    return values;
}

// One kind of store under test: how to open it in a folder, and how to look at its saved state
// without the hasKey and getInt of the running store.
struct StoreKind {
    std::string name;
    std::function<std::unique_ptr<KeyValueStore>(const TempFolder&)> open;
    // What is saved: what the next run would read.
    std::function<Values(const KeyValueStore&, const TempFolder&)> saved;
};

// The tests run once for each StoreKind, on a store that already holds before_. folder_ is
// declared ahead of store_, so the store is destroyed first and the folder is removed after it.
class Transactions : public ::testing::TestWithParam<StoreKind> {
  protected:
    // These writes happen outside a transaction, so they count as saved when the test body starts,
    // and they must agree with before_. If the assertion fails, gtest skips the body, which would
    // otherwise use a null store.
    void SetUp() override {
        store_ = GetParam().open(folder_);
        ASSERT_NE(store_, nullptr);
        store_->setInt("LevelCount", 9);
        store_->setInt("Gold", 5);
    }
    Values saved() const { return GetParam().saved(*store_, folder_); }

    const Values before_ = {{"LevelCount", 9}, {"Gold", 5}};
    TempFolder folder_;
    std::unique_ptr<KeyValueStore> store_;
};

// LevelCount is written twice, 10 and then 0, so the commit has to save the last value; the 0 must
// also survive as a present key. Deleting Gold shows that a commit carries removals as well as
// writes.
TEST_P(Transactions, ACommitSavesEveryChangeAtOnceAndReadsSeeThemBefore) {
    KeyValueStore& store = *store_;
    auto win = store.transaction();
    EXPECT_TRUE(store.inTransaction());
    EXPECT_TRUE(store.setInt("LevelCount", 10));
    EXPECT_TRUE(store.setInt("LastLevelStatus", 1));
    EXPECT_EQ(store.getInt("LevelCount"), 10) << "a read inside sees the transaction's write";
    EXPECT_TRUE(store.setInt("LevelCount", 0));
    EXPECT_TRUE(store.setInt("ReplayCount", 3));
    EXPECT_TRUE(store.deleteKey("Gold"));
    const Values after = {{"LevelCount", 0}, {"ReplayCount", 3}, {"LastLevelStatus", 1}};
    EXPECT_EQ(valuesOf(store), after);
    EXPECT_EQ(saved(), before_) << "nothing is saved before the commit";

    EXPECT_TRUE(win.commit());
    EXPECT_FALSE(store.inTransaction());
    EXPECT_EQ(valuesOf(store), after);
    EXPECT_EQ(saved(), after);
}

// The order inside the transaction counts: deleteAll wipes the two keys from SetUp but not
// ReplayCount, which is written after it. A commit that applied the wipe last would save an empty
// store.
TEST_P(Transactions, DeleteAllInsideEmptiesTheStoreBeforeTheWritesThatFollow) {
    KeyValueStore& store = *store_;
    auto reset = store.transaction();
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("Gold"));
    store.setInt("ReplayCount", 1);
    EXPECT_TRUE(reset.commit());
    EXPECT_EQ(valuesOf(store), (Values{{"ReplayCount", 1}}));
    EXPECT_EQ(saved(), (Values{{"ReplayCount", 1}}));
}

namespace {

// A named way to end a transaction without saving; the name appears in the trace of a failed
// check.
struct WayOut {
    const char* name;
    std::function<void(KeyValueStore&)> writeAndLeave; // writes inside a transaction and leaves it
};

// Covers the three kinds of change a rollback has to undo: a changed value (LevelCount from 9 to
// 10), a removed key (Gold) and a new key (ReplayCount).
void writeSome(KeyValueStore& store) {
    store.setInt("LevelCount", 10);
    store.deleteKey("Gold");
    store.setInt("ReplayCount", 1);
}

} // namespace

// The ways run one after another on the same store, so each starts from what the rollback before
// it left. A change that leaks from one way can therefore make the later ones fail too; the first
// trace is the one to look at.
TEST_P(Transactions, AScopeLeftWithoutCommitRollsTheWholeTransactionBack) {
    const WayOut ways[] = {
        {"end of scope",
         [](KeyValueStore& store) {
             auto scope = store.transaction();
             writeSome(store);
         }},
        {"exception",
         [](KeyValueStore& store) {
             try {
                 auto scope = store.transaction();
                 writeSome(store);
                 // Unwinding destroys the scope before the handler is entered, so the rollback is
                 // done by the time the exception is caught.
                 throw std::runtime_error("fails half-way");
             } catch (const std::runtime_error&) {
             }
         }},
        {"rollback, then commit",
         [](KeyValueStore& store) {
             auto scope = store.transaction();
             writeSome(store);
             scope.rollback();
             // Capturing starts after the rollback, so the one error counted comes from the commit
             // on the ended scope.
             LogCapture log;
             EXPECT_FALSE(scope.commit()) << "the scope has ended";
             EXPECT_EQ(log.count(LogLevel::Error), 1);
         }},
        {"deleteAll, then end of scope",
         [](KeyValueStore& store) {
             // The rollback has to bring back keys that were wiped in bulk and drop the one
             // written after the wipe.
             auto scope = store.transaction();
             store.deleteAll();
             store.setInt("ReplayCount", 1);
         }},
        {"inner scope committed, outer not",
         [](KeyValueStore& store) {
             // A successful inner commit is only provisional: it returns true and its writes stay
             // readable, yet they go when the outer scope ends without a commit.
             auto outer = store.transaction();
             {
                 auto inner = store.transaction();
                 writeSome(store);
                 EXPECT_TRUE(inner.commit());
             }
             EXPECT_EQ(store.getInt("LevelCount"), 10) << "the outer scope reads what the inner wrote";
         }},
        {"inner scope not committed, outer committed",
         [](KeyValueStore& store) {
             auto outer = store.transaction();
             store.setInt("LastLevelStatus", 1);
             {
                 auto inner = store.transaction();
                 // The inner scope ends right after this without a commit, which settles the fate
                 // of the transaction while outer is still open. The error that outer.commit()
                 // logs must also name LastLevelStatus, a key written before the inner scope
                 // began.
                 writeSome(store);
             }
             LogCapture log;
             EXPECT_FALSE(outer.commit()) << "a joined scope rolled back, so the whole transaction does";
             EXPECT_TRUE(log.contains(LogLevel::Error, "\"LastLevelStatus\""));
         }},
    };
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        way.writeAndLeave(*store_);
        // The scopes lived inside the lambda, so no transaction may still be open here.
        EXPECT_FALSE(store_->inTransaction());
        EXPECT_EQ(valuesOf(*store_), before_) << "the run reads what it did before";
        EXPECT_EQ(saved(), before_) << "and that is what is saved";
    }
    // The store goes on as before: a plain write is saved at once.
    EXPECT_TRUE(store_->setInt("Gold", 6));
    EXPECT_EQ(saved(), (Values{{"LevelCount", 9}, {"Gold", 6}}));
}

// The expected result mixes writes made before, inside and after the inner scope with Gold, which
// no scope touches. All of them have to appear together at the outer commit, and none before it.
TEST_P(Transactions, AnInnerScopeJoinsTheOuterOneAndOnlyTheOuterCommitSaves) {
    KeyValueStore& store = *store_;
    auto outer = store.transaction();
    store.setInt("LevelCount", 0);
    {
        auto inner = store.transaction();
        store.setInt("ReplayCount", 3);
        EXPECT_TRUE(inner.commit());
    }
    EXPECT_TRUE(store.inTransaction());
    EXPECT_EQ(saved(), before_) << "the inner commit saved nothing yet";
    store.setInt("LastLevelStatus", 1);
    EXPECT_TRUE(outer.commit());
    const Values after = {{"LevelCount", 0}, {"ReplayCount", 3}, {"LastLevelStatus", 1}, {"Gold", 5}};
    EXPECT_EQ(valuesOf(store), after);
    EXPECT_EQ(saved(), after);
}

// The last argument turns each StoreKind's name into part of the test name, so the names must be
// unique and contain only characters gtest accepts there.
INSTANTIATE_TEST_SUITE_P(
    Stores, Transactions,
    ::testing::Values(StoreKind{"Memory",
                                [](const TempFolder&) { return std::make_unique<MemoryKeyValueStore>(); },
                                [](const KeyValueStore& store, const TempFolder&) {
                                    Values values;
                                    // Goes through the whole map rather than kKeys, so an
                                    // unexpected key would show up as a difference.
                                    for (const auto& [key, value] :
                                         dynamic_cast<const MemoryKeyValueStore&>(store).values()) {
                                        values[key] = value;
                                    }
                                    return values;
                                }},
                      StoreKind{"File",
                                [](const TempFolder& folder) {
                                    auto store = openKeyValueStore(folder.path());
                                    // With a store that keeps nothing on disk, comparing with the
                                    // file would prove nothing.
                                    EXPECT_TRUE(store->persistent());
                                    return store;
                                },
                                [](const KeyValueStore&, const TempFolder& folder) {
                                    // A second connection reads the file as the next run would.
                                    return valuesOf(*openKeyValueStore(folder.path()));
                                }}),
    [](const auto& info) { return info.param.name; });

// A commit refused by the disk differs from a rollback: it returns false, but the run keeps the
// new values. The file must hold either the old state (LevelCount 9) or both changes, never one of
// them alone, and flush() later brings it from the first to the second.
TEST(FileStoreTransaction, ACommitTheDiskRefusesReadsBackAndIsSavedWholeLater) {
    TempFolder folder;
    const std::filesystem::path file = folder / "progress.db";
    // The short timeout lets the commit on the locked file give up soon instead of holding up the
    // test.
    auto attempt = store_detail::SqliteKeyValueStore::open(file, {.busyTimeoutMs = 50});
    ASSERT_EQ(attempt.outcome, store_detail::OpenOutcome::Ready) << attempt.reason;
    KeyValueStore& store = *attempt.store;
    store.setInt("LevelCount", 9);

    // Another program holds the file locked.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock at once instead of at the first write, so the commit below is sure
    // to meet it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        auto win = store.transaction();
        store.setInt("LevelCount", 0);
        store.setInt("ReplayCount", 1);
        EXPECT_FALSE(win.commit());
        EXPECT_EQ(log.count(LogLevel::Error), 1);
        EXPECT_TRUE(log.contains(LogLevel::Error, "\"LevelCount\", \"ReplayCount\""));
    }
    EXPECT_EQ(valuesOf(store), (Values{{"LevelCount", 0}, {"ReplayCount", 1}})) << "the run keeps them";
    // Ends the lock without having written anything, so what the next check reads can only come
    // from the store.
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(valuesOf(*openKeyValueStore(folder.path())), (Values{{"LevelCount", 9}}))
        << "nothing of the refused commit reached the file";

    // No new write or transaction is needed: the values kept from the refused commit go out here.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(valuesOf(*openKeyValueStore(folder.path())), (Values{{"LevelCount", 0}, {"ReplayCount", 1}}));
}

} // namespace
