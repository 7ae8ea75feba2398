#include "portal/address_limiter.h"

namespace tavrimo::portal {

AddressLimiter::AddressLimiter(int limit, std::chrono::seconds window, std::size_t max_addresses,
                               Now now)
    : limit_(limit), window_(window), max_addresses_(max_addresses), now_(std::move(now)) {}

void AddressLimiter::DropExpired(Clock::time_point now) {
  std::erase_if(buckets_, [&](const auto& entry) { return now - entry.second.started >= window_; });
}

bool AddressLimiter::Allow(const std::string& address) {
  const auto now = now_();
  std::lock_guard lock(mutex_);
  auto found = buckets_.find(address);
  if (found == buckets_.end()) {
    if (buckets_.size() >= max_addresses_) {
      DropExpired(now);
      if (buckets_.size() >= max_addresses_) return false;
    }
    found = buckets_.emplace(address, Bucket{now, 0}).first;
  } else if (now - found->second.started >= window_) {
    found->second = Bucket{now, 0};
  }
  if (found->second.count >= limit_) return false;
  ++found->second.count;
  return true;
}

}  // namespace tavrimo::portal
