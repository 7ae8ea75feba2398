#pragma once
// The bot check in front of public submissions. An agency's deployment uses the hosted
// Turnstile check when it has the provider's secret, otherwise our own proof of work; there is
// no deployment without one.

#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"
#include "portal/proof_of_work.h"

namespace tavrimo::portal {

class BotCheck {
 public:
  virtual ~BotCheck() = default;
  /// Ok when `token` (what the form's widget produced) proves a person at `client_address`.
  /// Slow checks may reach the network: never called with a store lock held.
  virtual Status Verify(std::string_view token, const std::string& client_address) = 0;
};

/// Asks the hosted provider whether a widget token is good. Its network client lives with the
/// app; tests use a fake.
class TurnstileVerifier {
 public:
  virtual ~TurnstileVerifier() = default;
  /// true when the provider accepted the token, false when it refused it; an error when the
  /// provider could not be asked.
  virtual Result<bool> SiteVerify(const std::string& secret, std::string_view token,
                                  const std::string& remote_ip) = 0;
};

/// The hosted check: every token goes to the provider with the deployment's secret.
class TurnstileCheck : public BotCheck {
 public:
  TurnstileCheck(std::string secret, std::shared_ptr<TurnstileVerifier> verifier)
      : secret_(std::move(secret)), verifier_(std::move(verifier)) {}
  Status Verify(std::string_view token, const std::string& client_address) override;

 private:
  std::string secret_;
  std::shared_ptr<TurnstileVerifier> verifier_;
};

/// Our own check: the token is a solved, unexpired, unused challenge of `puzzles`.
class ProofOfWorkCheck : public BotCheck {
 public:
  explicit ProofOfWorkCheck(std::shared_ptr<ProofOfWork> puzzles) : puzzles_(std::move(puzzles)) {}
  Status Verify(std::string_view token, const std::string&) override {
    return puzzles_->Redeem(token);
  }

 private:
  std::shared_ptr<ProofOfWork> puzzles_;
};

}  // namespace tavrimo::portal
