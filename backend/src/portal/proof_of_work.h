#pragma once
// The self-hosted bot check: a proof-of-work puzzle in the form the portal's challenge widget
// solves. The server hands out a challenge (a salt carrying its expiry, the SHA-256 of the salt
// followed by a secret number, and an HMAC signature of that digest with a key only the server
// holds); the browser finds the number by trying each one, and sends the solution back with
// the submission. A solution counts once: its challenge is remembered until it expires.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/result.h"

namespace tavrimo::portal {

class ProofOfWork {
 public:
  using Clock = std::chrono::system_clock;
  using Now = std::function<Clock::time_point()>;

  struct Options {
    std::chrono::seconds lifetime{10 * 60};
    /// Upper end of the secret number; the browser tries half of it on average.
    std::uint32_t max_number = 100'000;
    std::size_t max_remembered = 200'000;
    Now now = [] { return Clock::now(); };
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
  void ForgetExpired(std::int64_t now_seconds);

  const std::string key_;
  const Options options_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::int64_t> used_;  // challenge → its expiry (unix seconds)
};

/// The challenge key kept in DATA/keys/portal-challenge-key (32 random bytes, hex, created on
/// first use, readable by the owner only).
Result<std::string> LoadOrCreateChallengeKey(const std::string& data_dir);

}  // namespace tavrimo::portal
