#pragma once
// What stands between the public client and the agency's records: the bot check on
// submissions and per-address limits on submissions and look-ups (status and release checks,
// where confirmation numbers could otherwise be guessed in bulk).

#include <chrono>
#include <memory>

#include "portal/address_limiter.h"
#include "portal/bot_check.h"

namespace tavrimo::portal {

struct PublicGateLimits {
  int submissions_per_hour = 10;
  int lookups_per_ten_minutes = 30;
  int challenges_per_ten_minutes = 60;
  /// Addresses each table remembers; past it the oldest entry is forgotten.
  std::size_t max_addresses = 50'000;
};

class PublicGate {
 public:
  PublicGate(
      std::unique_ptr<BotCheck> bot_check, PublicGateLimits limits = {},
      const AddressLimiter::Now& now = [] { return AddressLimiter::Clock::now(); })
      : bot_check_(std::move(bot_check)),
        submissions_(limits.submissions_per_hour, std::chrono::hours(1), limits.max_addresses, now),
        lookups_(limits.lookups_per_ten_minutes, std::chrono::minutes(10), limits.max_addresses,
                 now),
        challenges_(limits.challenges_per_ten_minutes, std::chrono::minutes(10),
                    limits.max_addresses, now) {}

  BotCheck& bot_check() { return *bot_check_; }
  AddressLimiter& submissions() { return submissions_; }
  AddressLimiter& lookups() { return lookups_; }
  AddressLimiter& challenges() { return challenges_; }

 private:
  std::unique_ptr<BotCheck> bot_check_;
  AddressLimiter submissions_;
  AddressLimiter lookups_;
  AddressLimiter challenges_;
};

}  // namespace tavrimo::portal
