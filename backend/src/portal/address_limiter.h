#pragma once
// Per-address counting for the public operations: at most `limit` actions per address in each
// window. The public client has no account to throttle, so the client address is the only
// handle on someone who files or guesses in bulk. Memory stays bounded: the table holds at most
// `max_addresses` entries, and when a new address arrives at a full table the entry whose
// window started earliest is forgotten. A flood of fresh addresses therefore costs the flooder
// its own oldest counts, never the next visitor's admission.

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tavrimo::portal {

class AddressLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;

  AddressLimiter(
      int limit, std::chrono::seconds window, std::size_t max_addresses = 50'000,
      Now now = [] { return Clock::now(); });

  /// Counts one action for `address`; false when the address is over its limit (the refused
  /// action is not counted). An empty address (no peer known) shares one bucket.
  bool Allow(const std::string& address);

  /// True when `address` has used up its current window; counts nothing. Lets a caller refuse
  /// early and count only an action that passed its other checks.
  bool Exhausted(const std::string& address);

  /// Entries held now (for tests and diagnostics).
  std::size_t Size();

 private:
  struct Bucket {
    std::string address;
    Clock::time_point started;
    int count = 0;
  };
  using Order = std::list<Bucket>;  // by window start, earliest first
  void DropExpired(Clock::time_point now);

  const int limit_;
  const std::chrono::seconds window_;
  const std::size_t max_addresses_;
  const Now now_;
  std::mutex mutex_;
  Order order_;
  std::unordered_map<std::string, Order::iterator> index_;
};

}  // namespace tavrimo::portal
