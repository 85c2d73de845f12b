#pragma once
// The coin bank: one balance of coins, read from the key-value store once per launch and written
// back, with a flush of the store, on every change.
//
//   ORLAMO::CoinManager::UpdateCoins(30, ORLAMO::CoinOperation::Add);
//   int balance = ORLAMO::CoinManager::Coins;
//
// The program calls OnFirstSceneLoaded once its first scene is built; that loads the balance the
// first time and does nothing afterwards. The balance lives for the whole run, across scene loads.

namespace ORLAMO {

enum class CoinOperation { Add = 0, Sub = 1 };

class CoinManager {
  public:
    CoinManager() = delete;

    static inline int Coins = 0;

    // Sub takes `amount` away, Add adds it, any other value leaves the balance as it is; the
    // balance is then stored under "Coins" and the store flushed. There is no bound: the balance
    // may go below zero.
    static void UpdateCoins(int amount, CoinOperation coinOperation);

    // The launch hook: loads the balance once per run of the program.
    static void OnFirstSceneLoaded();

  private:
    static void InitCoins();

    static inline bool loaded_ = false;
};

} // namespace ORLAMO
