// The coin bank: loaded once per run, written back and flushed on every change, without bounds.
#include "engine/store/key_value_store.h"
#include "utilities/coin_manager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using ORLAMO::CoinManager;
using ORLAMO::CoinOperation;

// Counts flushes.
class CountingStore final : public engine::MemoryKeyValueStore {
  public:
    bool flush() override {
        ++flushes;
        return true;
    }
    int flushes = 0;
};

TEST(CoinManager, LoadsOncePerRunAndStoresAndFlushesEveryChange) {
    auto owned = std::make_unique<CountingStore>();
    CountingStore& store = *owned;
    engine::setPrefs(std::move(owned));
    store.setInt("Coins", 10);
    CoinManager::OnFirstSceneLoaded();
    EXPECT_EQ(CoinManager::Coins, 10);
    store.setInt("Coins", 99);
    CoinManager::OnFirstSceneLoaded(); // a later scene load does not read again
    EXPECT_EQ(CoinManager::Coins, 10);

    struct Case {
        int amount;
        int operation;
        int balance;
    };
    for (const Case c : {Case{30, 1, -20}, Case{5, 0, -15}, Case{-7, 0, -22}, Case{100, 7, -22}}) {
        const int flushes = store.flushes;
        CoinManager::UpdateCoins(c.amount, static_cast<CoinOperation>(c.operation));
        EXPECT_EQ(CoinManager::Coins, c.balance) << c.amount << " op " << c.operation;
        EXPECT_EQ(store.getInt("Coins"), c.balance);
        EXPECT_EQ(store.flushes, flushes + 1);
    }
    engine::setPrefs(nullptr);
}

} // namespace
