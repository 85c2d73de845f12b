/*
 * Keeps the balance in one static integer that is loaded once and written through to the store on
 * each update. The load has to come first: an update made earlier starts from 0 and its result
 * replaces the stored balance.
 */
#include "utilities/coin_manager.h"

#include "engine/core/log.h"
#include "engine/store/key_value_store.h"

#include <cstdint>

namespace ORLAMO {

namespace {
constexpr const char* kCoinsKey = "Coins";
} // namespace

void CoinManager::InitCoins() {
    Coins = engine::prefs().getInt(kCoinsKey);
}

void CoinManager::OnFirstSceneLoaded() {
    if (loaded_) {
        return;
    }
    loaded_ = true;
    InitCoins();
}

void CoinManager::UpdateCoins(int amount, CoinOperation coinOperation) {
    // 32-bit arithmetic that wraps like the balance's own type, without undefined overflow.
    const auto wrap = [](std::int64_t value) {
        // Only the low 32 bits of the exact 64-bit result are kept, so 2147483647 plus 1 becomes
        // -2147483648.
        return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
    };
    switch (coinOperation) {
    case CoinOperation::Sub:
        Coins = wrap(static_cast<std::int64_t>(Coins) - amount);
        break;
    case CoinOperation::Add:
        Coins = wrap(static_cast<std::int64_t>(Coins) + amount);
        break;
    default:
        break;
    }
    engine::KeyValueStore& store = engine::prefs();
    store.setInt(kCoinsKey, Coins);
    if (!store.flush()) {
        engine::logError("CoinManager: the coin balance could not be flushed to the store");
    }
}

} // namespace ORLAMO
