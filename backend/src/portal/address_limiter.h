#pragma once
// Per-address counting for the public operations: at most `limit` actions per address in each
// window. The public client has no account to throttle, so the client address is the only
// handle on someone who files or guesses in bulk. Memory stays bounded: when the table is full
// the entries whose window has passed are dropped, and if none has, the call is refused (a
// flood of fresh addresses must not grow the table without end).

#include <chrono>
#include <cstddef>
#include <functional>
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

 private:
  struct Bucket {
    Clock::time_point started;
    int count = 0;
  };
  void DropExpired(Clock::time_point now);

  const int limit_;
  const std::chrono::seconds window_;
  const std::size_t max_addresses_;
  const Now now_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace tavrimo::portal
