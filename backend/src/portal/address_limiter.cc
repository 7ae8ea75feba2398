/*
 * Counts actions per address in fixed windows that start with an address's first counted action.
 * The buckets live in a list ordered by window start, and a map points into it, so entries must be
 * added to and removed from both together under the mutex.
 */
#include "portal/address_limiter.h"

#include <algorithm>

namespace tavrimo::portal {

AddressLimiter::AddressLimiter(int limit, std::chrono::seconds window, std::size_t max_addresses,
                               Now now)
    : limit_(limit),
      window_(window),
      max_addresses_(std::max<std::size_t>(1, max_addresses)),
      now_(std::move(now)) {}

// Every window has the same length, so the expired entries are the earliest ones.
void AddressLimiter::DropExpired(Clock::time_point now) {
  while (!order_.empty() && now - order_.front().started >= window_) {
    index_.erase(order_.front().address);
    order_.pop_front();
  }
}

bool AddressLimiter::Allow(const std::string& address) {
  const auto now = now_();
  std::lock_guard lock(mutex_);
  DropExpired(now);
  auto found = index_.find(address);
  if (found == index_.end()) {
    // Dropping the front needs a non-empty list, which the constructor's minimum capacity of one
    // guarantees here.
    if (index_.size() >= max_addresses_) {
      index_.erase(order_.front().address);
      order_.pop_front();
    }
    order_.push_back(Bucket{address, now, 0});
    found = index_.emplace(address, std::prev(order_.end())).first;
  }
  Bucket& bucket = *found->second;
  // With a limit of 3, the fourth call is refused and the count stays 3 until the window expires.
  if (bucket.count >= limit_) return false;
  ++bucket.count;
  return true;
}

bool AddressLimiter::Exhausted(const std::string& address) {
  const auto now = now_();
  std::lock_guard lock(mutex_);
  DropExpired(now);
  const auto found = index_.find(address);
  return found != index_.end() && found->second->count >= limit_;
}

std::size_t AddressLimiter::Size() {
  std::lock_guard lock(mutex_);
  return index_.size();
}

}  // namespace tavrimo::portal
