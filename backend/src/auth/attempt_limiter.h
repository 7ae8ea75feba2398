#pragma once
// Counts failed attempts per key (a user, an address) in a sliding window and locks a key out
// once it has failed too often. Kept in memory: a restart forgets the counts, which only
// shortens lock-outs. Thread-safe.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace tavrimo::auth {

using Clock = std::function<std::int64_t()>;  // seconds since the epoch

struct AttemptPolicy {
  int max_failures;  // failures within the window before lock-out
  std::int64_t window_seconds;
  std::int64_t lockout_seconds;
};

class AttemptLimiter {
 public:
  AttemptLimiter(AttemptPolicy policy, Clock clock);

  /// Whether the key is currently locked out.
  bool IsLocked(const std::string& key);
  /// Records a failure; answers true when this failure locks the key out.
  bool RecordFailure(const std::string& key);
  /// Forgets the key's failures (after a success).
  void Reset(const std::string& key);
  /// Forgets the failures of every key that starts with `prefix`.
  void ResetPrefix(const std::string& prefix);

 private:
  struct Entry {
    std::deque<std::int64_t> failures;
    std::int64_t locked_until = 0;
  };
  void Prune(Entry& entry, std::int64_t now) const;

  AttemptPolicy policy_;
  Clock clock_;
  std::mutex mutex_;
  std::map<std::string, Entry> entries_;  // guarded by mutex_
};

}  // namespace tavrimo::auth
