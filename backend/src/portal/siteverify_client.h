#pragma once
// Asks the hosted bot-check provider whether a widget token is good: one HTTPS POST of the
// deployment's secret, the token and the requester's address to the provider's verify address,
// answered with a JSON document whose `success` says yes or no.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"
#include "portal/bot_check.h"

namespace tavrimo::portal {

/// Where and how the provider is asked.
struct SiteVerifyOptions {
  std::string verify_url = "https://challenges.cloudflare.com/turnstile/v0/siteverify";
  /// One question may take this long in all (name look-up, connection, TLS, answer).
  std::chrono::milliseconds timeout{10000};
  /// Certificate authorities that sign the provider's certificate; empty → the system's.
  std::string ca_file;
};

/// The parts of a verify address. Only https is accepted, except plain http to this machine's
/// loopback address (a local stand-in for the provider).
struct VerifyAddress {
  bool tls = true;
  std::string host;
  std::string port;
  std::string target;  // path and query
};
Result<VerifyAddress> ParseVerifyAddress(std::string_view url);

/// The form body the provider expects (application/x-www-form-urlencoded).
std::string SiteVerifyForm(std::string_view secret, std::string_view token,
                           std::string_view remote_ip);

/// Reads the provider's answer: true for `"success": true`, false for `"success": false`, an
/// error for anything else (the provider could not be understood, so nobody is let through).
Result<bool> ReadSiteVerifyAnswer(int http_status, std::string_view body);

/// The network client. Thread-safe: each question uses its own connection.
class SiteVerifyClient : public TurnstileVerifier {
 public:
  /// Fails when the verify address is not usable.
  static Result<std::unique_ptr<SiteVerifyClient>> Create(SiteVerifyOptions options);
  /// Prefer Create, which checks the address.
  SiteVerifyClient(SiteVerifyOptions options, VerifyAddress address)
      : options_(std::move(options)), address_(std::move(address)) {}
  Result<bool> SiteVerify(const std::string& secret, std::string_view token,
                          const std::string& remote_ip) override;

 private:
  SiteVerifyOptions options_;
  VerifyAddress address_;
};

}  // namespace tavrimo::portal
