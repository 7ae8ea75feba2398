/*
 * Decides lock-outs from a per-key queue of failure times and a lock expiry, both held in one
 * mutex-guarded map. Callers ask IsLocked before an attempt, then report its outcome with
 * RecordFailure or Reset.
 */
#include "auth/attempt_limiter.h"

namespace tavrimo::auth {

AttemptLimiter::AttemptLimiter(AttemptPolicy policy, Clock clock)
    : policy_(policy), clock_(std::move(clock)) {}

void AttemptLimiter::Prune(Entry& entry, std::int64_t now) const {
  // Times are appended in order, so the oldest is in front. With a 60-second window at time 100, a
  // failure at 40 is dropped and one at 41 stays.
  while (!entry.failures.empty() && entry.failures.front() <= now - policy_.window_seconds) {
    entry.failures.pop_front();
  }
}

bool AttemptLimiter::IsLocked(const std::string& key) {
  const std::int64_t now = clock_();
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return false;
  if (it->second.locked_until > now) return true;
  Prune(it->second, now);
  // Any lock has expired by this point, so erasing loses nothing.
  if (it->second.failures.empty()) entries_.erase(it);  // keeps the map small
  return false;
}

bool AttemptLimiter::RecordFailure(const std::string& key) {
  const std::int64_t now = clock_();
  std::lock_guard lock(mutex_);
  Entry& entry = entries_[key];
  Prune(entry, now);
  entry.failures.push_back(now);
  if (static_cast<int>(entry.failures.size()) >= policy_.max_failures) {
    entry.locked_until = now + policy_.lockout_seconds;
    // The count starts from zero once the lock-out ends.
    entry.failures.clear();
    return true;
  }
  return false;
}

void AttemptLimiter::Reset(const std::string& key) {
  std::lock_guard lock(mutex_);
  entries_.erase(key);
}

void AttemptLimiter::ResetPrefix(const std::string& prefix) {
  std::lock_guard lock(mutex_);
  // Keys are sorted, so all matches sit together from here on.
  auto it = entries_.lower_bound(prefix);
  while (it != entries_.end() && it->first.starts_with(prefix)) it = entries_.erase(it);
}

}  // namespace tavrimo::auth
