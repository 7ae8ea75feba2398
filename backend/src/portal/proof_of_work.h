#pragma once
// The self-hosted bot check: a proof-of-work puzzle in the form the portal's challenge widget
// solves. The server hands out a challenge (a salt carrying its expiry, the SHA-256 of the salt
// followed by a secret number, and an HMAC signature of that digest with a key only the server
// holds); the browser finds the number by trying each one, and sends the solution back with
// the submission. A solution counts once: its challenge is remembered until it expires.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/result.h"

namespace tavrimo::portal {

/// Where used solutions are remembered until their challenge expires. The server keeps them in
/// its database (portal/spent_challenge_store.h), so a restart does not make a used solution
/// good again; tests may keep them in memory.
class SpentChallenges {
 public:
  virtual ~SpentChallenges() = default;
  /// Records `challenge` as used until `expires_at` (unix seconds) and answers true; false when
  /// it was used before. Entries expired by `now` may be forgotten.
  virtual Result<bool> Spend(const std::string& challenge, std::int64_t expires_at,
                             std::int64_t now) = 0;
};

/// Used solutions in this process's memory, at most `max_remembered` unexpired ones (past that,
/// new ones are refused rather than an unexpired one forgotten).
class SpentChallengesInMemory : public SpentChallenges {
 public:
  explicit SpentChallengesInMemory(std::size_t max_remembered) : max_(max_remembered) {}
  Result<bool> Spend(const std::string& challenge, std::int64_t expires_at,
                     std::int64_t now) override;

 private:
  const std::size_t max_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::int64_t> used_;  // challenge → its expiry
};

class ProofOfWork {
 public:
  using Clock = std::chrono::system_clock;
  using Now = std::function<Clock::time_point()>;

  struct Options {
    std::chrono::seconds lifetime{10 * 60};
    /// Upper end of the secret number; the browser tries half of it on average.
    std::uint32_t max_number = 100'000;
    std::size_t max_remembered = 200'000;  // for the in-memory record of used solutions
    Now now = [] { return Clock::now(); };
    /// Where used solutions are kept; null keeps them in memory.
    std::shared_ptr<SpentChallenges> spent;
  };

  /// `key` signs the challenges; it must be at least 32 bytes.
  ProofOfWork(std::string key, Options options);

  /// A fresh challenge: {algorithm, challenge, maxnumber, salt, signature}.
  nlohmann::json Issue();

  /// Ok when `payload` (base64 of the solved challenge's JSON, as the widget sends it) solves a
  /// challenge this server issued that has not expired and was not used before; marks it used.
  /// InvalidArgument otherwise, with a short reason for the log (never shown to the public).
  Status Redeem(std::string_view payload);

 private:
  const std::string key_;
  const Options options_;
  std::shared_ptr<SpentChallenges> spent_;
};

/// The challenge key kept in DATA/keys/portal-challenge-key (32 random bytes, hex, created on
/// first use, readable by the owner only).
Result<std::string> LoadOrCreateChallengeKey(const std::string& data_dir);

}  // namespace tavrimo::portal
