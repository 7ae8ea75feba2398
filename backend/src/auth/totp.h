#pragma once
// Time-based one-time passwords (RFC 6238 over RFC 4226 HOTP, HMAC-SHA-1), as authenticator
// apps compute them: 30-second steps, 6 digits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrimo::auth {

constexpr std::int64_t kTotpStepSeconds = 30;
constexpr int kTotpDigits = 6;

/// The time step containing `unix_seconds`.
std::int64_t TotpStep(std::int64_t unix_seconds);
/// The code of `secret` (raw key bytes) for a time step, zero-padded to `digits`.
std::string TotpCodeForStep(std::string_view secret, std::int64_t step, int digits = kTotpDigits);

/// Checks `code` against the steps around `unix_seconds` (one step either way, for clock
/// drift) and answers the matching step. A step at or before `last_used_step` never matches,
/// so a code cannot be used twice.
std::optional<std::int64_t> MatchTotp(std::string_view secret, std::string_view code,
                                      std::int64_t unix_seconds, std::int64_t last_used_step);

/// True for exactly six ASCII digits.
bool IsTotpCodeShape(std::string_view code);

}  // namespace tavrimo::auth
